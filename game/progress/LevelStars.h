#pragma once
/// Stars of a won level, earned by the time left on the countdown: three with more than half
/// of the level's time left, two with more than a quarter, one otherwise. The best result of
/// each level is kept in the stored settings ("levelStars" + its number) for the level list.
#include <string>

namespace game {

class LevelStars {
public:
    static constexpr int kMaxStars = 3;
    static constexpr const char* kKeyPrefix = "levelStars";

    /// 1..3 for a win with `timeLeft` of `timeAllowed` seconds on the countdown.
    static int ForTimeLeft(float timeLeft, float timeAllowed);
    /// The best stars stored for level `levelNumber` (0 when never won, clamped to 0..3).
    static int Best(int levelNumber);
    /// Keeps `stars` for the level when it beats the stored best.
    static void Record(int levelNumber, int stars);
    /// "★★☆" for 2 of 3; empty for 0.
    static std::string Row(int stars);
};

}  // namespace game
