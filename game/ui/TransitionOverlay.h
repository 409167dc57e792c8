#pragma once
/// The level's transition overlay: a screen-filling shutter played by an animation state
/// machine. It takes the level loader's triggers ("FinishedLevel" once every prop is delivered)
/// and hands them to the Animator on its object, whose controller plays the shutter. The
/// shipped one ("Animations/Level Transition") scales the two halves in from the top and bottom
/// edges, holds them closed a moment and opens them again, within the two seconds before the
/// win screen comes up. The shutter takes no taps.
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "game/progress/LevelLoader.h"

namespace game {

class TransitionOverlay : public eng::Component, public TransitionTrigger {
public:
    eng::Handle<eng::Animator> animator;  ///< none: the Animator on this object

    /// Sets `name` as a trigger of the animator ("TRANSITION: name" in the log); without an
    /// animator it logs one error line and stays inert.
    void SetTrigger(const std::string& name) override;
    void Awake() override;

private:
    bool reportedMissing_ = false;
};

}  // namespace game
