#pragma once
/// A state behaviour (on the idle state of a dancing figure's state machine) that fires a
/// random dance trigger at once when the state begins and then every 2 to 5 seconds while the
/// state is active; leaving the state resets every dance trigger.
#include <string>
#include <vector>

#include "engine/anim/StateBehaviour.h"

namespace game {

class DanceBehavior : public eng::StateBehaviour {
  public:
    float minTimeSinceLastDance = 2.0f;  ///< s
    float maxTimeSinceLastDance = 5.0f;  ///< s
    float danceTimer = 0.0f;             ///< s until the next dance
    std::vector<std::string> danceTriggers{"Dance1", "Dance2", "Dance3", "Dance4", "Dance5"};

    /// Fires one trigger of `danceTriggers`, uniformly chosen.
    void PlayRandomDance(eng::Animator& animator);

    void OnStateUpdate(eng::Animator& animator, int layer) override;
    void OnStateExit(eng::Animator& animator, int layer) override;
};

}  // namespace game
