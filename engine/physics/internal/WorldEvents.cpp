// Contact and trigger pairs of a step, compared with the last step, and their callbacks.
#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/internal/Collectors.h"
#include "engine/physics/internal/BulletConvert.h"
#include "engine/physics/internal/WorldImpl.h"

namespace eng::detail {
namespace {

// Maps a broadphase record and a child index to a collider. A record with its own collider ignores
// the index; otherwise the body's solids are searched, and a negative or out-of-range index, or a
// body that is not a compound, gives the first solid. Null means there is nothing to report.
ColliderState* ColliderFor(const ProxyRecord* r, int index) {
    if (!r) return nullptr;
    if (r->collider) return r->collider;
    const BodyState* b = r->body;
    if (!b || b->solids.empty()) return nullptr;
    // This relies on the solids standing in the same order as the compound's children.
    if (b->compound && index >= 0 && static_cast<size_t>(index) < b->solids.size())
        return b->solids[static_cast<size_t>(index)];
    return b->solids[0];
}

// DiffPairs walks two lists in this order, so a list has to be sorted by key before it gets there.
bool KeyLess(const PairRecord& x, const PairRecord& y) { return x.key < y.key; }

// Whether `o` lies wholly inside the box of `trigger`, judged by its broadphase box (which holds
// the shape with room to spare): then every one of its children overlaps the trigger, with no
// exact test. A mover standing in a zone is the common case, and there the exact test is at its
// dearest: each part is deep inside the box, so it has to work out a penetration. Fills the
// child indices as the exact test reports them (any index for a shape that is not a compound).
bool WhollyInsideBox(const btCollisionObject& trigger, const btCollisionObject& o, std::vector<int>& indices) {
    const btCollisionShape* shape = trigger.getCollisionShape();
    const btBroadphaseProxy* proxy = o.getBroadphaseHandle();
    if (!shape || shape->getShapeType() != BOX_SHAPE_PROXYTYPE || !proxy) return false;
    // The extents without margin describe a slightly smaller box, which errs towards the exact
    // test.
    const btVector3 half = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithoutMargin();
    const btTransform toBox = trigger.getWorldTransform().inverse();
    const btVector3 centre = toBox((proxy->m_aabbMin + proxy->m_aabbMax) * btScalar(0.5));
    // Multiplying by the absolute basis gives the half size, along the trigger's axes, of a box
    // that encloses the world-aligned one. For a trigger turned 45 degrees about y, half size (1,
    // 1, 1) becomes about (1.41, 1, 1.41).
    const btVector3 extent = toBox.getBasis().absolute() * ((proxy->m_aabbMax - proxy->m_aabbMin) * btScalar(0.5));
    for (int axis = 0; axis < 3; ++axis)
        if (std::fabs(centre[axis]) + extent[axis] >= half[axis]) return false;
    const btCollisionShape* other = o.getCollisionShape();
    // A concave shape goes to the exact test. The refusals all come before the first push, so a
    // false result leaves the indices untouched for OverlappingChildren to fill.
    if (!other || other->isConcave()) return false;
    if (other->isCompound()) {
        const int n = static_cast<const btCompoundShape*>(other)->getNumChildShapes();
        for (int i = 0; i < n; ++i) indices.push_back(i);
    } else {
        // ColliderFor turns -1 into the record's own collider or the body's first solid.
        indices.push_back(-1);
    }
    return true;
}

// A collider with no body counts as asleep, so a pair of a static zone and a sleeping body is
// asleep as a whole.
bool Asleep(const ColliderState* c) { return !c->body || !c->body->body || !c->body->body->isActive(); }

}  // namespace

// Puts the first number in the high half and the second in the low half, so 2 and 5 give
// 0x0000000200000005. Callers pass the lower seq first, which gives a pair one key whichever side
// found it. The mask stops high bits of b from spilling into a's half; keys stay distinct as long
// as the numbers fit in 32 bits.
static uint64_t PairKey(int64_t a, int64_t b) { return (static_cast<uint64_t>(a) << 32) | static_cast<uint64_t>(b & 0xFFFFFFFF); }

// Velocity of the collider's body at a world point, either from the values saved before the step
// or from the body as it is now. A collider without a body stands still.
Vector3 WorldImpl::PointVelocity(const ColliderState& c, const btVector3& point, bool preStep) const {
    const BodyState* b = c.body;
    if (!b || !b->body) return Vector3::Zero();
    if (preStep) {
        if (!AwakeAtStart(b->body.get())) return Vector3::Zero();  // it slept: it stood still
        // Linear velocity plus spin times the arm from the saved centre of mass: a spin of (0, 0,
        // 2) at arm (1, 0, 0) adds (0, 2, 0).
        return FromBt(b->preLinear + b->preAngular.cross(point - b->preCom));
    }
    return FromBt(b->body->getVelocityInLocalPoint(point - b->body->getCenterOfMassPosition()));
}


// Reads the manifolds into points_ and runs_, sorts the runs by pair, folds them into one
// PairRecord per pair, merges in the still pairs carried from the last pass, and has DiffPairs
// turn the changes into events. The points and runs must stay in place until DiffPairs has copied
// what it needs.
void WorldImpl::CollectContacts() {
    points_.clear();
    runs_.clear();
    // Contacts between two still objects are those of the last pass, unless something that could
    // remove their manifolds happened in between; then they are read again.
    const bool carry = stillContactsValid_;
    // Asleep (or static) both before and after the step: the step did not touch its contacts.
    const bool noneFellAsleep = noneFellAsleep_;
    auto still = [noneFellAsleep](const btCollisionObject* o) {
        // An object that is inactive now must have been inactive at the start if none fell asleep,
        // so the lookup is skipped in that case.
        return !o->isActive() && (noneFellAsleep || !AwakeAtStart(o));
    };
    uint32_t order = 0;
    const int manifolds = dispatcher_->getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        btPersistentManifold* mf = dispatcher_->getManifoldByIndexInternal(m);
        const int n = mf->getNumContacts();
        if (n == 0) continue;
        const btCollisionObject* o0 = mf->getBody0();
        const btCollisionObject* o1 = mf->getBody1();
        const bool asleep = !o0->isActive() && !o1->isActive();
        const bool bothStill = asleep && still(o0) && still(o1);
        // These pairs are not lost: the merge below takes them from contacts_ instead.
        if (bothStill && carry) continue;
        const ProxyRecord* r0 = RecordOf(o0);
        const ProxyRecord* r1 = RecordOf(o1);
        if (!r0 || !r1) continue;
        if (bothStill) {
            // No Stay is sent and an Enter cannot be new, so only the pair's presence matters;
            // without compounds the whole manifold is one collider pair.
            if (r0->single && r1->single) {
                bool touching = false;
                for (int i = 0; i < n && !touching; ++i) {
                    const btManifoldPoint& p = mf->getContactPoint(i);
                    // One touching point settles it, so the loop ends early.
                    touching = p.getDistance() <= settings.contactOffset || p.getAppliedImpulse() > 0;
                }
                if (!touching || r0->single == r1->single) continue;
                const bool flip = r1->singleSeq < r0->singleSeq;
                ColliderState* a = flip ? r1->single : r0->single;
                ColliderState* b = flip ? r0->single : r1->single;
                // The run has no points, so the pair's event would carry none either. Its zero
                // count also keeps the point loop below from extending it.
                runs_.push_back({PairKey(a->seq, b->seq), order++, static_cast<uint32_t>(points_.size()), 0, a, b,
                                 flip ? o1 : o0, flip ? o0 : o1, true});
                continue;
            }
        }
        // Without compounds every point belongs to the same pair.
        const bool singles = r0->single && r1->single;
        if (singles && r0->single == r1->single) continue;
        // Pairs are stored with the lower seq first. For singles the order and key are the same at
        // every point, so they are worked out once per manifold.
        const bool singlesFlip = singles && r1->singleSeq < r0->singleSeq;
        const uint64_t singlesKey = !singles         ? 0
                                    : singlesFlip ? PairKey(r1->singleSeq, r0->singleSeq)
                                                  : PairKey(r0->singleSeq, r1->singleSeq);
        for (int i = 0; i < n; ++i) {
            const btManifoldPoint& p = mf->getContactPoint(i);
            // Touching, or a predictive (swept) contact that the solver had to act on.
            if (!(p.getDistance() <= settings.contactOffset || p.getAppliedImpulse() > 0)) continue;
            ColliderState* a = singles ? r0->single : ColliderFor(r0, p.m_index0);
            ColliderState* b = singles ? r1->single : ColliderFor(r1, p.m_index1);
            if (!a || !b || a == b) continue;
            const btCollisionObject* oa = o0;
            const btCollisionObject* ob = o1;
            btVector3 normal = p.m_normalWorldOnB;  // from b towards a
            // Swapping the colliders must also swap the objects and turn the normal, so that it
            // still runs from the second towards the first. With seq 7 and 3, the collider with 3
            // becomes a.
            if (singles ? singlesFlip : b->seq < a->seq) {
                std::swap(a, b);
                std::swap(oa, ob);
                normal = -normal;
            }
            const uint64_t key = singles ? singlesKey : PairKey(a->seq, b->seq);
            const auto at = static_cast<uint32_t>(points_.size());
            // Points of one pair come in a row; a run keeps them together through the sort.
            ContactRun* last = runs_.empty() ? nullptr : &runs_.back();
            // A compound's points can alternate between colliders: keys K, K, L, K make three runs
            // of 2, 1 and 1 points, and the sort then brings the two K runs together.
            if (last && last->key == key && last->pointCount > 0 && last->firstPoint + last->pointCount == at)
                ++last->pointCount;
            else
                runs_.push_back({key, order++, at, 1, a, b, oa, ob, asleep});
            points_.push_back({(p.getPositionWorldOnA() + p.getPositionWorldOnB()) * 0.5f, normal, p.getDistance(),
                               p.getAppliedImpulse()});
        }
    }
    // The order number breaks ties because std::sort is not stable; without it the first point of
    // a pair, where its relative velocity is taken, could vary.
    std::sort(runs_.begin(), runs_.end(),
              [](const ContactRun& x, const ContactRun& y) { return x.key != y.key ? x.key < y.key : x.order < y.order; });
    // With nothing to carry, the pairs are written straight into contactsNow_ and the merge is
    // skipped.
    std::vector<PairRecord>& fresh = carry ? freshContacts_ : contactsNow_;
    fresh.clear();
    for (size_t i = 0; i < runs_.size(); ++i) {
        const ContactRun& r = runs_[i];
        if (i > 0 && r.key == runs_[i - 1].key) {
            // Runs with equal keys are neighbours after the sort, so firstRun and runCount
            // describe all of them.
            ++fresh.back().runCount;
            continue;
        }
        PairRecord pr;
        pr.key = r.key;
        pr.sa = r.a;
        pr.sb = r.b;
        pr.a = r.a->handle;
        pr.b = r.b->handle;
        pr.asleep = r.asleep;
        pr.firstRun = i;
        pr.runCount = 1;
        pr.oa = r.oa;
        pr.ob = r.ob;
        fresh.push_back(pr);
    }
    if (carry) {
        // The last pass's still pairs and this pass's others, in key order (no key is in both:
        // a pair is still or not).
        contactsNow_.clear();
        size_t k = 0;
        for (const PairRecord& old : contacts_) {
            // A pair with a side that is no longer still was read again from its manifold above,
            // so the old record is dropped. The test reads the stored object pointers, so they
            // must still be valid here.
            if (!still(old.oa) || !still(old.ob)) continue;
            while (k < fresh.size() && fresh[k].key < old.key) contactsNow_.push_back(fresh[k++]);
            // Both lists are sorted, so old keys 3 and 8 with fresh keys 5 and 9 come out as 3, 5,
            // 8, 9.
            PairRecord& kept = contactsNow_.emplace_back(old);
            kept.asleep = true;
            // The record's run indices belong to the last pass, whose runs_ has been cleared, so
            // the count must be zero before anything walks them.
            kept.runCount = 0;
        }
        while (k < fresh.size()) contactsNow_.push_back(fresh[k++]);
    }
    stillContactsValid_ = true;
    // The comparison has to come before the swap. Afterwards contacts_ holds this pass, and the
    // old list's storage is reused as scratch next time.
    DiffPairs(contacts_, contactsNow_, false);
    std::swap(contacts_, contactsNow_);
}

// Finds the colliders overlapping each trigger: broadphase candidates first, then cheap
// rejections, then the overlap test per child. The resulting pairs are sorted, made unique and
// compared with the last pass.
void WorldImpl::CollectTriggers() {
    triggersNow_.clear();
    std::vector<const btCollisionObject*> candidates;
    std::vector<int> indices;
    AabbCollector aabb;
    aabb.out = &candidates;
    // The list of triggers is kept between steps and rebuilt only when marked dirty, which saves
    // walking all the colliders.
    if (triggerListDirty_) {
        triggerListDirty_ = false;
        triggerColliders_.clear();
        for (auto& cp : colliders_)
            if (!cp->pending && cp->isTrigger && cp->object) triggerColliders_.push_back(cp.get());
    }
    for (ColliderState* tp : triggerColliders_) {
        ColliderState& t = *tp;
        if (t.pending || !t.isTrigger || !t.object) continue;
        btVector3 mn, mx;
        t.object->getCollisionShape()->getAabb(t.object->getWorldTransform(), mn, mx);
        // The collector appends to this vector, so it is emptied before each query.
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
            // This tests the layers of the whole object, before any exact work. The layer of the
            // collider itself is tested again below, once the child is known.
            if (!(t.proxy.collidesWith & r->layers)) continue;
            indices.clear();
            // The exact test runs only if the quick one could not decide.
            if (!WhollyInsideBox(*t.object, *o, indices)) OverlappingChildren(*world_, *t.object, *o, indices);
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
                pr.a = a->handle;
                pr.b = b->handle;
                // With both sides asleep the pair stays listed, so it gets no Exit, but DiffPairs
                // sends no Stay for it.
                pr.asleep = Asleep(a) && Asleep(b);
                triggersNow_.push_back(pr);
            }
        }
    }
    std::sort(triggersNow_.begin(), triggersNow_.end(), KeyLess);
    // One pair can turn up more than once, for instance when two triggers find each other.
    // DiffPairs needs each key once, or a repeat would look like a new Enter.
    triggersNow_.erase(std::unique(triggersNow_.begin(), triggersNow_.end(),
                                   [](const PairRecord& x, const PairRecord& y) { return x.key == y.key; }),
                       triggersNow_.end());
    DiffPairs(triggers_, triggersNow_, true);
    std::swap(triggers_, triggersNow_);
}

// Walks two lists side by side, both sorted by key and free of duplicates. A key found only in
// current is an Enter, only in previous an Exit, and in both a Stay. Previous 2, 5 against current
// 5, 9 gives Exit 2, Stay 5, Enter 9.
void WorldImpl::DiffPairs(std::vector<PairRecord>& previous, std::vector<PairRecord>& current, bool trigger) {
    size_t i = 0, k = 0;
    auto addPoints = [&](PendingEvent& e, const PairRecord& pair) {
        // Events hold an index and a count rather than pointers, because eventPoints_ may
        // reallocate as it grows.
        e.firstPoint = eventPoints_.size();
        for (size_t r = pair.firstRun; r < pair.firstRun + pair.runCount; ++r) {
            const ContactRun& run = runs_[r];
            for (uint32_t p = run.firstPoint; p < run.firstPoint + run.pointCount; ++p) {
                const PointRecord& pr = points_[p];
                ContactPoint cp;
                cp.point = FromBt(pr.point);
                cp.normal = FromBt(pr.normalOnB);
                cp.separation = pr.distance;
                cp.impulse = pr.impulse;
                // Points are stored as the first collider sees them; DeliverEvent turns them round
                // for the second.
                cp.thisCollider = pair.sa->component;
                cp.otherCollider = pair.sb->component;
                eventPoints_.push_back(cp);
            }
        }
        e.pointCount = eventPoints_.size() - e.firstPoint;
    };
    // The velocity at the pair's first point (the origin for triggers and point-less pairs).
    auto relative = [&](const PairRecord& pr, bool pre) {
        btVector3 at(0, 0, 0);
        if (!trigger) {
            for (size_t r = pr.firstRun; r < pr.firstRun + pr.runCount; ++r)
                if (runs_[r].pointCount > 0) {
                    at = points_[runs_[r].firstPoint].point;
                    break;
                }
        }
        // The second side's velocity minus the first's. A first body falling at 5 onto a static
        // floor gives 5 upwards.
        return PointVelocity(*pr.sb, at, pre) - PointVelocity(*pr.sa, at, pre);
    };
    while (i < previous.size() || k < current.size()) {
        if (k < current.size() && (i >= previous.size() || current[k].key < previous[i].key)) {
            PendingEvent e{EventKind::Enter, trigger, current[k].a, current[k].b};
            if (!trigger) {
                addPoints(e, current[k]);
                // An Enter uses the velocities from before the step, since the solver has already
                // changed the current ones in answering the impact.
                e.relativeVelocityAB = relative(current[k], true);
            }
            events_.push_back(e);
            ++k;
        } else if (i < previous.size() && (k >= current.size() || previous[i].key < current[k].key)) {
            PendingEvent e{EventKind::Exit, trigger, previous[i].a, previous[i].b};
            // An ended pair has no points left, so its velocity is taken at the origin, from the
            // bodies as they are now.
            if (!trigger && previous[i].sa && previous[i].sb)
                e.relativeVelocityAB = PointVelocity(*previous[i].sb, btVector3(0, 0, 0), false) -
                                       PointVelocity(*previous[i].sa, btVector3(0, 0, 0), false);
            events_.push_back(e);
            ++i;
        } else {
            if (!current[k].asleep) {
                PendingEvent e{EventKind::Stay, trigger, current[k].a, current[k].b};
                if (!trigger) {
                    addPoints(e, current[k]);
                    e.relativeVelocityAB = relative(current[k], false);
                }
                events_.push_back(e);
            }
            ++i;
            ++k;
        }
    }
}

// Takes a collider out of both pair lists and queues an Exit for each pair it was in. The lists
// hold raw state pointers that later passes read, so this must run while the state still exists;
// the queued events carry just the handles. Erasing keeps the remaining pairs in key order.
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

// Sends joint breaks first, then exits left by removed colliders, then the events of this step.
void WorldImpl::Deliver() {
    std::vector<BreakEvent> breaks;
    // The queue is moved to a local first, so anything a callback adds goes to the emptied member
    // and not to the list being walked.
    breaks.swap(breaks_);
    for (const BreakEvent& br : breaks) {
        Joint* joint = br.joint.Get();
        if (!joint) continue;
        GameObject* go = joint->gameObject();
        std::vector<Component*> comps;
        // The pointers are copied because a callback may add components and so change the list
        // under the loop. A component already marked for destruction is passed over.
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
    // The events index into eventPoints_, so the points can be dropped only after the last
    // delivery.
    eventPoints_.clear();
    events_.clear();
}

// Resolves both handles and tells each side about the other, the first side first. If either
// collider is gone, neither side hears of the event.
void WorldImpl::DeliverEvent(const PendingEvent& e, size_t) {
    Collider* a = e.a.Get();
    Collider* b = e.b.Get();
    if (!a || !b) return;
    // A built collider knows its body (none for a static one); only one being rebuilt looks it up.
    auto bodyOf = [](Collider* c) -> Rigidbody* {
        if (c->state_ && !c->state_->pending) return c->state_->body ? c->state_->body->component : nullptr;
        return FindOwnerBody(*c);
    };
    auto send = [&](Collider* self, Collider* other, bool flip) {
        Rigidbody* selfBody = bodyOf(self);
        // The collider's object and its body's object both hear of the event. When they are the
        // same object the second entry is cleared, so its components are not called twice.
        GameObject* objects[2] = {self->gameObject(), selfBody ? selfBody->gameObject() : nullptr};
        if (objects[1] == objects[0]) objects[1] = nullptr;
        if (!e.trigger) {
            Rigidbody* otherBody = bodyOf(other);
            collision_.collider = other;
            collision_.rigidbody = otherBody;
            // The other side is presented as its body's object if it has one, otherwise as the
            // collider's own.
            collision_.gameObject = otherBody ? otherBody->gameObject() : other->gameObject();
            collision_.transform = collision_.gameObject->transform();
            // The receiver gets the other side's velocity minus its own, which for the second side
            // is the stored value negated.
            collision_.relativeVelocity = flip ? -e.relativeVelocityAB : e.relativeVelocityAB;
            collision_.contacts.clear();
            collision_.impulse = Vector3::Zero();
            for (size_t p = e.firstPoint; p < e.firstPoint + e.pointCount; ++p) {
                // Works on a copy, because both sides read the same stored points and the turn
                // must not carry over.
                ContactPoint cp = eventPoints_[p];
                if (flip) {
                    cp.normal = -cp.normal;
                    std::swap(cp.thisCollider, cp.otherCollider);
                }
                // The normal points towards the receiver by now, so the sum is the push it
                // received: upward contacts of 2 and 3 give 5 upwards.
                collision_.impulse += cp.normal * cp.impulse;
                collision_.contacts.push_back(cp);
            }
        }
        for (GameObject* go : objects) {
            // Tested again for each object, since a callback on the first may have destroyed or
            // deactivated the second.
            if (!go || go->IsDestroyRequested() || !go->activeInHierarchy()) continue;
            recipients_.clear();
            // A snapshot, so callbacks may change the component list; the check in the loop skips
            // those marked for destruction meanwhile.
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
    // The true flag turns the velocity, normals and collider roles round to the second side's
    // view.
    send(b, a, true);
}

}  // namespace eng::detail
