/*
 * Tells the engine which camera components exist and under which names their members can be
 * authored. One function does it in a single pass: the spline types first, then each component
 * with a chain of name and member-pointer pairs, and one enum in between. State that the follow
 * and zoom cameras work out while running, such as a tracking point or a zone flag, is left off
 * the lists.
 */
#include "game/camera/CameraTypes.h"

#include "engine/data/Reflect.h"
#include "engine/spline/SplineTypes.h"
#include "game/camera/CameraController.h"
#include "game/camera/CameraObstructionManager.h"
#include "game/camera/CameraShotTrigger.h"
#include "game/camera/IsometricCameraController.h"
#include "game/camera/LarkspinnerCameraController.h"

namespace game {

void RegisterCameraTypes() {
    static bool done = false;
    // The flag is set before any registration starts, so a repeated or nested call returns without
    // registering a type twice.
    if (done) return;
    done = true;
    eng::RegisterSplineTypes();
    using L = LarkspinnerCameraController;
    // Distance, DistanceZoomSpeed and LookAtSpeed default to 0 in the class; left that way, the
    // camera sits on its tracking point and never turns. TrackSpeed is not listed because
    // FollowTrack sets it from the path.
    eng::RegisterComponent<L>("LarkspinnerCameraController")
        .Field("Player", &L::Player)
        .Field("Distance", &L::Distance)
        .Field("DistanceZoomSpeed", &L::DistanceZoomSpeed)
        .Field("LookAtSpeed", &L::LookAtSpeed)
        .Field("FollowSpeed", &L::FollowSpeed)
        .Field("Track", &L::Track);
    eng::RegisterComponent<CameraController>("CameraController")
        .Field("Player", &CameraController::Player)
        .Field("distance", &CameraController::distance)
        .Field("smoothness", &CameraController::smoothness)
        .Field("rotateCamera", &CameraController::rotateCamera);
    eng::RegisterComponent<CameraFollow>("CameraFollow");
    // The numbers are written out by hand, so they must change together with the values of the
    // enumerators.
    eng::RegisterEnum<obstructionMoveType>(
        "obstructionMoveType",
        {{"MoveDown", 0}, {"DeactivateObject", 1}, {"DeactiveMeshRenderer", 2}, {"UseTransperancy", 3}});
    using O = CameraObstructionManager;
    eng::RegisterComponent<O>("CameraObstructionManager")
        .Field("VectorMatchThreshold", &O::VectorMatchThreshold)
        .Field("WallDropdownDistance", &O::WallDropdownDistance)
        .Field("WallsMoveSpeed", &O::WallsMoveSpeed)
        .Field("ObstructionMoveMethod", &O::ObstructionMoveMethod)
        .Field("LineOfSightTest", &O::LineOfSightTest)
        .Field("SightHeight", &O::SightHeight);
    eng::RegisterComponent<CameraShotTrigger>("CameraShotTrigger")
        .Field("followCamera", &CameraShotTrigger::followCamera)
        .Field("track", &CameraShotTrigger::track)
        .Field("once", &CameraShotTrigger::once);
    using I = IsometricCameraController;
    // maxZoomedOutPosition is not listed, since Start overwrites it with the camera's position.
    eng::RegisterComponent<I>("IsometricCameraController")
        .Field("camera", &I::camera)
        .Field("maxZoomedInPosition", &I::maxZoomedInPosition)
        .Field("zoomSpeed", &I::zoomSpeed)
        .Field("followSideways", &I::followSideways);
    eng::RegisterComponent<CameraController2>("CameraController2")
        .Field("player", &CameraController2::player)
        .Field("distance", &CameraController2::distance)
        .Field("rotateSpeed", &CameraController2::rotateSpeed)
        .Field("smoothness", &CameraController2::smoothness)
        .Field("minAngle", &CameraController2::minAngle)
        .Field("maxAngle", &CameraController2::maxAngle);
    eng::RegisterComponent<Orbit>("Orbit")
        .Field("turnSpeed", &Orbit::turnSpeed)
        .Field("player", &Orbit::player)
        .Field("playerOffset", &Orbit::playerOffset);
}

}  // namespace game
