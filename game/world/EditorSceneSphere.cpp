#include "game/world/EditorSceneSphere.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"

namespace game {

void EditorSceneSphere::Awake() {
    if (!SnapToGound) return;
    const eng::Vector3 from = transform()->position();
    eng::RaycastHit hit;
    // Colliders only: a trigger volume is no ground to stand a marker on.
    if (eng::Physics::Linecast(from, from + eng::Vector3(0.0f, -kSnapDistance, 0.0f), hit,
                               eng::LayerMask(eng::Physics::DefaultRaycastLayers), eng::QueryTriggerInteraction::Ignore))
        transform()->SetPosition(hit.point);
}

void EditorSceneSphere::Start() { eng::Object::Destroy(this); }

}  // namespace game
