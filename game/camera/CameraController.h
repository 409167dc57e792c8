#pragma once
/// A trailing camera on a rig: the rig keeps a constant distance (times the player's zoom,
/// PlayerZoom.h) from the mover along its current direction from it, and the main camera follows the rig with a lag of a fixed share
/// per frame. The truck switches it off while it flies the camera and back on afterwards.
#include "engine/core/Component.h"

namespace game {

class CameraController : public eng::Component {
public:
    eng::Handle<eng::Transform> Player;  ///< the mover; taken by tag "Player" at start
    float distance = 10.0f;              ///< m; overwritten at start with the rig's distance to the mover
    float smoothness = 0.15f;            ///< share of the gap closed per frame
    bool rotateCamera = true;
    eng::Handle<eng::Transform> cam;     ///< the main camera (tagged "MainCamera")
    eng::Vector3 normalizedCameraVector;

    void Start() override;
    void LateUpdate() override;
};

/// Keeps a fixed offset from the mover, taken at start; no smoothing, no rotation.
class CameraFollow : public eng::Component {
public:
    eng::Handle<eng::Transform> player;
    eng::Vector3 offset;
    void Start() override;
    void LateUpdate() override;
};

/// Mouse-driven orbit camera for desktop testing: yaw and pitch from the mouse axes, placed
/// behind the player every physics step.
class CameraController2 : public eng::Component {
public:
    eng::Handle<eng::Transform> player;
    float distance = 10.0f;      ///< m
    float rotateSpeed = 5.0f;    ///< degrees per mouse axis unit
    float smoothness = 0.25f;    ///< share of the gap closed per step
    float minAngle = -45.0f;     ///< degrees
    float maxAngle = -10.0f;     ///< degrees
    eng::Handle<eng::Transform> cam;
    float yaw = 0.0f;
    float pitch = 0.0f;

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
};

/// Orbits the player under the horizontal mouse axis.
class Orbit : public eng::Component {
public:
    float turnSpeed = 4.0f;  ///< degrees per mouse axis unit
    eng::Handle<eng::Transform> player;
    eng::Vector3 playerOffset;  ///< authored; the orbit starts from a zero offset, as designed
    eng::Vector3 offset;
    void Start() override;
    void LateUpdate() override;
};

/// The main camera's transform: the first active object tagged "MainCamera".
eng::Transform* MainCameraTransform();

}  // namespace game
