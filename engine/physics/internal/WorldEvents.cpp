// Contact and trigger pairs of a step, compared with the last step, and their callbacks.
#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/BulletConvert.h"
#include "engine/physics/internal/WorldImpl.h"

namespace eng::detail {
namespace {

ColliderState* ColliderFor(const ProxyRecord* r, int index) {
    if (!r) return nullptr;
    if (r->collider) return r->collider;
    const BodyState* b = r->body;
    if (!b || b->solids.empty()) return nullptr;
    if (b->compound && index >= 0 && static_cast<size_t>(index) < b->solids.size())
        return b->solids[static_cast<size_t>(index)];
    return b->solids[0];
}

bool KeyLess(const PairRecord& x, const PairRecord& y) { return x.key < y.key; }

// Which child of `other` overlaps: the exact test behind trigger overlaps and OverlapSphere.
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

struct AabbCollector final : btBroadphaseAabbCallback {
    std::vector<const btCollisionObject*>* out = nullptr;
    bool process(const btBroadphaseProxy* proxy) override {
        out->push_back(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }
};

bool Asleep(const ColliderState* c) { return !c->body || !c->body->body || !c->body->body->isActive(); }

}  // namespace

static uint64_t PairKey(int64_t a, int64_t b) { return (static_cast<uint64_t>(a) << 32) | static_cast<uint64_t>(b & 0xFFFFFFFF); }

Vector3 WorldImpl::PointVelocity(const ColliderState& c, const btVector3& point, bool preStep) const {
    const BodyState* b = c.body;
    if (!b || !b->body) return Vector3::Zero();
    if (preStep) return FromBt(b->preLinear + b->preAngular.cross(point - b->preCom));
    return FromBt(b->body->getVelocityInLocalPoint(point - b->body->getCenterOfMassPosition()));
}

void WorldImpl::CollectContacts() {
    points_.clear();
    uint32_t order = 0;
    const int manifolds = dispatcher_->getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        btPersistentManifold* mf = dispatcher_->getManifoldByIndexInternal(m);
        const int n = mf->getNumContacts();
        if (n == 0) continue;
        const ProxyRecord* r0 = RecordOf(mf->getBody0());
        const ProxyRecord* r1 = RecordOf(mf->getBody1());
        if (!r0 || !r1) continue;
        // Two sleeping (or static) sides cannot change: only the pair's presence matters, and
        // without compounds the whole manifold is one collider pair.
        if (r0->single && r1->single && !mf->getBody0()->isActive() && !mf->getBody1()->isActive()) {
            bool touching = false;
            for (int i = 0; i < n && !touching; ++i) {
                const btManifoldPoint& p = mf->getContactPoint(i);
                touching = p.getDistance() <= settings.contactOffset || p.getAppliedImpulse() > 0;
            }
            ColliderState* a = r0->single;
            ColliderState* b = r1->single;
            if (!touching || a == b) continue;
            if (b->seq < a->seq) std::swap(a, b);
            points_.push_back({PairKey(a->seq, b->seq), a, b, btVector3(0, 0, 0), btVector3(0, 1, 0), 0, 0, order++});
            continue;
        }
        for (int i = 0; i < n; ++i) {
            const btManifoldPoint& p = mf->getContactPoint(i);
            // Touching, or a predictive (swept) contact that the solver had to act on.
            if (!(p.getDistance() <= settings.contactOffset || p.getAppliedImpulse() > 0)) continue;
            ColliderState* a = ColliderFor(r0, p.m_index0);
            ColliderState* b = ColliderFor(r1, p.m_index1);
            if (!a || !b || a == b) continue;
            btVector3 normal = p.m_normalWorldOnB;  // from b towards a
            if (b->seq < a->seq) {
                std::swap(a, b);
                normal = -normal;
            }
            points_.push_back({PairKey(a->seq, b->seq), a, b, (p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f,
                               normal, p.getDistance(), p.getAppliedImpulse(), order++});
        }
    }
    std::sort(points_.begin(), points_.end(),
              [](const PointRecord& x, const PointRecord& y) { return x.key != y.key ? x.key < y.key : x.order < y.order; });
    contactsNow_.clear();
    pointStart_.clear();
    for (size_t i = 0; i < points_.size(); ++i) {
        if (i > 0 && points_[i].key == points_[i - 1].key) continue;
        PairRecord pr;
        pr.key = points_[i].key;
        pr.sa = points_[i].a;
        pr.sb = points_[i].b;
        pr.a = Handle<Collider>(pr.sa->component);
        pr.b = Handle<Collider>(pr.sb->component);
        contactsNow_.push_back(pr);
        pointStart_.push_back(i);
    }
    pointStart_.push_back(points_.size());
    DiffPairs(contacts_, contactsNow_, false);
    std::swap(contacts_, contactsNow_);
}

void WorldImpl::CollectTriggers() {
    triggersNow_.clear();
    std::vector<const btCollisionObject*> candidates;
    std::vector<int> indices;
    AabbCollector aabb;
    aabb.out = &candidates;
    for (auto& cp : colliders_) {
        ColliderState& t = *cp;
        if (t.pending || !t.isTrigger || !t.object) continue;
        btVector3 mn, mx;
        t.object->getCollisionShape()->getAabb(t.object->getWorldTransform(), mn, mx);
        candidates.clear();
        broadphase_->aabbTest(mn, mx, aabb);
        for (const btCollisionObject* o : candidates) {
            if (o == t.object.get()) continue;
            const ProxyRecord* r = RecordOf(o);
            if (!r) continue;
            if (r->body && r->body == t.body) continue;  // a body's own colliders
            if (r->collider && r->collider->body && r->collider->body == t.body) continue;
            const bool otherHasBody = r->body || (r->collider && r->collider->body);
            if (!t.body && !otherHasBody) continue;  // trigger events need a body on one side
            if (!(t.proxy.collidesWith & r->layers)) continue;
            indices.clear();
            OverlapCollector cb;
            cb.other = o;
            cb.indices = &indices;
            world_->contactPairTest(t.object.get(), const_cast<btCollisionObject*>(o), cb);
            for (int index : indices) {
                ColliderState* other = ColliderFor(r, index);
                if (!other || other == &t || !LayersCollide(t.layer, other->layer)) continue;
                ColliderState* a = &t;
                ColliderState* b = other;
                if (b->seq < a->seq) std::swap(a, b);
                PairRecord pr;
                pr.key = PairKey(a->seq, b->seq);
                pr.sa = a;
                pr.sb = b;
                pr.a = Handle<Collider>(a->component);
                pr.b = Handle<Collider>(b->component);
                triggersNow_.push_back(pr);
            }
        }
    }
    std::sort(triggersNow_.begin(), triggersNow_.end(), KeyLess);
    triggersNow_.erase(std::unique(triggersNow_.begin(), triggersNow_.end(),
                                   [](const PairRecord& x, const PairRecord& y) { return x.key == y.key; }),
                       triggersNow_.end());
    DiffPairs(triggers_, triggersNow_, true);
    std::swap(triggers_, triggersNow_);
}

void WorldImpl::DiffPairs(std::vector<PairRecord>& previous, std::vector<PairRecord>& current, bool trigger) {
    size_t i = 0, k = 0;
    auto addPoints = [&](PendingEvent& e, size_t pair) {
        e.firstPoint = eventPoints_.size();
        for (size_t p = pointStart_[pair]; p < pointStart_[pair + 1]; ++p) {
            const PointRecord& pr = points_[p];
            ContactPoint cp;
            cp.point = FromBt(pr.point);
            cp.normal = FromBt(pr.normalOnB);
            cp.separation = pr.distance;
            cp.impulse = pr.impulse;
            cp.thisCollider = pr.a->component;
            cp.otherCollider = pr.b->component;
            eventPoints_.push_back(cp);
        }
        e.pointCount = eventPoints_.size() - e.firstPoint;
    };
    auto relative = [&](const PairRecord& pr, size_t pair, bool pre) {
        btVector3 at = trigger ? btVector3(0, 0, 0) : points_[pointStart_[pair]].point;
        return PointVelocity(*pr.sb, at, pre) - PointVelocity(*pr.sa, at, pre);
    };
    while (i < previous.size() || k < current.size()) {
        if (k < current.size() && (i >= previous.size() || current[k].key < previous[i].key)) {
            PendingEvent e{EventKind::Enter, trigger, current[k].a, current[k].b};
            if (!trigger) {
                addPoints(e, k);
                e.relativeVelocityAB = relative(current[k], k, true);
            }
            events_.push_back(e);
            ++k;
        } else if (i < previous.size() && (k >= current.size() || previous[i].key < current[k].key)) {
            PendingEvent e{EventKind::Exit, trigger, previous[i].a, previous[i].b};
            if (!trigger && previous[i].sa && previous[i].sb)
                e.relativeVelocityAB = PointVelocity(*previous[i].sb, btVector3(0, 0, 0), false) -
                                       PointVelocity(*previous[i].sa, btVector3(0, 0, 0), false);
            events_.push_back(e);
            ++i;
        } else {
            if (!(Asleep(current[k].sa) && Asleep(current[k].sb))) {
                PendingEvent e{EventKind::Stay, trigger, current[k].a, current[k].b};
                if (!trigger) {
                    addPoints(e, k);
                    e.relativeVelocityAB = relative(current[k], k, false);
                }
                events_.push_back(e);
            }
            ++i;
            ++k;
        }
    }
}

void WorldImpl::AddRemovalExits(ColliderState& c) {
    auto sweep = [&](std::vector<PairRecord>& pairs, bool trigger) {
        for (auto it = pairs.begin(); it != pairs.end();) {
            if (it->sa == &c || it->sb == &c) {
                PendingEvent e{EventKind::Exit, trigger, it->a, it->b};
                removalExits_.push_back(e);
                it = pairs.erase(it);
            } else {
                ++it;
            }
        }
    };
    sweep(contacts_, false);
    sweep(triggers_, true);
}

void WorldImpl::Deliver() {
    std::vector<BreakEvent> breaks;
    breaks.swap(breaks_);
    for (const BreakEvent& br : breaks) {
        Joint* joint = br.joint.Get();
        if (!joint) continue;
        GameObject* go = joint->gameObject();
        std::vector<Component*> comps;
        for (const auto& c : go->Components()) comps.push_back(c.get());
        for (Component* c : comps)
            if (auto* listener = dynamic_cast<JointBreakListener*>(c); listener && !c->IsDestroyRequested() && c != joint)
                listener->OnJointBreak(br.breakForce);
    }
    std::vector<PendingEvent> exits;
    exits.swap(removalExits_);
    for (size_t i = 0; i < exits.size(); ++i) DeliverEvent(exits[i], SIZE_MAX);
    // Callbacks cannot add events of this step (only removal exits, delivered next step).
    for (size_t i = 0; i < events_.size(); ++i) DeliverEvent(events_[i], i);
    eventPoints_.clear();
    events_.clear();
}

void WorldImpl::DeliverEvent(const PendingEvent& e, size_t) {
    Collider* a = e.a.Get();
    Collider* b = e.b.Get();
    if (!a || !b) return;
    auto bodyOf = [](Collider* c) -> Rigidbody* {
        if (c->state_ && c->state_->body) return c->state_->body->component;
        return FindOwnerBody(*c);
    };
    auto send = [&](Collider* self, Collider* other, bool flip) {
        Rigidbody* selfBody = bodyOf(self);
        GameObject* objects[2] = {self->gameObject(), selfBody ? selfBody->gameObject() : nullptr};
        if (objects[1] == objects[0]) objects[1] = nullptr;
        if (!e.trigger) {
            Rigidbody* otherBody = bodyOf(other);
            collision_.collider = other;
            collision_.rigidbody = otherBody;
            collision_.gameObject = otherBody ? otherBody->gameObject() : other->gameObject();
            collision_.transform = collision_.gameObject->transform();
            collision_.relativeVelocity = flip ? -e.relativeVelocityAB : e.relativeVelocityAB;
            collision_.contacts.clear();
            collision_.impulse = Vector3::Zero();
            for (size_t p = e.firstPoint; p < e.firstPoint + e.pointCount; ++p) {
                ContactPoint cp = eventPoints_[p];
                if (flip) {
                    cp.normal = -cp.normal;
                    std::swap(cp.thisCollider, cp.otherCollider);
                }
                collision_.impulse += cp.normal * cp.impulse;
                collision_.contacts.push_back(cp);
            }
        }
        for (GameObject* go : objects) {
            if (!go || go->IsDestroyRequested() || !go->activeInHierarchy()) continue;
            recipients_.clear();
            for (const auto& c : go->Components()) recipients_.push_back(c.get());
            for (Component* c : recipients_) {
                if (c->IsDestroyRequested()) continue;
                if (e.trigger) {
                    switch (e.kind) {
                        case EventKind::Enter: c->OnTriggerEnter(other); break;
                        case EventKind::Stay: c->OnTriggerStay(other); break;
                        case EventKind::Exit: c->OnTriggerExit(other); break;
                    }
                } else {
                    switch (e.kind) {
                        case EventKind::Enter: c->OnCollisionEnter(collision_); break;
                        case EventKind::Stay: c->OnCollisionStay(collision_); break;
                        case EventKind::Exit: c->OnCollisionExit(collision_); break;
                    }
                }
            }
        }
    };
    send(a, b, false);
    // The first side's callbacks may have destroyed the second; handles tell.
    a = e.a.Get();
    b = e.b.Get();
    if (!a || !b) return;
    send(b, a, true);
}

}  // namespace eng::detail
