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
/// compound), as OverlapCollector lists them from Bullet's query; -1 stands for an `other` that
/// is not a compound.
inline void OverlappingChildren(btCollisionWorld& world, btCollisionObject& probe, const btCollisionObject& other,
                                std::vector<int>& indices) {
    // Bullet tests the children of a compound with its contact algorithms rather than its
    // closest-point ones (two boxes meet as sharp boxes there, and not at all when both sleep),
    // so only a lone shape has the answer the closed form gives.
    const btCollisionShape* shape = other.getCollisionShape();
    if (!shape->isCompound()) {
        const OverlapAnswer a =
            QuickOverlap(*probe.getCollisionShape(), probe.getWorldTransform(), *shape, other.getWorldTransform());
        if (a == OverlapAnswer::Yes) indices.push_back(-1);
        if (a != OverlapAnswer::Unsure) return;
    }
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
