#include "game/camera/CameraObstructionManager.h"

#include <algorithm>
#include <utility>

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
    wallBounds_.assign(n, {});
    hasBounds_.assign(n, false);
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
        wallBounds_[i] = b;
        hasBounds_[i] = true;
        eng::GameObject* box = eng::GameObject::Create(wall->name() + " blocker");
        box->SetLayer(wall->layer());
        box->transform()->SetParent(wallBlockerParent.Get(), false);
        eng::Transform* t = wall->transform();
        auto* wallBox = wall->GetComponent<eng::BoxCollider>();
        if (wallBox && t->rotation() != eng::Quaternion::Identity()) {
            // A tilted wall (a ramp's guard rail) keeps its own box turned as it is: its
            // axis-aligned bounds would stand full height over the ramp beside it and close the way.
            // An upright wall's box is its bounds, taken as they are.
            box->transform()->SetPosition(t->TransformPoint(wallBox->center));
            box->transform()->SetRotation(t->rotation());
            box->transform()->SetLocalScale(Vector3::Scale(wallBox->size, t->lossyScale()));
        } else {
            box->transform()->SetPosition(b.center);
            box->transform()->SetLocalScale(b.Size());
        }
        box->AddComponent<eng::BoxCollider>();
        BlockerBoxes[i] = box;
        // With the sight test walls go down often: from now on the blocker stands for the wall,
        // whose own collider would sink into the floor with it and shove what stands beside it.
        if (LineOfSightTest)
            if (auto* col = wall->GetComponent<eng::Collider>()) col->SetEnabled(false);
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
            if (!HitWall[i] && LineOfSightTest && i < hasBounds_.size() && hasBounds_[i]) {
                const Vector3 at = o->transform()->position();
                HitWall[i] = SegmentCrossesBox(c, at, wallBounds_[i]) ||
                             SegmentCrossesBox(c, at + Vector3(0.0f, SightHeight, 0.0f), wallBounds_[i]);
            }
        }
    }
}

bool CameraObstructionManager::SegmentCrossesBox(const Vector3& from, const Vector3& to, const eng::Bounds& b) {
    // Slabs: the segment's parameter range inside each pair of parallel faces, intersected.
    const Vector3 lo = b.Min(), hi = b.Max();
    const float p0[3] = {from.x, from.y, from.z};
    const float d[3] = {to.x - from.x, to.y - from.y, to.z - from.z};
    const float mn[3] = {lo.x, lo.y, lo.z}, mx[3] = {hi.x, hi.y, hi.z};
    float enter = 0.0f, leave = 1.0f;
    for (int k = 0; k < 3; ++k) {
        if (d[k] == 0.0f) {
            if (p0[k] < mn[k] || p0[k] > mx[k]) return false;
            continue;
        }
        float t0 = (mn[k] - p0[k]) / d[k], t1 = (mx[k] - p0[k]) / d[k];
        if (t0 > t1) std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave) return false;
    }
    return true;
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
            case obstructionMoveType::DeactivateObject: wall->gameObject()->SetActive(!HitWall[i]); break;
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
