#pragma once
// Bullet callbacks shared by the trigger scan and the overlap queries.
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <vector>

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

/// Every object whose broadphase box meets a box: the candidates of an exact test.
struct AabbCollector final : btBroadphaseAabbCallback {
    std::vector<const btCollisionObject*>* out = nullptr;
    bool process(const btBroadphaseProxy* proxy) override {
        out->push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

}  // namespace eng::detail
