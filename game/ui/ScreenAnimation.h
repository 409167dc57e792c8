#pragma once
/// The entrance of a screen, played on real time each time its object is shown (behind menus
/// the game runs a hundredfold slower): a list of steps, each after a pause, that grow an
/// element from nothing (the panel scale-up of UIHelper) and fire authored calls, such as the
/// win screen's sounds ("PlaySoundWinEffect" of UIManager).
///
/// Elements that a step grows start at scale 0 when the screen is shown, so nothing flashes at
/// full size before its turn. Hiding the screen stops the sequence.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"
#include "engine/ui/UiEvents.h"

namespace game {

/// One step of a screen entrance.
struct ScreenAnimationStep {
    float delay = 0.0f;                  ///< real seconds after the previous step (0 or more)
    eng::Handle<eng::GameObject> popIn;  ///< element grown from scale 0 to 1 at this step (optional)
    eng::UiEventList onStep;             ///< calls made at this step
};

class ScreenAnimation : public eng::Component {
public:
    std::vector<ScreenAnimationStep> steps;  ///< played in order

    /// True while the sequence is still running.
    bool IsPlaying() const { return running_ != 0; }

    void OnEnable() override;
    void OnDisable() override;

private:
    eng::Routine Run();
    eng::RoutineId running_ = 0;
};

}  // namespace game
