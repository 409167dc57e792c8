/*
 * Runs a level from start to result. Start reads the current level and the next unlock from
 * GameManager and subscribes to two static events; from then on the last delivery leads to a win,
 * while the end of the countdown or a death report leads to a loss. A win takes two steps:
 * AllItemsDeposited books the progress at once, and LevelComplete opens the screen after a delay.
 * The flags allDelivered_, hasPlayerWon and hasPlayerLost decide which later events are ignored.
 * GameManager, sound and screens are fetched at each use and may be absent.
 */
#include "game/level/LevelManager.h"

#include "engine/core/SingleInstance.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"
#include "engine/services/Services.h"
#include "game/audio/SoundManager.h"
#include "game/level/LevelScreens.h"
#include "game/level/PropsManager.h"
#include "game/level/Timer.h"
#include "game/progress/GameManager.h"
#include "game/progress/LevelStars.h"
#include "game/progress/SceneLoader.h"

namespace game {

LevelManager* LevelManager::Instance() { return eng::SingleInstance<LevelManager>::Get(); }

std::string LevelManager::ActiveSceneName() { return SceneLoader::Get().ActiveSceneName(); }

LevelScreens* LevelManager::Screens() const { return LevelScreens::Find(UIManager.Get()); }

void LevelManager::Awake() {
    if (!eng::SingleInstance<LevelManager>::Claim(this)) {
        eng::Object::Destroy(gameObject());
        return;
    }
}

void LevelManager::Start() {
    if (Instance() != this) return;  // a later copy on its way out
    if (GameManager* gm = GameManager::Instance()) {
        if (const auto& level = gm->CurrentLevel()) {
            CurrentLevel = level->LevelNumber;
            CoinsForCompletingLevel = level->CoinsForCompletingLevel;
        }
        // With no next item the percentage stays 0, so a later win adds nothing in UnlockItem.
        if (auto next = gm->NextItemToUnlock())
            PercentageGainedForNextItemToUnlock = static_cast<float>(next->percentageUnlockPerLevel);
    } else {
        eng::Log::Error("LevelManager: no GameManager; this level's progress will not be kept");
    }
    eng::Time::SetTimeScale(1.0f);
    if (SoundManager* sound = SoundManager::Instance.Get()) sound->PlayAllSoundsAndMusic();
    // Passing this as owner lets OnDestroy remove both handlers without keeping a token for
    // either.
    PropsManager::OnAllItemsDeposited.Subscribe([this] { AllItemsDeposited(); }, this);
    Timer::OnCountdownFinished.Subscribe([this] { CountdownFinished(); }, this);
    subscribed_ = true;
    eng::Services::Analytics().AddProgressionEvent(eng::ProgressionStatus::Start, ActiveSceneName());
}

void LevelManager::OnDestroy() {
    // A duplicate leaves Start before subscribing, so it has nothing to remove here.
    if (!subscribed_) return;
    // The events are static and outlive the scene, and their handlers capture this; left
    // subscribed, they would call into a destroyed component.
    PropsManager::OnAllItemsDeposited.UnsubscribeOwner(this);
    Timer::OnCountdownFinished.UnsubscribeOwner(this);
    subscribed_ = false;
}

void LevelManager::AllItemsDeposited() {
    if (hasPlayerLost) return;
    // Set before anything else, because hasPlayerWon follows only in LevelComplete and the loss
    // handlers need to see the win during the gap.
    allDelivered_ = true;
    const std::string scene = ActiveSceneName();
    eng::Services::Analytics().AddProgressionEvent(eng::ProgressionStatus::Complete, scene);
    eng::Services::Attribution().SendEvent(kLevelAchievedEvent, {{"af_level", scene}});
    starsEarned = LevelStars::kMaxStars;  // a level without a countdown
    if (const Timer* timer = eng::FindObjectOfType<Timer>()) {
        // The time is read at the moment of delivery, so the delay before the win screen cannot
        // cost a star.
        starsEarned = LevelStars::ForTimeLeft(timer->currentTime, timer->startingTime);
        LevelStars::Record(CurrentLevel, starsEarned);
        eng::Log::Infof("{}: {} of {} stars ({:.1f} s of {:.0f} s left)", scene, starsEarned, LevelStars::kMaxStars,
                        timer->currentTime, timer->startingTime);
    }
    if (GameManager* gm = GameManager::Instance()) {
        gm->UnlockItem(PercentageGainedForNextItemToUnlock);
        gm->UnlockNextLevel();
    }
    PlayWinParticles();
    if (SoundManager* sound = SoundManager::Instance.Get()) sound->PlaySound(Sound::LevelWin);
    // Progress is already booked by now; only the screen waits for the delay.
    Invoke(&LevelManager::LevelComplete, kWinScreenDelay);
}

void LevelManager::LevelComplete() {
    hasPlayerWon = true;
    if (LevelScreens* screens = Screens())
        screens->ShowWinUI();
    else
        eng::Log::Error("LevelManager: no UIManager in the scene; the win screen cannot be shown");
}

void LevelManager::PlayWinParticles() {
    for (const auto& handle : WinParticles) {
        // Empty slots and effects that no longer exist are skipped, so one gap in the list doesn't
        // stop the rest.
        eng::ParticleSystem* ps = handle.Get();
        if (!ps) continue;
        ps->gameObject()->SetActive(true);
        ps->Play();
    }
}

void LevelManager::CountdownFinished() {
    // The win is decided by the last delivery; the win screen only follows 2 s later, and time
    // running out in between must not report a failure or open the lose screen over it.
    if (hasPlayerWon || allDelivered_) return;
    hasPlayerLost = true;
    eng::Services::Analytics().AddProgressionEvent(eng::ProgressionStatus::Fail, ActiveSceneName());
    if (LevelScreens* screens = Screens())
        screens->showLoseUI(kTimeUpTerm);
    else
        eng::Log::Error("LevelManager: no UIManager in the scene; the lose screen cannot be shown");
}

void LevelManager::PlayerDied() {
    // A prop falling into a death volume 1 s after the last delivery is ignored: hasPlayerWon is
    // still false then, but allDelivered_ is already true.
    if (hasPlayerWon || allDelivered_) return;
    eng::Services::Analytics().AddProgressionEvent(eng::ProgressionStatus::Fail, ActiveSceneName());
    if (LevelScreens* screens = Screens())
        screens->showLoseUI(kFailedTerm);
    else
        eng::Log::Error("LevelManager: no UIManager in the scene; the lose screen cannot be shown");
}

void LevelManager::SkipLevel() {
    GameManager* gm = GameManager::Instance();
    if (!gm) {
        eng::Log::Error("LevelManager: no GameManager; cannot skip the level");
        return;
    }
    // Unlocking comes before loading, so the next level is already open when it is loaded.
    gm->UnlockNextLevel();
    gm->LoadNextLevel();
}

}  // namespace game
