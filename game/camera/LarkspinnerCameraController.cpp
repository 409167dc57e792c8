#include "game/camera/LarkspinnerCameraController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/camera/PlayerSteering.h"
#include "game/camera/PlayerZoom.h"

namespace game {

using eng::Quaternion;
using eng::Vector3;

void LarkspinnerCameraController::Awake() { trackingPoint = transform()->position(); }

void LarkspinnerCameraController::Start() {
    currentDistance = Distance;
    CameraDefaultAimVector = transform()->forward();
}

void LarkspinnerCameraController::Update() {
    if (Player) return;
    if (eng::GameObject* p = eng::GameObject::FindWithTag("Player")) Player = p->transform();
}

void LarkspinnerCameraController::FollowTrack(eng::SplinePath* track) {
    if (!track) return;
    // A shot never takes the view from a player who is steering.
    if (PlayerIsSteering()) {
        eng::Log::Info("Camera shot skipped: the player is steering");
        return;
    }
    float speed = track->speed;
    if (speed == 0.0f) {
        eng::Log::Error("Track speed not set, defaulting to 5");
        speed = 5.0f;
    }
    TrackSpeed = speed;
    Track = track;
    FollowingTrack = true;
    trackPosition = 0.0f;
}

void LarkspinnerCameraController::LateUpdate() {
    eng::Transform* player = Player.Get();
    if (!player) return;
    const float dt = eng::Time::DeltaTime();

    // 1. Advance the shot. The frame that passes the end still uses the point it computed.
    if (FollowingTrack && PlayerIsSteering()) {
        // The player took the stick during the shot: the view goes back to the mover at once.
        Track.Reset();
        FollowingTrack = false;
    }
    bool onTrack = FollowingTrack;
    if (FollowingTrack) {
        if (!Track) {
            FollowingTrack = false;
            onTrack = false;
        } else {
            trackPosition += dt * TrackSpeed * 1.1f * 0.1f;
            followingPoint = Track->GetPoint(trackPosition);
            if (trackPosition > 1.0f) {
                Track.Reset();
                FollowingTrack = false;
            }
        }
    }

    // 2. Move: exponential approach of the tracking point, then stand back along the aim.
    Vector3 goal = onTrack ? followingPoint : player->position();
    float rate = onTrack ? TrackSpeed : FollowSpeed;
    trackingPoint = Vector3::Lerp(trackingPoint, goal, dt * rate);
    cameraPoint = trackingPoint - CameraDefaultAimVector * currentDistance;
    transform()->SetPosition(cameraPoint);

    // 3. Look at the point of interest.
    Vector3 interest = onTrack ? followingPoint : player->position();
    Vector3 toInterest = interest - transform()->position();
    if (toInterest.SqrMagnitude() > 1e-12f) {
        Quaternion desired = Quaternion::LookRotation(toInterest, Vector3::Up());
        transform()->SetRotation(Quaternion::Slerp(transform()->rotation(), desired, dt * LookAtSpeed));
    }

    // 4. Ease the distance (scaled by the player's zoom); it shows in the next frame's placement.
    currentDistance = eng::Mathf::Lerp(currentDistance, Distance * PlayerZoom::Factor(), dt * DistanceZoomSpeed);
}

}  // namespace game
