#pragma once
/// Follows the levels of a run from the outside, as a spectator: logs when a level starts,
/// each delivery, each win and each loss, whoever plays (a person, a script or the bot), and
/// counts the wins (for `--levels N`). The hands log their own pick-ups and throws. It reads
/// the game's state; it never changes it.
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Runtime.h"

namespace app {

class LevelWatch : public eng::EngineSystem {
public:
    LevelWatch();
    ~LevelWatch() override;
    LevelWatch(const LevelWatch&) = delete;
    LevelWatch& operator=(const LevelWatch&) = delete;

    void AfterFrame() override;
    int wins() const { return wins_; }
    int losses() const { return losses_; }

private:
    int wins_ = 0;
    int losses_ = 0;
    eng::ObjectId level_;  ///< the level controller being watched
    bool won_ = false;
    bool lost_ = false;
    int delivered_ = 0;
    std::string name_;
    eng::Event::Token deliveredToken_ = 0;
    eng::ObjectId props_;  ///< the level's props counter and screens, looked up once per level
    eng::ObjectId screens_;
};

}  // namespace app
