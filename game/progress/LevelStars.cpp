/*
 * Rates a win by the share of countdown left and keeps each level's highest rating in PlayerPrefs,
 * with Record comparing against Best before it writes.
 */
#include "game/progress/LevelStars.h"

#include <algorithm>

#include "engine/core/PlayerPrefs.h"

namespace game {

namespace {
std::string Key(int levelNumber) { return LevelStars::kKeyPrefix + std::to_string(levelNumber); }
}  // namespace

int LevelStars::ForTimeLeft(float timeLeft, float timeAllowed) {
    // Guards the division below: a level without a positive allowance earns full stars.
    if (timeAllowed <= 0.0f) return kMaxStars;
    const float share = timeLeft / timeAllowed;
    // Strictly more than half: 30 of 60 seconds gives 0.5 and falls through to 2 stars.
    if (share > 0.5f) return 3;
    if (share > 0.25f) return 2;
    return 1;
}

int LevelStars::Best(int levelNumber) { return std::clamp(eng::PlayerPrefs::GetInt(Key(levelNumber), 0), 0, kMaxStars); }

void LevelStars::Record(int levelNumber, int stars) {
    stars = std::clamp(stars, 0, kMaxStars);
    // Best is at least 0, so a result of 0 stars is never written.
    if (stars > Best(levelNumber)) eng::PlayerPrefs::SetInt(Key(levelNumber), stars);
}

std::string LevelStars::Row(int stars) {
    std::string row;
    if (stars <= 0) return row;
    // The loop bound keeps the row at kMaxStars symbols even when `stars` is larger.
    for (int i = 0; i < kMaxStars; ++i) row += i < stars ? "\u2605" : "\u2606";
    return row;
}

}  // namespace game
