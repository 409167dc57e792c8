#pragma once
/// A trigger volume that starts a spline camera shot on the follow camera when the mover
/// (a collider tagged "Player") enters it: a scene-authored event for the camera's FollowTrack.
#include "engine/core/Component.h"
#include "engine/spline/SplinePath.h"
#include "game/camera/LarkspinnerCameraController.h"

namespace game {

class CameraShotTrigger : public eng::Component {
public:
    eng::Handle<LarkspinnerCameraController> followCamera;  ///< the main camera's if empty
    eng::Handle<eng::SplinePath> track;                     ///< the shot's path
    bool once = true;                                       ///< only the first entry starts it
    bool fired = false;

    void OnTriggerEnter(eng::Collider* other) override;
};

}  // namespace game
