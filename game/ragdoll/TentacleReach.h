#pragma once
/// Moves the targets of a creature's tentacle arms (TenticalArm chains) every frame: towards
/// the nearest prop ("CanBeGrabbed" or "Prop") or the player within `reach` of the creature,
/// each arm to its own side of it; with nothing in reach, the targets sway idly around their
/// rest places above the creature. The arms' solvers run after this, in LateUpdate.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace game {

class TentacleReach : public eng::Component {
  public:
    std::vector<eng::Handle<eng::Transform>> targets;  ///< the arms' Target nodes
    float reach = 4.5f;                                ///< m, how far from the creature it notices things
    float speed = 3.0f;          ///< 1/s, how fast a target closes on where it wants to be
    float spread = 0.35f;        ///< m, the arms' spacing around what they reach for
    float swayAmplitude = 0.4f;  ///< m
    float swayRate = 1.3f;       ///< rad/s

    /// What the arms reach for now (nullptr: nothing in reach).
    eng::Transform* Reaching() const { return reaching_.Get(); }

    void Start() override;
    void Update() override;

  private:
    eng::Transform* Nearest() const;
    std::vector<eng::Vector3> rest_;  ///< each target's start place relative to the creature
    eng::Handle<eng::Transform> reaching_;
};

}  // namespace game
