/*
 * Sorts the level's trigger volumes and two-pose systems into role lists by how they are wired,
 * then answers questions by testing the live state of the entries. Scan must run first, since the
 * list-based queries find nothing before it. It reads roles from the enter and exit calls of
 * volumes, and from the volumes under the assets of looping systems. The ferry helpers instead
 * take a Switch, measure the deck where it is now and shift the result to the stop asked about.
 * Most distances are taken on the ground plane.
 */
#include "game/bot/WorldSense.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/bot/NavGrid.h"
#include "game/world/DynamicInteractionSystem.h"
#include "game/world/UniversalTriggerActivation.h"

namespace game {

using eng::Vector3;
using game::DynamicInteractionSystem;
using game::UniversalTriggerActivation;

namespace {
// Returns the first system that a call named `operation` reaches. A call whose target is gone or
// carries no such system is passed over and the search goes on, so null means that no call of that
// name leads to a live system.
DynamicInteractionSystem* Called(const eng::UiEventList& list, std::string_view operation) {
    for (const eng::UiEventCall& c : list.calls)
        if (c.operation == operation)
            if (eng::GameObject* g = c.target.Get())
                if (auto* d = g->GetComponent<DynamicInteractionSystem>()) return d;
    return nullptr;
}

Vector3 Flat(Vector3 v) { return {v.x, 0.0f, v.z}; }

/// Distance from `p` to the segment a-b, on the ground plane.
float FlatDistanceToSegment(Vector3 p, Vector3 a, Vector3 b) {
    p = Flat(p);
    a = Flat(a);
    b = Flat(b);
    const Vector3 ab = b - a;
    const float len2 = ab.SqrMagnitude();
    // The projection is clamped to the segment's ends. With a at (0, 0), b at (4, 0) and p at (7,
    // 4) in x and z, t is 28 / 16 = 1.75, cut to 1, and the distance is the 5 m to b. A segment of
    // nearly no length keeps t at 0 and measures to a, which avoids dividing by zero.
    float t = len2 > 1e-6f ? Vector3::Dot(p - a, ab) / len2 : 0.0f;
    t = std::fmax(0.0f, std::fmin(1.0f, t));
    return (p - (a + ab * t)).Magnitude();
}
}  // namespace

// The cast is unchecked, so the id must come from a UniversalTriggerActivation, as the `volume` of
// a Switch does. Callers test for null because the object may have gone since the scan.
UniversalTriggerActivation* WorldSense::Volume(eng::ObjectId id) {
    return static_cast<UniversalTriggerActivation*>(eng::Object::Resolve(id));
}

DynamicInteractionSystem* WorldSense::System(eng::ObjectId id) {
    return static_cast<DynamicInteractionSystem*>(eng::Object::Resolve(id));
}

// Uses the first trigger collider and falls back to the object's own position when there is none.
// A volume that no longer resolves gives a default vector, not an error.
Vector3 WorldSense::Centre(eng::ObjectId volume) {
    UniversalTriggerActivation* v = Volume(volume);
    if (!v) return {};
    for (eng::Collider* c : v->gameObject()->GetComponents<eng::Collider>())
        if (c->isTrigger) return c->bounds().center;
    return v->transform()->position();
}

std::vector<Vector3> WorldSense::WalkInPoints(eng::ObjectId volume) {
    UniversalTriggerActivation* v = Volume(volume);
    if (!v) return {};
    for (eng::Collider* c : v->gameObject()->GetComponents<eng::Collider>()) {
        if (!c->isTrigger) continue;
        const eng::Bounds b = c->bounds();
        const Vector3 m = b.center, e = b.extents;
        // Half sizes less a 0.35 m margin: an extent of 1.0 puts the side points 0.65 m from the
        // centre. A volume narrower than the margin gets 0, so its side points coincide with the
        // centre instead of landing outside.
        const float inX = std::fmax(0.0f, e.x - 0.35f), inZ = std::fmax(0.0f, e.z - 0.35f);
        return {m, m + Vector3(inX, 0, 0), m - Vector3(inX, 0, 0), m + Vector3(0, 0, inZ), m - Vector3(0, 0, inZ)};
    }
    return {v->transform()->position()};
}

void WorldSense::Scan() {
    keys_.clear();
    openers_.clear();
    plates_.clear();
    hazards_.clear();
    ferries_.clear();
    doors_.clear();
    for (UniversalTriggerActivation* v : eng::FindObjectsOfType<UniversalTriggerActivation>()) {
        if (DynamicInteractionSystem* d = Called(v->m_Enter, "KeyCollected")) keys_.push_back({v->Id(), d->Id()});
        // Looping systems are left out because they move by themselves and are sorted as hazards
        // or ferries below.
        if (DynamicInteractionSystem* d = Called(v->m_Enter, "Activate"); d && !d->LoopOnActivation) {
            // Only an exit call that reaches the same system makes a plate. If the exit shuts some
            // other system, the volume is still an opener, as leaving it does not close what it
            // opened.
            if (Called(v->m_Exit, "DeActivate") == d)
                plates_.push_back({v->Id(), d->Id()});
            else
                openers_.push_back({v->Id(), d->Id()});
        }
    }
    for (DynamicInteractionSystem* d : eng::FindObjectsOfType<DynamicInteractionSystem>()) {
        if (!d->LoopOnActivation) {
            doors_.push_back(d->Id());
            continue;
        }
        eng::GameObject* asset = d->Asset.Get();
        if (!asset) continue;
        // One system can add several entries, one for each matching volume under its asset. A stun
        // volume is a hazard whatever the movement type, while a ride volume counts only if the
        // system moves its object.
        for (auto* v : asset->GetComponentsInChildren<UniversalTriggerActivation>(true))
            if (v->TriggerPlayer && v->PlayerEffects == game::playerEffects::stunPlayer)
                hazards_.push_back({v->Id(), d->Id()});
            else if (v->TriggerPlayer && v->PlayerEffects == game::playerEffects::ChildPlayerToObject &&
                     d->assetMovementType == game::assetMovementType_::moveObject)
                ferries_.push_back({v->Id(), d->Id()});
    }
}

std::vector<WorldSense::Switch> WorldSense::Keys() const {
    std::vector<Switch> out;
    for (const Switch& s : keys_) {
        DynamicInteractionSystem* d = System(s.system);
        if (Volume(s.volume) && d && d->IsLocked()) out.push_back(s);
    }
    return out;
}

std::vector<WorldSense::Switch> WorldSense::Openers() const {
    std::vector<Switch> out;
    for (const Switch& s : openers_) {
        DynamicInteractionSystem* d = System(s.system);
        // Systems that are still locked or that use a key are excluded, because walking into the
        // volume is not enough to open them.
        if (Volume(s.volume) && d && !d->IsLocked() && !d->UseKey && !d->Activated) out.push_back(s);
    }
    return out;
}

std::vector<WorldSense::Switch> WorldSense::ShutPlates() const {
    std::vector<Switch> out;
    for (const Switch& s : plates_) {
        DynamicInteractionSystem* d = System(s.system);
        if (Volume(s.volume) && d && !d->Activated) out.push_back(s);
    }
    return out;
}

std::vector<WorldSense::Switch> WorldSense::PlatesNeedingWeight(Vector3 mover) const {
    std::vector<Switch> out;
    for (const Switch& s : plates_) {
        DynamicInteractionSystem* d = System(s.system);
        UniversalTriggerActivation* v = Volume(s.volume);
        if (!v || !d) continue;
        // A shut gate needs a weight wherever the mover is, so the plate is listed without looking
        // at what lies on it.
        if (!d->Activated) {
            out.push_back(s);
            continue;
        }
        auto* col = v->GetComponent<eng::Collider>();
        if (!col) continue;
        const eng::Bounds b = col->bounds();
        const bool moverOn = mover.x >= b.Min().x && mover.x <= b.Max().x && mover.z >= b.Min().z && mover.z <= b.Max().z;
        // The gate is open and the mover is elsewhere, so something else is holding it and no
        // weight is needed.
        if (!moverOn) continue;
        // Open while the mover stands on it: only a prop or a weight lying there keeps it so.
        bool weighed = false;
        for (const char* tag : {"Prop", "CanBeGrabbed"})
            for (eng::GameObject* g : eng::GameObject::FindGameObjectsWithTag(tag))
                if (b.Contains(g->transform()->position())) weighed = true;
        if (!weighed) out.push_back(s);
    }
    return out;
}

bool WorldSense::HazardInTheWay(Vector3 from, Vector3 to, float pace) const {
    for (const Switch& h : hazards_) {
        DynamicInteractionSystem* d = System(h.system);
        UniversalTriggerActivation* v = Volume(h.volume);
        if (!d || !v || !d->Looping) continue;
        // The hazard's stroke: everywhere its stun volume passes between its two poses.
        const Vector3 a = d->GoalPosition(true), b = d->GoalPosition(false);
        const float reach = 1.3f;
        // Only the two end poses are measured against the path, each with the 1.3 m reach, not the
        // points between them.
        const bool onTheWay = FlatDistanceToSegment(a, from, to) < reach || FlatDistanceToSegment(b, from, to) < reach;
        if (!onTheWay) continue;
        // Already under it: better to walk on out than to stop there.
        if ((Flat(from) - Flat(a)).Magnitude() < 1.0f) continue;
        // Safe only while it rests at its high end with time to spare before it comes down:
        // time to walk up to it and out of its reach on the far side.
        const float crossing = ((Flat(from) - Flat(a)).Magnitude() + reach) / pace;
        const bool highIsActivated = a.y > b.y;
        const bool restingHigh = d->AtGoal() && d->Activated == highIsActivated;
        // Rest time left before the next stroke. At a pace of 2 m/s and 2.7 m from the hazard,
        // crossing takes (2.7 + 1.3) / 2 = 2 s. A LoopDelay of 3 with count at 0.5 leaves 2.5 s
        // and lets the mover go; with count at 1.5 only 1.5 s are left and the way is reported
        // blocked.
        const float left = d->LoopDelay - d->count;
        if (!(restingHigh && left >= crossing)) return true;
    }
    return false;
}

std::optional<WorldSense::Deck> WorldSense::DeckOf(const Switch& ferry) {
    DynamicInteractionSystem* d = System(ferry.system);
    eng::GameObject* asset = d ? d->Asset.Get() : nullptr;
    if (!asset) return std::nullopt;
    // The deck is the asset's own solid collider (railings and the ride volume are not).
    for (eng::Collider* c : asset->GetComponents<eng::Collider>())
        if (!c->isTrigger) {
            Deck deck;
            deck.box = c->bounds();
            deck.top = deck.box.Max().y;
            return deck;
        }
    return std::nullopt;
}

float WorldSense::DeckTopAt(const Switch& ferry, bool activatedStop) {
    DynamicInteractionSystem* d = System(ferry.system);
    std::optional<Deck> deck = DeckOf(ferry);
    if (!d || !deck) return 0.0f;
    // The floor's height over the asset's origin stays the same as the deck moves, so it can be
    // measured now and added to the stop's height. With the top at 2.2, the origin at 2.0 and a
    // stop at 5.0, the result is 5.2.
    const float above = deck->top - d->Asset.Get()->transform()->position().y;
    return d->GoalPosition(activatedStop).y + above;
}

namespace {
/// Whether the flat segment a-b crosses the flat box [lo, hi] (a slab test on x and z).
bool CrossesFlat(Vector3 a, Vector3 b, Vector3 lo, Vector3 hi) {
    // t0 and t1 bound the part of the segment inside the slabs handled so far. From (0, 0) to
    // (2.2, 0), a rail spanning x 1.4 to 1.5 and z -1 to 1 leaves about 0.64 to 0.68, which is a
    // crossing. The box is missed once t0 passes t1.
    float t0 = 0.0f, t1 = 1.0f;
    const float from[2] = {a.x, a.z}, to[2] = {b.x, b.z}, mn[2] = {lo.x, lo.z}, mx[2] = {hi.x, hi.z};
    for (int i = 0; i < 2; ++i) {
        const float d = to[i] - from[i];
        if (std::fabs(d) < 1e-6f) {
            if (from[i] < mn[i] || from[i] > mx[i]) return false;
            continue;
        }
        float ta = (mn[i] - from[i]) / d, tb = (mx[i] - from[i]) / d;
        if (ta > tb) std::swap(ta, tb);
        t0 = std::fmax(t0, ta);
        t1 = std::fmin(t1, tb);
        if (t0 > t1) return false;
    }
    return true;
}
}  // namespace

std::optional<Vector3> WorldSense::Landing(const Switch& ferry, bool activatedStop, Vector3 towards, const NavGrid& grid) {
    DynamicInteractionSystem* d = System(ferry.system);
    std::optional<Deck> deck = DeckOf(ferry);
    if (!d || !deck) return std::nullopt;
    eng::GameObject* asset = d->Asset.Get();
    // Everything of the deck, moved to the stop.
    const Vector3 shift = d->GoalPosition(activatedStop) - asset->transform()->position();
    const Vector3 centre = deck->box.center + shift;
    const float top = deck->top + shift.y;
    const Vector3 e = deck->box.extents;
    std::vector<eng::Bounds> rails;
    // The deck's own railings: colliders of the deck's body (not of a mover riding on it).
    eng::Rigidbody* body = asset->GetComponent<eng::Rigidbody>();
    // Rails are shifted like the deck, so they are tested where they will be at the stop. The
    // asset's own colliders are skipped, since the deck would otherwise block each path from its
    // own centre.
    for (eng::Collider* c : asset->GetComponentsInChildren<eng::Collider>())
        if (!c->isTrigger && c->gameObject() != asset && c->attachedRigidbody() == body) {
            eng::Bounds b = c->bounds();
            b.center = b.center + shift;
            rails.push_back(b);
        }
    std::optional<Vector3> best;
    float bestWalk = 1e30f;
    // Candidates lie 0.7 m beyond the middle of each side; an extent of 1.5 puts them 2.2 m from
    // the centre.
    const Vector3 sides[4] = {{e.x + 0.7f, 0, 0}, {-(e.x + 0.7f), 0, 0}, {0, 0, e.z + 0.7f}, {0, 0, -(e.z + 0.7f)}};
    for (const Vector3& side : sides) {
        const Vector3 at{centre.x + side.x, top, centre.z + side.z};
        const Vector3 probe = at + Vector3(0, 0.3f, 0);
        std::optional<float> floor = grid.FloorUnder(probe);
        // The probe starts 0.3 m above deck height to find the floor beneath it, and a step of up
        // to 0.35 m up or down is accepted.
        if (!floor || std::fabs(*floor - top) > 0.35f || !grid.IsFree(probe)) continue;
        bool closed = false;
        for (const eng::Bounds& r : rails)
            if (CrossesFlat(centre, at, r.Min(), r.Max())) closed = true;
        if (closed) continue;
        std::optional<float> walk = grid.PathLength(probe, towards);
        // A side with no path to `towards` scores around 1e20, behind real walks but still under
        // the initial 1e30, so it can be chosen when no side has a path.
        const float w = walk ? *walk : 1e20f + (Flat(at) - Flat(towards)).Magnitude();
        if (w < bestWalk) {
            bestWalk = w;
            best = at;
        }
    }
    return best;
}

bool WorldSense::RestingAt(const Switch& ferry, bool activatedStop, float seconds) {
    DynamicInteractionSystem* d = System(ferry.system);
    if (!d || d->Activated != activatedStop || !d->AtGoal()) return false;
    // A system that does not loop never leaves by its own timer, so any `seconds` will do. A
    // looping one with LoopDelay 4 and count 1.5 has 2.5 s left.
    return !d->Looping || d->LoopDelay - d->count >= seconds;
}

// One character per door in scan order: open, shut, open gives "101". A door that no longer
// resolves adds nothing, so its removal changes the key too. Only moving and scaling doors can
// hold the key back; other types count by their flag at once.
std::optional<std::string> WorldSense::LayoutKey() const {
    std::string key;
    for (eng::ObjectId id : doors_) {
        DynamicInteractionSystem* d = System(id);
        if (!d) continue;
        if (d->assetMovementType == game::assetMovementType_::moveObject ||
            d->assetMovementType == game::assetMovementType_::scaleObject)
            if (!d->AtGoal()) return std::nullopt;
        key += d->Activated ? '1' : '0';
    }
    return key;
}

}  // namespace game
