// Ray, segment and sphere queries.
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/internal/Collectors.h"
#include "engine/physics/internal/BulletConvert.h"
#include "engine/physics/internal/WorldImpl.h"

namespace eng::detail {
namespace {

// Maps a hit on a Bullet object back to one collider record. An object with its own collider
// answers at once. A body with a compound uses the child index, which works because solids is kept
// in child-index order. Without a compound, or with an index out of range such as -1, the first
// solid stands in. Callers must expect null, as for a body without solids.
ColliderState* ColliderAt(const ProxyRecord* r, int index) {
    if (!r) return nullptr;
    if (r->collider) return r->collider;
    const BodyState* b = r->body;
    if (!b || b->solids.empty()) return nullptr;
    if (b->compound && index >= 0 && static_cast<size_t>(index) < b->solids.size())
        return b->solids[static_cast<size_t>(index)];
    return b->solids[0];
}

// The exact test for one collider: layer 3 passes only if the mask has bit 3 (value 8) set.
bool Accept(const ColliderState* c, uint32_t mask, bool hitTriggers) {
    return c && (mask & (1u << static_cast<uint32_t>(c->layer & 31))) && (hitTriggers || !c->isTrigger);
}

struct Hit {
    btScalar fraction;
    btVector3 normal;
    ColliderState* collider;
};

// Collects hits per collider (a compound body reports the child that was hit).
struct RayCollector final : btCollisionWorld::RayResultCallback {
    uint32_t mask = 0;
    bool hitTriggers = true;
    bool all = false;
    std::vector<Hit> hits;
    // A coarse filter per object, since layers joins the bits of all colliders behind it. A body
    // with solids on layers 0 and 3 has layers 9 and passes mask 8 even if the ray then strikes
    // the layer 0 child, so addSingleResult must check again.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const ProxyRecord* r = RecordOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        if (!r || !(r->layers & mask)) return false;
        return hitTriggers || !r->trigger;
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& ray, bool normalInWorldSpace) override {
        // For a compound, Bullet puts the child's index in m_triangleIndex.
        int index = ray.m_localShapeInfo ? ray.m_localShapeInfo->m_triangleIndex : -1;
        ColliderState* c = ColliderAt(RecordOf(ray.m_collisionObject), index);
        // Handing back the unchanged fraction keeps the ray at its present length, so a refused
        // collider does not hide an accepted one behind it.
        if (!Accept(c, mask, hitTriggers)) return m_closestHitFraction;
        btVector3 n = normalInWorldSpace ? ray.m_hitNormalLocal
                                         : ray.m_collisionObject->getWorldTransform().getBasis() * ray.m_hitNormalLocal;
        hits.push_back({ray.m_hitFraction, n.normalized(), c});
        m_collisionObject = ray.m_collisionObject;
        // For a closest-hit query this shortens the ray, so Bullet can skip what lies farther
        // away. With all set the fraction stays at 1 and farther hits still arrive.
        if (!all) m_closestHitFraction = ray.m_hitFraction;
        return m_closestHitFraction;
    }
};

bool HitTriggers(QueryTriggerInteraction q, bool global) {
    return q == QueryTriggerInteraction::Collide || (q == QueryTriggerInteraction::UseGlobal && global);
}

// The fraction runs from 0 at from to 1 at to: on a segment 10 long, 0.25 gives a distance of 2.5.
RaycastHit MakeHit(Vector3 from, Vector3 to, const Hit& h) {
    RaycastHit out;
    out.point = Vector3::LerpUnclamped(from, to, h.fraction);
    out.normal = FromBt(h.normal);
    out.distance = Vector3::Distance(from, to) * h.fraction;
    out.collider = h.collider->component;
    return out;
}

}  // namespace

bool WorldImpl::Raycast(Vector3 from, Vector3 to, RaycastHit* hit, uint32_t mask, QueryTriggerInteraction q) {
    Flush();
    // A segment of no length has no direction to cast along, so it hits nothing and *hit stays
    // unwritten.
    if ((to - from).SqrMagnitude() <= 0) return false;
    RayCollector cb;
    cb.mask = mask;
    cb.hitTriggers = HitTriggers(q, settings.queriesHitTriggers);
    world_->rayTest(ToBt(from), ToBt(to), cb);
    if (cb.hits.empty()) return false;
    // Several hits can be present, because objects are not visited strictly from near to far.
    auto best = std::min_element(cb.hits.begin(), cb.hits.end(),
                                 [](const Hit& x, const Hit& y) { return x.fraction < y.fraction; });
    if (hit) *hit = MakeHit(from, to, *best);
    return true;
}

std::vector<RaycastHit> WorldImpl::RaycastAll(Vector3 from, Vector3 to, uint32_t mask, QueryTriggerInteraction q) {
    Flush();
    std::vector<RaycastHit> out;
    if ((to - from).SqrMagnitude() <= 0) return out;
    RayCollector cb;
    cb.mask = mask;
    cb.all = true;
    cb.hitTriggers = HitTriggers(q, settings.queriesHitTriggers);
    cb.hits.reserve(8);
    world_->rayTest(ToBt(from), ToBt(to), cb);
    // Equal fractions fall back to the sequence number, so the result does not depend on the order
    // in which the broadphase visits objects.
    auto before = [](const Hit& x, const Hit& y) {
        return x.fraction != y.fraction ? x.fraction < y.fraction : x.collider->seq < y.collider->seq;
    };
    // A ray meets a handful of colliders: sorting them in place beats the buffer stable_sort
    // takes, and both are stable, so the order is the same.
    if (cb.hits.size() <= 16) {
        // Insertion sort: fractions 0.6, 0.2, 0.4 become 0.2, 0.6, 0.4 and then 0.2, 0.4, 0.6.
        for (size_t i = 1; i < cb.hits.size(); ++i)
            for (size_t k = i; k > 0 && before(cb.hits[k], cb.hits[k - 1]); --k) std::swap(cb.hits[k], cb.hits[k - 1]);
    } else {
        std::stable_sort(cb.hits.begin(), cb.hits.end(), before);
    }
    out.reserve(cb.hits.size());
    for (const Hit& h : cb.hits) out.push_back(MakeHit(from, to, h));
    return out;
}

std::vector<Collider*> WorldImpl::OverlapSphere(Vector3 center, float radius, uint32_t mask, QueryTriggerInteraction q) {
    Flush();
    std::vector<Collider*> out;
    if (radius < 0) return out;
    const bool hitTriggers = HitTriggers(q, settings.queriesHitTriggers);
    // A radius of zero is allowed and acts as a tiny sphere, close to a point test.
    btSphereShape sphere(std::max(radius, 1e-4f));
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    btTransform pose;
    pose.setIdentity();
    pose.setOrigin(ToBt(center));
    probe.setWorldTransform(pose);
    btVector3 mn, mx;
    // The box only gathers candidates: around a sphere of radius 1 it also holds the corner point
    // (0.9, 0.9, 0.9), about 1.56 from the centre.
    sphere.getAabb(pose, mn, mx);
    std::vector<const btCollisionObject*> candidates;
    AabbCollector aabb;
    aabb.out = &candidates;
    broadphase_->aabbTest(mn, mx, aabb);
    std::vector<ColliderState*> found;
    std::vector<int> indices;
    for (const btCollisionObject* o : candidates) {
        const ProxyRecord* r = RecordOf(o);
        if (!r || !(r->layers & mask)) continue;
        // A trigger's own object holds nothing but the trigger, which would be turned away below.
        if (r->trigger && !hitTriggers) continue;
        indices.clear();
        OverlappingChildren(*world_, probe, *o, indices);
        for (int index : indices) {
            ColliderState* c = ColliderAt(r, index);
            if (Accept(c, mask, hitTriggers)) found.push_back(c);
        }
    }
    // Sorting puts repeats of a collider side by side, which std::unique needs to drop them, and
    // gives the result in creation order.
    std::sort(found.begin(), found.end(), [](auto* x, auto* y) { return x->seq < y->seq; });
    found.erase(std::unique(found.begin(), found.end()), found.end());
    for (ColliderState* c : found) out.push_back(c->component);
    return out;
}

}  // namespace eng::detail
