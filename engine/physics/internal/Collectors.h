#pragma once
// Bullet callbacks shared by the trigger scan and the overlap queries.
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <vector>

#include "engine/physics/internal/ShapeOverlap.h"

namespace eng::detail {

/// Which children of the compound `other` overlap: the exact test behind trigger overlaps and
/// OverlapSphere. Touching (distance 0) counts; each child index is listed once.
struct OverlapCollector final : btCollisionWorld::ContactResultCallback {
    const btCollisionObject* other = nullptr;
    std::vector<int>* indices = nullptr;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                             const btCollisionObjectWrapper*, int, int index1) override {
        if (cp.getDistance() > 0) return 0;
        int index = w0->getCollisionObject() == other ? index0 : index1;
        if (std::find(indices->begin(), indices->end(), index) == indices->end()) indices->push_back(index);
        return 0;
    }
};

/// Fills `indices` with the children of `other` that overlap `probe` (a shape of its own, not a
/// compound), as OverlapCollector would list them from Bullet's query; -1 stands for an `other`
/// that is not a compound. The closed-form test answers where it can, for every child or for
/// none: the callers keep only the set, so the order within it does not matter.
inline void OverlappingChildren(btCollisionWorld& world, btCollisionObject& probe, const btCollisionObject& other,
                                std::vector<int>& indices) {
    const btCollisionShape* probeShape = probe.getCollisionShape();
    const btCollisionShape* shape = other.getCollisionShape();
    bool decided = false;
    if (!shape->isCompound()) {
        const OverlapAnswer a = QuickOverlap(*probeShape, probe.getWorldTransform(), *shape, other.getWorldTransform());
        if (a == OverlapAnswer::Yes) indices.push_back(-1);
        decided = a != OverlapAnswer::Unsure;
    } else {
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        const int n = compound->getNumChildShapes();
        decided = true;
        for (int i = 0; i < n && decided; ++i) {
            const OverlapAnswer a = QuickOverlap(*probeShape, probe.getWorldTransform(), *compound->getChildShape(i),
                                                 other.getWorldTransform() * compound->getChildTransform(i));
            if (a == OverlapAnswer::Yes) indices.push_back(i);
            decided = a != OverlapAnswer::Unsure;
        }
        if (!decided) indices.clear();
    }
    if (decided) return;
    OverlapCollector cb;
    cb.other = &other;
    cb.indices = &indices;
    world.contactPairTest(&probe, const_cast<btCollisionObject*>(&other), cb);
}

/// Every object whose broadphase box meets a box: the candidates of an exact test.
struct AabbCollector final : btBroadphaseAabbCallback {
    std::vector<const btCollisionObject*>* out = nullptr;
    bool process(const btBroadphaseProxy* proxy) override {
        out->push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

}  // namespace eng::detail
