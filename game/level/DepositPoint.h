#pragma once
/// A delivery zone: a trigger volume that counts every prop entering it, takes it out of play
/// (re-tagged "Untagged", kinematic, let go by the mover's hands), turns it to a random yaw and
/// 0.25 s later stacks it on the zone, one unit above the previous one. The zone's own renderer
/// pulses between 30 and 100 percent opacity.
#include <cstdint>
#include <deque>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"

namespace eng {
class Renderer;
}

namespace game {

class PropsManager;
class UIButtonThrown;
class VibrationManager;

class DepositPoint : public eng::Component {
public:
    eng::Handle<PropsManager> propsManager;  ///< the level's counter; found in the scene when empty
    float fadeTimeMultiplier = 1.5f;         ///< speed of the pulsing, per second of game time
    eng::Handle<eng::Renderer> renderer;     ///< the zone's own renderer (set at start)
    eng::Color tempColor = eng::Color::White();
    eng::MaterialPropertyBlock block;
    int32_t deposited = 0;                   ///< props stacked on this zone so far
    eng::Handle<UIButtonThrown> uiThrowButton;      ///< the scene's throw button, if any
    eng::Handle<VibrationManager> vibrationManager; ///< the scene's vibration manager
    eng::Handle<eng::Transform> latestObject;       ///< the prop that entered most recently

    static constexpr float kPlacementDelay = 0.25f;  ///< seconds of game time
    static constexpr float kStackStep = 1.0f;        ///< metres between stacked props

    /// The delayed placement of the oldest prop still waiting for its place.
    void placeObjectOnDipositPoint();

    void Start() override;
    void Update() override;
    void OnTriggerEnter(eng::Collider* other) override;
    void OnTriggerExit(eng::Collider* other) override;

private:
    /// Props that entered and wait for their place, oldest first: two props entering within
    /// 0.25 s each get their own slot on the stack.
    std::deque<eng::Handle<eng::Transform>> waiting_;
};

}  // namespace game
