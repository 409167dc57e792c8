/*
 * Eases a camera between two positions: the trigger callbacks only set a flag and remember who
 * entered, and Update picks the goal from that flag each frame.
 */
#include "game/camera/IsometricCameraController.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"

namespace game {

void IsometricCameraController::Start() {
    if (eng::Transform* c = camera.Get()) maxZoomedOutPosition = c->position();
}

void IsometricCameraController::Update() {
    eng::Transform* c = camera.Get();
    if (!c) return;
    eng::Vector3 goal = playerInZoomZone ? maxZoomedInPosition : maxZoomedOutPosition;
    // With a near x of 2, followSideways 3 and the mover at x 10, the offset of 8 is clamped to 3
    // and the goal lies at x 5.
    if (eng::Transform* p = player_.Get(); playerInZoomZone && p && followSideways > 0.0f)
        goal.x += eng::Mathf::Clamp(p->position().x - maxZoomedInPosition.x, -followSideways, followSideways);
    c->SetPosition(eng::Vector3::Lerp(c->position(), goal, eng::Time::DeltaTime() * zoomSpeed));
}

void IsometricCameraController::OnTriggerEnter(eng::Collider* other) {
    if (!other || !other->CompareTag("Player")) return;
    eng::Log::Info("ZOOM IN");
    playerInZoomZone = true;
    player_ = other->transform();
}

void IsometricCameraController::OnTriggerExit(eng::Collider* other) {
    if (!other || !other->CompareTag("Player")) return;
    eng::Log::Info("ZOOM OUT");
    playerInZoomZone = false;
}

}  // namespace game
