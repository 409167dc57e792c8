#pragma once
/// A pad that launches whatever rigid body enters its trigger volume straight up at
/// `launchSpeed`, keeping the body's horizontal motion. A landing from a high launch comes
/// down faster than 10 m/s, which knocks the animated player down.
#include "engine/core/Component.h"

namespace game {

class JumpPad : public eng::Component {
  public:
    float launchSpeed = 12.0f;  ///< m/s, upward speed given
    float cooldown = 0.5f;      ///< s before the pad launches again

    void OnTriggerEnter(eng::Collider* other) override;

  private:
    float lastLaunch_ = -1e9f;
};

}  // namespace game
