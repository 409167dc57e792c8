/*
 * Counts down in the state's update and sets a random trigger whenever the timer has run out, then
 * draws a new wait.
 */
#include "game/ragdoll/DanceBehavior.h"

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"

namespace game {

void DanceBehavior::PlayRandomDance(eng::Animator& animator) {
    // An empty list offers no valid index, so nothing may be drawn or read from it.
    if (danceTriggers.empty()) return;
    const int i = eng::Random::Range(0, static_cast<int>(danceTriggers.size()));
    animator.SetTrigger(danceTriggers[static_cast<size_t>(i)]);
}

void DanceBehavior::OnStateUpdate(eng::Animator& animator, int /*layer*/) {
    if (danceTimer <= 0.0f) {
        PlayRandomDance(animator);
        danceTimer = eng::Random::Range(minTimeSinceLastDance, maxTimeSinceLastDance);
    } else {
        danceTimer -= eng::Time::DeltaTime();
    }
}

void DanceBehavior::OnStateExit(eng::Animator& animator, int /*layer*/) {
    for (const std::string& t : danceTriggers) animator.ResetTrigger(t);
}

}  // namespace game
