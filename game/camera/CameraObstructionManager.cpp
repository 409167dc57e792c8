#include "game/camera/CameraObstructionManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"

namespace game {

using eng::Vector3;

void CameraObstructionManager::Awake() {
    eng::GameObject* parent = eng::GameObject::Create("VanishingWallsColliderParent");
    wallBlockerParent = parent->transform();
    // Everything spawned at level start (the mover, the props) exists by then.
    Invoke(&CameraObstructionManager::getNonObstructables, 0.5f);
}

void CameraObstructionManager::getNonObstructables() {
    for (eng::GameObject* g : eng::GameObject::FindGameObjectsWithTag("Prop")) propsAndPlayer.emplace_back(g);
    for (eng::GameObject* g : eng::GameObject::FindGameObjectsWithTag("Player")) propsAndPlayer.emplace_back(g);
    std::vector<eng::GameObject*> walls = eng::GameObject::FindGameObjectsWithTag("Wall");
    const size_t n = walls.size();
    Walls.assign(n, {});
    WallsStartPositions.assign(n, {});
    HitWall.assign(n, false);
    BlockerBoxes.assign(n, {});
    wallMeshes.assign(n, {});
    Opacity.assign(n, 1.0f);
    for (size_t i = 0; i < n; ++i) {
        eng::GameObject* wall = walls[i];
        Walls[i] = wall->transform();
        WallsStartPositions[i] = wall->transform()->position();
        wallMeshes[i] = wall->GetComponent<eng::MeshRenderer>();
        // The blocker is a box of the wall's collider bounds, with no mesh: it keeps blocking
        // where the wall stood while the wall itself is lowered or hidden.
        eng::Bounds b;
        if (auto* col = wall->GetComponent<eng::Collider>())
            b = col->bounds();
        else if (eng::MeshRenderer* mr = wallMeshes[i].Get())
            b = mr->bounds();
        else
            continue;
        eng::GameObject* box = eng::GameObject::Create(wall->name() + " blocker");
        box->SetLayer(wall->layer());
        box->transform()->SetParent(wallBlockerParent.Get(), false);
        box->transform()->SetPosition(b.center);
        box->transform()->SetLocalScale(b.Size());
        box->AddComponent<eng::BoxCollider>();
        BlockerBoxes[i] = box;
    }
}

void CameraObstructionManager::checkForObstructions() {
    const Vector3 c = transform()->position();
    const Vector3 u = transform()->up();
    // Each watched object overwrites the flags of the one before: the last one decides.
    for (const auto& watched : propsAndPlayer) {
        eng::GameObject* o = watched.Get();
        if (!o) continue;
        const Vector3 v = (o->transform()->position() - c).Normalized();
        for (size_t i = 0; i < Walls.size(); ++i) {
            eng::Transform* wall = Walls[i].Get();
            if (!wall) continue;
            const Vector3 w = (wall->position() - c).Normalized();
            HitWall[i] = Vector3::Dot(u, w) < 0.0f && Vector3::Dot(w, v) > VectorMatchThreshold;
        }
    }
}

void CameraObstructionManager::updateObsticales() {
    const float dt = eng::Time::DeltaTime();
    for (size_t i = 0; i < Walls.size(); ++i) {
        eng::Transform* wall = Walls[i].Get();
        if (!wall) continue;
        switch (ObstructionMoveMethod) {
            case obstructionMoveType::MoveDown: {
                Vector3 goal = WallsStartPositions[i];
                if (HitWall[i]) goal.y -= WallDropdownDistance;
                wall->SetPosition(Vector3::Lerp(wall->position(), goal, dt));
                break;
            }
            case obstructionMoveType::DeactivateObject:
                wall->gameObject()->SetActive(!HitWall[i]);
                break;
            case obstructionMoveType::DeactiveMeshRenderer:
            case obstructionMoveType::UseTransperancy:
                // These two leave the wall as it is seen: the opacity stays 1 and no material
                // property is defined for a fade.
                break;
        }
    }
}

void CameraObstructionManager::Update() {
    if (Walls.empty()) return;
    checkForObstructions();
    updateObsticales();
}

}  // namespace game
