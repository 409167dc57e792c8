#pragma once
/// The level's follow camera: keeps the viewing direction it had when the level started,
/// stands `currentDistance` back from a smoothed tracking point along it, turns smoothly to
/// look at the mover (the object tagged "Player") and eases its distance towards `Distance`
/// times the player's zoom (PlayerZoom.h).
/// A scene event can start a short spline shot (FollowTrack); the camera then follows a point
/// travelling along the path and returns to the mover by itself. A shot is not started while
/// the player steers, and a running one ends as soon as the player steers.
#include "engine/core/Component.h"
#include "engine/spline/SplinePath.h"

namespace game {

class LarkspinnerCameraController : public eng::Component {
public:
    eng::Handle<eng::Transform> Player;  ///< the followed mover; found by tag "Player" when empty
    float Distance = 0.0f;               ///< target distance from the tracking point, m
    float currentDistance = 0.0f;        ///< distance in use; eases towards Distance
    float DistanceZoomSpeed = 0.0f;      ///< distance easing rate, per second
    float LookAtSpeed = 0.0f;            ///< turn rate towards the point of interest, per second
    float FollowSpeed = 1.0f;            ///< tracking point's rate towards the mover, per second
    float TrackSpeed = 0.0f;             ///< set by FollowTrack
    eng::Vector3 trackingPoint;
    eng::Vector3 cameraPoint;
    eng::Vector3 CameraDefaultAimVector;
    bool FollowingTrack = false;
    eng::Vector3 followingPoint;
    eng::Handle<eng::SplinePath> Track;
    float trackPosition = 0.0f;  ///< curve parameter of the running shot, 0 to just over 1

    /// Sets the target distance along the viewing direction (the camera eases to it).
    void SetCameraHeight(float distance) { Distance = distance; }
    /// Starts a spline shot along `track` at its speed (5 when its speed is 0, with an error
    /// line); skipped, with a log line, while the player steers.
    void FollowTrack(eng::SplinePath* track);

    void Awake() override;
    void Start() override;
    void Update() override;
    void LateUpdate() override;
};

}  // namespace game
