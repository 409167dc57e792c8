#include "game/progress/LevelLoader.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "game/progress/GameManager.h"
#include "game/progress/SceneLoader.h"

namespace game {

namespace {
eng::Event*& DepositEvent() {
    static eng::Event* e = nullptr;
    return e;
}
}  // namespace

void LevelLoader::SetAllItemsDepositedEvent(eng::Event* event) { DepositEvent() = event; }

void LevelLoader::OnEnable() {
    if (eng::Event* e = DepositEvent()) {
        subscribedTo_ = e;
        token_ = e->Subscribe([this] { LoadNextLevel(); }, this);
    }
}

void LevelLoader::OnDisable() {
    // Unsubscribe from the event we joined, even if another one was registered since.
    if (subscribedTo_) subscribedTo_->Unsubscribe(token_);
    subscribedTo_ = nullptr;
}

void LevelLoader::LoadNextLevel() {
    if (eng::GameObject* t = transition.Get())
        if (auto* trigger = t->GetComponent<TransitionTrigger>()) trigger->SetTrigger(kTrigger);
    if (loadingNextLevel) return;
    // A level the progress controller opened moves on through its win screen; loading the next
    // scene by build order as well would pull the player out of that screen mid-way.
    if (GameManager* gm = GameManager::Instance(); gm && gm->CurrentLevel()) {
        if (!leftToWinScreen_) eng::Log::Info("LevelLoader: the win screen moves this level on");
        leftToWinScreen_ = true;
        return;
    }
    StartCoroutine(LoadingRoutine(SceneLoader::Get().ActiveSceneBuildIndex() + 1));
}

eng::Routine LevelLoader::LoadingRoutine(int buildIndex) {
    loadingNextLevel = true;
    co_await eng::WaitForSeconds{transitionTime};
    SceneLoader::Get().LoadScene(buildIndex);
}

}  // namespace game
