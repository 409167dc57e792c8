#include "app/LevelWatch.h"

#include "engine/core/Log.h"
#include "engine/data/SceneManager.h"
#include "game/level/LevelManager.h"
#include "game/level/PropsManager.h"

namespace app {

LevelWatch::LevelWatch(bool announce) : announce_(announce) {
    deliveredToken_ = game::PropsManager::OnItemDeposited.Subscribe([this] { ++delivered_; }, this);
}

LevelWatch::~LevelWatch() { game::PropsManager::OnItemDeposited.UnsubscribeOwner(this); }

void LevelWatch::AfterFrame() {
    game::LevelManager* level = game::LevelManager::Instance();
    if (!level) return;
    if (level->Id() != level_) {
        level_ = level->Id();
        won_ = lost_ = false;
        delivered_ = 0;
        name_ = eng::SceneManager::ActiveSceneName();
        if (announce_) eng::Log::Infof("{}: started", name_);
    }
    auto* props = eng::FindObjectOfType<game::PropsManager>();
    if (props && delivered_ > 0) {
        if (announce_) eng::Log::Infof("{}: delivered {}/{}", name_, props->numberOfItemsDeposited, props->totalItemsToDeposit);
        delivered_ = 0;
    }
    if (level->hasPlayerWon && !won_) {
        won_ = true;
        ++wins_;
        if (announce_) eng::Log::Infof("{}: won", name_);
    }
    if (level->hasPlayerLost && !lost_) {
        lost_ = true;
        ++losses_;
        if (announce_) eng::Log::Infof("{}: lost (time is up)", name_);
    }
}

}  // namespace app
