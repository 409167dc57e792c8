#pragma once
/// Copies an animated node's local position into its own rigid body's velocity after every
/// frame's updates: an animation clip then drives a physical body (a swinging or ping-pong
/// obstacle whose speed curve is a clip), and the body still pushes what it meets.
#include "engine/core/Component.h"

namespace eng {
class Rigidbody;
}

namespace game {

class AnimationController : public eng::Component {
  public:
    eng::Handle<eng::GameObject> animationTarget;  ///< node whose local position is read as m/s

    void Start() override;
    void LateUpdate() override;

  private:
    eng::Handle<eng::Rigidbody> body_;
};

}  // namespace game
