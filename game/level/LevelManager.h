#pragma once
/// The level controller: starts the level, turns the props counter's OnAllItemsDeposited into
/// a win (analytics, unlock progress, next level unlocked, effects, win screen 2 s later) and
/// the end of the countdown or a lost mover or prop into a loss (lose screen).
///
/// One per level scene: the first one created becomes the instance and later copies destroy
/// themselves; it lives and dies with its scene (a destroyed instance counts as none).
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace eng {
class ParticleSystem;
}

namespace game {

class PropsManager;
class TruckController1;
class LevelScreens;

class LevelManager : public eng::Component {
public:
    // ---- authored ----
    eng::Handle<TruckController1> truckController1;  ///< kept for scene wiring; not read
    eng::Handle<PropsManager> propsManager;          ///< kept for scene wiring; the event is used instead
    /// The level's menus: an object whose screen controller implements LevelScreens. When
    /// empty, the first screen controller in the scene is used.
    eng::Handle<eng::GameObject> UIManager;
    std::vector<eng::Handle<eng::ParticleSystem>> WinParticles;  ///< played on a win, in order

    // ---- set before the first frame ----
    int32_t CurrentLevel = 0;                         ///< LevelNumber of the level being played
    float PercentageGainedForNextItemToUnlock = 0.0f; ///< unlock progress a win adds; 0 when nothing is left
    int32_t CoinsForCompletingLevel = 0;              ///< coins the win screen shows and awards

    bool hasPlayerWon = false;   ///< set when the win screen is shown
    int starsEarned = 0;         ///< 1..3 by the time left at the last delivery (LevelStars); 0 before a win
    bool hasPlayerLost = false;  ///< set when the countdown has ended before a win

    static constexpr float kWinScreenDelay = 2.0f;  ///< seconds of game time from the last delivery
    static constexpr const char* kTimeUpTerm = "TIME'S UP !";
    static constexpr const char* kFailedTerm = "FAILED TO DELIVER PACKAGE";
    static constexpr const char* kLevelAchievedEvent = "af_level_achieved";

    /// The level's controller, or none.
    static LevelManager* Instance();

    /// Handler of PropsManager::OnAllItemsDeposited: the win.
    void AllItemsDeposited();
    /// Handler of Timer::OnCountdownFinished: time is up.
    void CountdownFinished();
    /// A death volume swallowed the mover or a prop.
    void PlayerDied();
    /// Unlocks the next level and loads it.
    void SkipLevel();
    /// Second step of the win: the win screen.
    void LevelComplete();
    void PlayWinParticles();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    bool allDelivered_ = false;  ///< the last prop has arrived: the level is won, its screen to follow
    LevelScreens* Screens() const;
    static std::string ActiveSceneName();
    bool subscribed_ = false;
};

}  // namespace game
