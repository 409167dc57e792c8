#pragma once
/// On a zoom-zone trigger volume: moves the camera towards a near position while the mover is
/// inside and back to its start position when it leaves.
#include "engine/core/Component.h"

namespace game {

class IsometricCameraController : public eng::Component {
public:
    eng::Handle<eng::Transform> camera;  ///< the camera it moves
    eng::Vector3 maxZoomedInPosition;
    eng::Vector3 maxZoomedOutPosition;   ///< overwritten at start with the camera's position
    float zoomSpeed = 1.0f;              ///< share of the gap per second
    bool playerInZoomZone = false;

    void Start() override;
    void Update() override;
    void OnTriggerEnter(eng::Collider* other) override;
    void OnTriggerExit(eng::Collider* other) override;
};

}  // namespace game
