/*
 * Compares the game's state after each frame with what was last seen and logs the differences. A
 * change of the level manager's id marks a new level and resets the per-level flags, while the win
 * and loss totals carry on through the run. Deliveries arrive through an event between those
 * checks and are only counted there; the log line is written in the next check.
 */
#include "app/LevelWatch.h"

#include "engine/core/Log.h"
#include "engine/data/SceneManager.h"
#include "game/level/LevelManager.h"
#include "game/level/PropsManager.h"
#include "game/ui/UIManager.h"
#include "engine/ui/LocalizedText.h"
#include "engine/ui/Text.h"

namespace app {

LevelWatch::LevelWatch() {
    deliveredToken_ = game::PropsManager::OnItemDeposited.Subscribe([this] { ++delivered_; }, this);
}

// The subscribed lambda holds `this`, so it must be gone before the object is.
LevelWatch::~LevelWatch() { game::PropsManager::OnItemDeposited.UnsubscribeOwner(this); }

void LevelWatch::AfterFrame() {
    game::LevelManager* level = game::LevelManager::Instance();
    if (!level) return;
    if (level->Id() != level_) {
        level_ = level->Id();
        won_ = lost_ = false;
        delivered_ = 0;
        name_ = eng::SceneManager::ActiveSceneName();
        eng::Log::Infof("{}: started", name_);
        auto* p = eng::FindObjectOfType<game::PropsManager>();
        auto* u = eng::FindObjectOfType<game::UIManager>();
        // Ids are kept instead of pointers and resolved again each frame, with a null check before
        // use.
        props_ = p ? p->Id() : eng::ObjectId{};
        screens_ = u ? u->Id() : eng::ObjectId{};
    }
    auto* props = static_cast<game::PropsManager*>(eng::Object::Resolve(props_));
    if (props && delivered_ > 0) {
        // Several deposits within one frame give a single line showing the counts as they stand
        // now.
        eng::Log::Infof("{}: delivered {}/{}", name_, props->numberOfItemsDeposited, props->totalItemsToDeposit);
        delivered_ = 0;
    }
    // The latch makes a win count once, however many frames the flag stays set.
    if (level->hasPlayerWon && !won_) {
        won_ = true;
        ++wins_;
        eng::Log::Infof("{}: won", name_);
    }
    // What the lose screen says, once it is open (time up, or a prop or the mover lost).
    if (!lost_) {
        auto* ui = static_cast<game::UIManager*>(eng::Object::Resolve(screens_));
        eng::GameObject* lose = ui ? ui->LoseUI.Get() : nullptr;
        eng::GameObject* message = ui ? ui->DefeatMessage.Get() : nullptr;
        if (lose && lose->activeInHierarchy()) {
            lost_ = true;
            ++losses_;
            std::string term;
            if (message) {
                if (auto* lt = message->GetComponentInChildren<eng::LocalizedText>(true)) term = lt->Term();
            }
            std::string shown;
            if (message)
                if (auto* t = message->GetComponentInChildren<eng::Text>(true)) shown = t->text;
            eng::Log::Infof("{}: lose screen shows \"{}\" ({})", name_, term, shown);
        }
    }
}

}  // namespace app
