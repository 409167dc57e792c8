#pragma once
/// On a zoom-zone trigger volume: moves the camera towards a near position while the mover is
/// inside and back to its start position when it leaves. Zoomed in, the view is too narrow for
/// the whole zone on an upright screen: with `followSideways` set, the near position slides
/// along x with the mover, by at most that many metres, so a mover by a side wall stays in view.
#include "engine/core/Component.h"

namespace game {

class IsometricCameraController : public eng::Component {
public:
    eng::Handle<eng::Transform> camera;  ///< the camera it moves
    eng::Vector3 maxZoomedInPosition;
    eng::Vector3 maxZoomedOutPosition;   ///< overwritten at start with the camera's position
    float zoomSpeed = 1.0f;              ///< share of the gap per second
    float followSideways = 0.0f;         ///< m the near position may slide along x after the mover
    bool playerInZoomZone = false;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(eng::Collider* other) override;
    void OnTriggerExit(eng::Collider* other) override;

private:
    eng::Handle<eng::Transform> player_;  ///< the mover's part that entered last
};

}  // namespace game
