/*
 * Draws every active collider as a wire box and every contact point as a cross with its normal,
 * using the debug line drawer. Both kinds of box are reduced to eight corners in the same bit
 * order, so one routine can draw either. Nothing is gathered while debug drawing is off, which
 * keeps the overlay free of scene searches in normal play.
 */
#include "app/PhysicsOverlay.h"

#include <array>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Bounds.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/DebugDraw.h"

namespace app {

namespace {

using eng::Vector3;

/// The 12 edges of a box given by its 8 corners (bit 0: x, bit 1: y, bit 2: z).
void DrawBox(const std::array<Vector3, 8>& c, eng::Color color) {
    // Going only from a clear bit to a set one draws each edge once: corner 1 joins 3 and 5, but
    // not 0, which has already drawn that edge.
    for (int i = 0; i < 8; ++i)
        for (int axis = 1; axis < 8; axis <<= 1)
            if (!(i & axis))
                eng::DebugDraw::DrawLine(c[static_cast<size_t>(i)], c[static_cast<size_t>(i | axis)], color);
}

std::array<Vector3, 8> Corners(const eng::Transform& t, Vector3 center, Vector3 half) {
    std::array<Vector3, 8> c;
    for (int i = 0; i < 8; ++i) {
        // Corners are offset in local space and transformed afterwards, so the box turns and
        // scales with its object. For half sizes (1, 2, 3) around the origin, index 5 gives (1,
        // -2, 3).
        const Vector3 local(center.x + ((i & 1) ? half.x : -half.x), center.y + ((i & 2) ? half.y : -half.y),
                            center.z + ((i & 4) ? half.z : -half.z));
        c[static_cast<size_t>(i)] = t.TransformPoint(local);
    }
    return c;
}

std::array<Vector3, 8> Corners(const eng::Bounds& b) {
    std::array<Vector3, 8> c;
    const Vector3 lo = b.Min(), hi = b.Max();
    for (int i = 0; i < 8; ++i)
        c[static_cast<size_t>(i)] = Vector3((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
    return c;
}

}  // namespace

void PhysicsOverlay::Render() {
    if (!eng::DebugDraw::enabled()) return;
    const eng::Color trigger(0.2f, 1.0f, 0.35f, 1.0f), body(1.0f, 0.6f, 0.15f, 1.0f), fixed(0.7f, 0.72f, 0.78f, 1.0f);
    for (eng::Collider* col : eng::FindObjectsOfType<eng::Collider>()) {
        if (!col->IsActiveAndEnabled()) continue;
        // The trigger test comes first, so a trigger on a rigidbody still shows as a trigger.
        const eng::Color color = col->isTrigger ? trigger : (col->attachedRigidbody() ? body : fixed);
        if (const auto* box = dynamic_cast<const eng::BoxCollider*>(col))
            DrawBox(Corners(*col->transform(), box->center, box->size * 0.5f), color);
        else
            DrawBox(Corners(col->bounds()), color);
    }
    // Contacts: a small cross at each touching point and its normal, magenta, so a prop caught
    // on a door frame shows where it rests against it.
    const eng::PhysicsWorld* world = eng::PhysicsWorld::Current();
    // Without a physics world the colliders above are still drawn; only the contacts are left out.
    if (!world) return;
    const eng::Color contact(1.0f, 0.2f, 0.85f, 1.0f);
    constexpr float kCross = 0.06f, kNormal = 0.3f;
    for (const eng::ContactPoint& c : world->ContactPoints()) {
        for (const Vector3 axis : {Vector3(kCross, 0, 0), Vector3(0, kCross, 0), Vector3(0, 0, kCross)})
            eng::DebugDraw::DrawLine(c.point - axis, c.point + axis, contact);
        eng::DebugDraw::DrawLine(c.point, c.point + c.normal * kNormal, contact);
    }
}

}  // namespace app
