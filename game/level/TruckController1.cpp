#include "game/level/TruckController1.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/camera/CameraController.h"
#include "game/camera/IsometricCameraController.h"
#include "game/camera/LarkspinnerCameraController.h"
#include "game/camera/PlayerSteering.h"
#include "game/level/PropsManager.h"

namespace game {

using eng::Quaternion;
using eng::Vector3;

eng::Event TruckController::OnTruckReady;

void TruckController1::OnEnable() {
    if (driveOffWhenLevelWon) PropsManager::OnAllItemsDeposited.Subscribe([this] { ExitLevel(); }, this);
}

void TruckController1::OnDisable() { PropsManager::OnAllItemsDeposited.UnsubscribeOwner(this); }

void TruckController1::Start() {
    if (!MainCamera_) MainCamera_ = MainCameraTransform();
    // A scene names the object whose controller drives the camera: the trailing rig, the
    // follow camera or a zoom zone.
    if (eng::Component* c = cameraController.Get(); c && dynamic_cast<eng::Transform*>(c)) {
        eng::GameObject* g = c->gameObject();
        eng::Component* found = g->GetComponent<CameraController>();
        if (!found) found = g->GetComponent<LarkspinnerCameraController>();
        if (!found) found = g->GetComponent<IsometricCameraController>();
        cameraController = found;
    }
    if (eng::Transform* cam = MainCamera_.Get()) {
        cameraEntryPosition = cam->position();
        cameratEntryRotatation = cam->rotation();
    }
    endPos = transform()->position();
    endRotation = transform()->rotation();
    if (EntryWaypoints.size() < 2 || !EntryWaypoints[0] || !EntryWaypoints[1]) {
        eng::Log::Errorf("Truck '{}' needs at least two entry waypoints; it stays parked", gameObject()->name());
        Enter = true;
        DirectionForwardBackward = true;
        cameraHandedBack_ = true;
        return;
    }
    transform()->SetPosition(EntryWaypoints[0]->position());
    transform()->LookAt(EntryWaypoints[1]->position());
    Enter = true;
}

// Used as an interpolation factor, this is the share of the remaining gap closed per frame: at
// Speed 1 and a 0.02 s frame, 2 percent. Movement therefore slows as the target nears.
float TruckController1::Step() const { return eng::Time::DeltaTime() * Speed; }

bool TruckController1::ControllerRunning() const {
    eng::Component* c = cameraController.Get();
    return c && c->enabled();
}

void TruckController1::ExitLevel() {
    cameraHandedBack_ = false;
    steeredOff_ = false;
    CurrentWaypoint = 0;
    Enter = false;
    DirectionForwardBackward = false;
}

void TruckController1::Update() {
    const float t = Step();
    eng::Transform* tr = transform();
    if (testExit) {
        testExit = false;
        ExitLevel();
        return;
    }
    if (Enter && DirectionForwardBackward) {
        tr->SetRotation(Quaternion::Slerp(tr->rotation(), endRotation, t));
        tr->SetPosition(Vector3::Lerp(tr->position(), endPos, t));
        return;
    }
    if (Enter) {
        // The player took the stick during the arrival shot: the view goes back to the mover
        // at once (it walks relative to the camera, which was looking at the truck), and the
        // truck drives on into its place on its own.
        if (!cameraHandedBack_ && cameraController && PlayerIsSteering()) {
            // A cut back to the level's own view, from which its controller goes on: a trailing
            // rig turns the camera far too slowly, and a zoom zone not at all, to find the mover
            // from a shot that was looking at the truck. The follow camera turns to the mover
            // by itself within a second, so it takes the camera where it is.
            eng::Transform* cam = MainCamera_.Get();
            if (cam && !dynamic_cast<LarkspinnerCameraController*>(cameraController.Get())) {
                cam->SetPosition(cameraEntryPosition);
                cam->SetRotation(cameratEntryRotatation);
            }
            if (!ControllerRunning()) cameraController->SetEnabled(true);
            cameraHandedBack_ = true;
            steeredOff_ = true;
            eng::Log::Info("Truck: the player steers; the camera goes back to the mover");
        }
        const int last = static_cast<int>(EntryWaypoints.size()) - 1;
        if (CurrentWaypoint < last && EntryWaypoints[static_cast<size_t>(CurrentWaypoint)] &&
            Vector3::Distance(tr->position(), EntryWaypoints[static_cast<size_t>(CurrentWaypoint)]->position()) < 5.0f)
            ++CurrentWaypoint;
        if (eng::Transform* b = BackUpPoint.Get();
            b && Vector3::Distance(tr->position(), b->position()) < b->localScale().Magnitude())
            DirectionForwardBackward = true;
        eng::Transform* wp = EntryWaypoints[static_cast<size_t>(CurrentWaypoint)].Get();
        if (!wp) return;
        tr->LookAt(wp->position());
        if (!steeredOff_) CameraFollow(t);
        tr->SetPosition(Vector3::Lerp(tr->position(), wp->position(), t));
        return;
    }
    // Departure.
    if (ControllerRunning()) cameraController->SetEnabled(false);
    if (ExitWaypoints.empty()) return;
    const int last = static_cast<int>(ExitWaypoints.size()) - 1;
    CurrentWaypoint = eng::Mathf::Clamp(CurrentWaypoint, 0, last);
    if (CurrentWaypoint < last && ExitWaypoints[static_cast<size_t>(CurrentWaypoint)] &&
        Vector3::Distance(tr->position(), ExitWaypoints[static_cast<size_t>(CurrentWaypoint)]->position()) < 5.0f)
        ++CurrentWaypoint;
    eng::Transform* wp = ExitWaypoints[static_cast<size_t>(CurrentWaypoint)].Get();
    if (!wp) return;
    // The first leg eases in; every later leg is a straight move at a constant rate.
    if (CurrentWaypoint == 0)
        tr->SetPosition(Vector3::Lerp(tr->position(), wp->position(), t));
    else
        tr->SetPosition(Vector3::MoveTowards(tr->position(), wp->position(), t * 15.0f));
    tr->SetRotation(Quaternion::Slerp(tr->rotation(), wp->rotation(), t * 1.5f));
}

void TruckController1::LateUpdate() {
    if (Enter && steeredOff_) return;  // the camera is its controller's for the rest of the arrival
    const float t = Step();
    if (Enter && DirectionForwardBackward)
        ReturnCamera(t);
    else
        CameraFollow(t);
}

void TruckController1::CameraFollow(float t) {
    eng::Transform* cam = MainCamera_.Get();
    if (!cam) return;
    Vector3 truck = transform()->position();
    // The position is set outright and only the rotation is eased. With the truck at (20, 0, 5)
    // and an entry height of 12, the camera stands at (10, 12, 15).
    cam->SetPosition(truck + Vector3(-10.0f, cameraEntryPosition.y, 10.0f));
    Vector3 look = truck - cam->position();
    if (look.SqrMagnitude() > 1e-12f)
        cam->SetRotation(Quaternion::Slerp(cam->rotation(), Quaternion::LookRotation(look), t));
}

void TruckController1::ReturnCamera(float t) {
    eng::Transform* cam = MainCamera_.Get();
    if (!cam) return;
    float gap = Vector3::Distance(cam->position(), cameraEntryPosition);
    if (gap > 0.25f) {
        if (!ControllerRunning()) {
            cam->SetPosition(Vector3::Lerp(cam->position(), cameraEntryPosition, t));
            cam->SetRotation(Quaternion::Lerp(cam->rotation(), cameratEntryRotatation, t));
        } else {
            cameraHandedBack_ = true;  // the controller has had the camera back for a while
        }
    } else {
        if (cameraController && !ControllerRunning()) cameraController->SetEnabled(true);
        cameraHandedBack_ = true;
    }
}

}  // namespace game
