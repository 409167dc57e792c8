#pragma once
/// Follows the levels of a run from the outside, as a spectator: says when a level starts,
/// each delivery and each win, and counts the wins (for `--levels N`). It reads the game's
/// state; it never changes it.
#include <string>

#include "engine/core/Event.h"
#include "engine/core/Runtime.h"

namespace app {

class LevelWatch : public eng::EngineSystem {
public:
    /// `announce`: print the level events as information lines (the play script's headless run).
    explicit LevelWatch(bool announce);
    ~LevelWatch() override;
    LevelWatch(const LevelWatch&) = delete;
    LevelWatch& operator=(const LevelWatch&) = delete;

    void AfterFrame() override;
    int wins() const { return wins_; }
    int losses() const { return losses_; }

private:
    bool announce_;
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
