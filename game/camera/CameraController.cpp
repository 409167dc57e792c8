/*
 * Places the camera, or a rig it trails, around the player in several independent ways, one per
 * component. Start looks up the handles by tag or measures the starting offset, and the per-frame
 * methods do nothing while a handle they need is empty. CameraController and CameraFollow work
 * after the frame's updates, while CameraController2 reads the mouse in Update and places the
 * camera in FixedUpdate.
 */
#include "game/camera/CameraController.h"

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "game/camera/PlayerZoom.h"

namespace game {

using eng::Quaternion;
using eng::Vector3;

eng::Transform* MainCameraTransform() {
    eng::GameObject* g = eng::GameObject::FindWithTag("MainCamera");
    return g ? g->transform() : nullptr;
}

namespace {
eng::Transform* PlayerTransform() {
    eng::GameObject* g = eng::GameObject::FindWithTag("Player");
    return g ? g->transform() : nullptr;
}
}  // namespace

void CameraController::Start() {
    Player = PlayerTransform();
    // Without a player the authored distance stays in force.
    if (Player) distance = Vector3::Distance(transform()->position(), Player->position());
    cam = MainCameraTransform();
    eng::Cursor::SetVisible(false);
}

void CameraController::LateUpdate() {
    eng::Transform* p = Player.Get();
    eng::Transform* c = cam.Get();
    if (!p || !c) return;
    Vector3 rig = transform()->position();
    normalizedCameraVector = (rig - p->position()).Normalized();
    // The direction comes from where the rig was left last frame, so the rig is towed behind the
    // player. A distance of 10 and a zoom factor of 1.5 put it 15 m away.
    Vector3 goal = p->position() + normalizedCameraVector * (distance * PlayerZoom::Factor());
    c->SetPosition(Vector3::Lerp(c->position(), goal, smoothness));
    if (rotateCamera) {
        Vector3 look = p->position() - rig;
        // A rig at the player's position gives no direction to look along, so the rotation is
        // kept.
        if (look.SqrMagnitude() > 1e-12f)
            c->SetRotation(Quaternion::Slerp(c->rotation(), Quaternion::LookRotation(look), eng::Time::DeltaTime() * smoothness));
    }
    transform()->SetPosition(goal);
}

void CameraFollow::Start() {
    player = PlayerTransform();
    if (player) offset = transform()->position() - player->position();
}

void CameraFollow::LateUpdate() {
    if (eng::Transform* p = player.Get()) transform()->SetPosition(p->position() + offset);
}

// `player` is not looked up here and must be set elsewhere, or FixedUpdate returns early.
void CameraController2::Start() {
    eng::Cursor::SetLocked(true);
    eng::Cursor::SetVisible(false);
    cam = MainCameraTransform();
}

void CameraController2::Update() {
    if (eng::Input::GetKey("escape")) eng::Application::Quit();
    yaw += eng::Input::GetAxis("Mouse X") * rotateSpeed;
    pitch += eng::Input::GetAxis("Mouse Y") * rotateSpeed;
    // Pitch starts at 0, outside the default limits, so the first Update brings it to -10.
    pitch = eng::Mathf::Clamp(pitch, minAngle, maxAngle);
}

void CameraController2::FixedUpdate() {
    eng::Transform* p = player.Get();
    eng::Transform* c = cam.Get();
    if (!p || !c) return;
    Quaternion rotation = Quaternion::Euler(-pitch, yaw, 0.0f);
    Vector3 goal = p->position() + rotation * Vector3(0, 0, -distance);
    c->SetPosition(Vector3::Lerp(c->position(), goal, smoothness));
    c->LookAt(p->position());
}

void Orbit::Start() { offset = Vector3::Zero(); }

void Orbit::LateUpdate() {
    eng::Transform* p = player.Get();
    if (!p) return;
    offset = Quaternion::AngleAxis(eng::Input::GetAxis("Mouse X") * turnSpeed, Vector3::Up()) * offset;
    transform()->SetPosition(p->position() + offset);
    transform()->LookAt(p->position());
}

}  // namespace game
