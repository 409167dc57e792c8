/*
 * Gives a prop its grab points, its flight along an arc and its change into a box. A sensor sets
 * grabbed and canBeThrown, or calls SetValues directly; the arc is then sampled into arcPoints,
 * and FixedUpdate steers the body from point to point. Halfway along, convertToBox counts the prop
 * and starts a two-stage change that Update carries on frame by frame, shrinking the prop and then
 * growing the box. Each throw or drop also calls back into the carrier so that it lets go.
 */
#include "game/props/ObjectThrowing.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/data/Prefab.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "game/level/PropsManager.h"
#include "game/props/MathParabola.h"
#include "game/props/PropCarrier.h"

namespace game {

using eng::Vector3;

namespace {
constexpr const char* kGrabPointTag = "GrabPoint";
constexpr const char* kEmission = "EmissionAmount";

Vector3 Midpoint(Vector3 a, Vector3 b) { return (a + b) * 0.5f; }

/// The renderer's own material instance, so that the glow of one prop leaves the others alone.
std::shared_ptr<eng::Material> OwnMaterial(eng::Renderer* r) {
    if (!r) return nullptr;
    // Called only for its effect: it gives the renderer its own instance, which sharedMaterial
    // then refers to.
    r->material();
    return r->sharedMaterial;
}
}  // namespace

void ObjectThrowing::Awake() {
    // Applied before Start, because the grab points generated there come from the collider's
    // bounds at the shown scale.
    transform()->SetLocalScale(transform()->localScale() * kAuthoredScaleShown);
    propsManager = eng::FindObjectOfType<PropsManager>();
    collider = GetComponent<eng::Collider>();
}

void ObjectThrowing::Start() {
    player = PropCarrier::FindInScene();
    // Values these fields held before are overwritten when the prop starts. A val of 1 is the
    // full-size end of the shrinking.
    drawArch = true;
    shrinkSpeed = 7.0f;
    val = 1.0f;
    body = GetComponent<eng::Rigidbody>();
    ArchSpeed = 10.0f;
    myMat = OwnMaterial(GetComponent<eng::Renderer>());
    if (!myMat) eng::Log::Errorf("ObjectThrowing '{}': the prop has no mesh renderer; it cannot glow", gameObject()->name());
    if (!body) eng::Log::Errorf("ObjectThrowing '{}': the prop has no rigid body; it cannot fly", gameObject()->name());

    // The authored target only switches the feature on; the target is always the scene's
    // "ThrowPoint".
    eng::GameObject* target = eng::GameObject::FindWithTag("ThrowPoint");
    if (!throwToPoint) {
        UseThrowPoint = false;
    } else if (target) {
        throwToPoint = target->transform();
        UseThrowPoint = true;
    } else {
        eng::Log::Errorf("ObjectThrowing '{}': no object tagged \"ThrowPoint\" in the scene; the prop will be dropped "
                         "instead of thrown",
                         gameObject()->name());
        throwToPoint.Reset();
        UseThrowPoint = false;
    }
    // The corners have to exist before the children are scanned, or the scan would miss them.
    if (UseGeneratedPoints) GenerateGrabPointsOffBounds();
    GetGrabbingPointsInChildren();
}

// ---------------------------------------------------------------------------------------------
// Grab points

eng::Transform* ObjectThrowing::MakeChildPoint(const char* name, Vector3 at, bool grabPoint) {
    eng::GameObject* g = eng::GameObject::Create(name, gameObject()->scene());
    if (grabPoint) g->SetTag(kGrabPointTag);
    g->transform()->SetParent(transform(), false);
    // Set after the parent, since the point is given in world space and joining the parent without
    // keeping the world place would move it.
    g->transform()->SetPosition(at);
    return g->transform();
}

void ObjectThrowing::GetGrabbingPointsInChildren() {
    // Two passes at most: a prop without authored points gets generated corners after the
    // first, and the second finds them.
    for (int pass = 0; pass < 2; ++pass) {
        for (eng::Transform* child : transform()->children()) {
            eng::GameObject* g = child->gameObject();
            if (!g->CompareTag(kGrabPointTag)) continue;
            GrabbingPoints.emplace_back(child);
            const std::string& n = g->name();
            if (n == "forwardRight") forwardRightPoint = child;
            else if (n == "forwardLeft") forwardLeftPoint = child;
            else if (n == "backRight") backRightPoint = child;
            else if (n == "backLeft") backLeftPoint = child;
        }
        // All four named corners are needed. With authored points under other names the scan still
        // ends here, but no sides are added and FindClosestGrabPoint has nothing to choose from.
        if (forwardRightPoint && forwardLeftPoint && backRightPoint && backLeftPoint)
            GenerateCenterPoints(forwardLeftPoint->position(), forwardRightPoint->position(),
                                 backRightPoint->position(), backLeftPoint->position());
        if (!GrabbingPoints.empty()) return;
        if (!collider) {
            eng::Log::Errorf("ObjectThrowing '{}': no collider to place grab points on", gameObject()->name());
            return;
        }
        GenerateGrabPointsOffBounds();
    }
}

void ObjectThrowing::GenerateGrabPointsOffBounds() {
    eng::Collider* col = collider.Get();
    if (!col) return;
    const eng::Bounds b = col->bounds();
    const Vector3 c = b.center;
    const float ex = b.extents.x, ez = b.extents.z;
    // World axes, not the prop's own: the corners sit on the surface at the bounds' mid height.
    const std::pair<const char*, Vector3> corners[] = {
        {"forwardRight", {ex, 0, ez}}, {"forwardLeft", {-ex, 0, ez}},
        {"backRight", {ex, 0, -ez}},   {"backLeft", {-ex, 0, -ez}}};
    eng::Handle<eng::Transform>* fields[] = {&forwardRightPoint, &forwardLeftPoint, &backRightPoint, &backLeftPoint};
    // Corners and fields share one order. ClosestPoint pulls each corner onto the shape: on a
    // sphere of radius 1, the corner (1, 0, 1) from the centre becomes about (0.71, 0, 0.71).
    for (int i = 0; i < 4; ++i)
        *fields[i] = MakeChildPoint(corners[i].first, col->ClosestPoint(c + corners[i].second), true);
}

void ObjectThrowing::GenerateCenterPoints(Vector3 forwardLeft, Vector3 forwardRight, Vector3 backRight,
                                          Vector3 backLeft) {
    eng::Transform* forward = MakeChildPoint("Forward", Midpoint(forwardLeft, forwardRight), false);
    eng::Transform* back = MakeChildPoint("Back", Midpoint(backLeft, backRight), false);
    eng::Transform* left = MakeChildPoint("Left", Midpoint(forwardLeft, backLeft), false);
    eng::Transform* right = MakeChildPoint("Right", Midpoint(forwardRight, backRight), false);
    // After the side's middle comes the corner on the right looking outward, then the one on the
    // left; the hand placement depends on this order. At the back, outward is -z, so right is -x,
    // which is backLeft.
    grabPointBaseReferences.push_back({forward, forwardRightPoint, forwardLeftPoint});
    grabPointBaseReferences.push_back({back, backLeftPoint, backRightPoint});
    grabPointBaseReferences.push_back({left, forwardLeftPoint, backLeftPoint});
    grabPointBaseReferences.push_back({right, backRightPoint, forwardRightPoint});
}

grabPointBaseReference ObjectThrowing::FindClosestGrabPoint(Vector3 pos) const {
    float best = 10000000.0f;
    size_t bestIndex = 0;
    for (size_t i = 0; i < grabPointBaseReferences.size(); ++i) {
        eng::Transform* ref = grabPointBaseReferences[i].refPoint.Get();
        // A side whose point is gone is skipped. If that leaves none, the first entry is returned;
        // an empty list gives an empty reference, which leaves the hands where they are.
        if (!ref) continue;
        const float d = Vector3::Distance(pos, ref->position());
        if (d < best) {
            best = d;
            bestIndex = i;
        }
    }
    if (grabPointBaseReferences.empty()) return {};
    return grabPointBaseReferences[bestIndex];
}

// ---------------------------------------------------------------------------------------------
// Throw and drop

eng::Component* ObjectThrowing::Carrier() {
    // The level spawns its mover when it starts, after the props have started: a carrier
    // that came later is found when it is first needed.
    if (!player) player = PropCarrier::FindInScene();
    return player.Get();
}

void ObjectThrowing::CallCarrierThrow(int flag) {
    // The handle holds a Component, and PropCarrier is a second base beside it on the carrier, so
    // the cast has to go by the actual type.
    if (eng::Component* c = Carrier())
        if (auto* carrier = dynamic_cast<PropCarrier*>(c)) carrier->Throw(flag);
}

void ObjectThrowing::SetValues(Vector3 startpos_, Vector3 archpos_) {
    // FollowArch steers by velocity, which a kinematic body ignores, and being carried made a
    // light prop kinematic.
    if (eng::Rigidbody* b = body.Get(); b && b->isKinematic) b->isKinematic = false;
    StartPos = startpos_;
    ArchPos = archpos_;
    convertingToBox = true;
    CalculateArch(startpos_, archpos_);
    CallCarrierThrow(0);
}

void ObjectThrowing::CalculateArch(Vector3 startPos, Vector3 archPos) {
    currentIndex = 0;
    arcPoints.clear();
    Vector3 end = Vector3::Zero();
    const Vector3 d = (archPos - startPos).Normalized();
    // Example: from (0, 1, 0) to a target at (0, 3, 4) the throw climbs 2 over 4, so past the
    // target it falls 1 for every 2 forward and meets a floor at y = 0 at z = 10, if
    // kArcCastLength reaches that far.
    const Vector3 mirrored(d.x, -d.y, d.z);
    // The arc comes down where the throw's direction, mirrored downwards past the target, meets
    // a surface; with nothing there it ends at the world origin.
    eng::RaycastHit hit;
    if (eng::Physics::Linecast(archPos, archPos + mirrored * kArcCastLength, hit)) end = hit.point;
    // The target's world height serves as the arc's height above the straight line. In the
    // example, start height 1 and end height 0 give 0.5 + 3 = 3.5 at the middle.
    const float height = archPos.y;
    for (int i = 0; i < kArcPointCount; ++i) {
        const float t = static_cast<float>(i) * 0.1f;
        arcPoints.push_back(MathParabola::Parabola(startPos, end, height, t));
    }
    moveAlongArch = true;
}

void ObjectThrowing::FollowArch() {
    const int count = static_cast<int>(arcPoints.size());
    if (currentIndex < count) {
        const Vector3 target = arcPoints[static_cast<size_t>(currentIndex)];
        const Vector3 pos = transform()->position();
        // A step either steers or moves on to the next point, never both. At speed 10 and a 0.02 s
        // step the prop covers 0.2, so change kReachDistance and ArchSpeed together, or it can
        // jump past a point.
        if (Vector3::Distance(pos, target) > kReachDistance) {
            if (eng::Rigidbody* b = body.Get()) b->SetVelocity((target - pos).Normalized() * ArchSpeed);
        } else {
            ++currentIndex;
        }
        // The step that starts steering to the middle point turns the prop into a box.
        if (currentIndex == count / 2 && convertingToBox) {
            // currentIndex can stay at the middle for several steps, so the flag is cleared to
            // convert only once per throw.
            convertToBox();
            convertingToBox = false;
        }
    } else {
        // The body keeps its last velocity and settles under normal physics.
        ArchCompleted = true;
        moveAlongArch = false;
    }
}

void ObjectThrowing::SetDropValues(Vector3 startpos_, Vector3 archpos_, bool addScore) {
    if (eng::Rigidbody* b = body.Get(); b && b->isKinematic) b->isKinematic = false;
    if (addScore) convertingToBox = true;
    StartPos = startpos_;
    ArchPos = archpos_;
    DropItem(startpos_, archpos_);
    if (Carrier())
        CallCarrierThrow(1);
    else
        eng::Log::Error("NO PLAYER FOUND");
}

void ObjectThrowing::DropItem(Vector3, Vector3) {
    // The prop stays where it is.
    if (!inDropTrigger) return;
    if (PropsManager* counter = propsManager.Get())
        counter->boxScoreAdded(gameObject());
    else
        eng::Log::Errorf("ObjectThrowing '{}': no PropsManager in the scene; the drop is not counted", gameObject()->name());
}

void ObjectThrowing::DrawArch() const {
    // Comparing i + 1 with the size copes with an empty list, where size - 1 would wrap round.
    for (size_t i = 0; i + 1 < arcPoints.size(); ++i)
        eng::DebugDraw::DrawLine(arcPoints[i], arcPoints[i + 1], eng::Color(0.0f, 1.0f, 0.0f, 1.0f));
}

// ---------------------------------------------------------------------------------------------
// Conversion to a box

void ObjectThrowing::convertToBox() {
    // While a box exists it is neither built nor is the prop counted again; a repeated conversion
    // only restarts the size change.
    if (!box) {
        if (const eng::Prefab* tpl = BoxTemplate.get()) {
            eng::GameObject* b = eng::InstantiatePrefab(*tpl, transform()->position(), transform()->rotation(), transform());
            box = b;
            eng::Transform* bt = b->transform();
            if (bt->childCount() > 0) boxMat = OwnMaterial(bt->GetChild(0)->gameObject()->GetComponent<eng::Renderer>());
            if (bt->childCount() > 1) {
                eng::GameObject* fx = bt->GetChild(1)->gameObject();
                visualEffect = fx->GetComponent<eng::ParticleSystem>();
                visualEffectNode = fx;
                // The effect follows the prop without being scaled with it.
                fx->transform()->SetParent(nullptr, true);
            }
            if (!boxMat || !visualEffect)
                eng::Log::Errorf("ObjectThrowing '{}': the box template needs a mesh on its first child and a particle "
                                 "effect on its second",
                                 gameObject()->name());
        } else {
            eng::Log::Errorf("ObjectThrowing '{}': no box template; the prop is counted without turning into a box",
                             gameObject()->name());
        }
        if (PropsManager* counter = propsManager.Get())
            counter->boxScoreAdded(gameObject());
        else
            eng::Log::Errorf("ObjectThrowing '{}': no PropsManager in the scene; the delivery is not counted",
                             gameObject()->name());
    }
    // The box is a child of the prop, so the two scales multiply: the prop ends near 0.1 and the
    // box near 10, which shows the box at about 0.1 × 10 = 1.
    if (eng::GameObject* b = box.Get()) b->transform()->SetLocalScale({0.01f, 0.01f, 0.01f});
    converstionState = 1;
}

void ObjectThrowing::shrinkObject() {
    const float dt = eng::Time::DeltaTime();
    // val loses a share per frame: at 0.02 s and shrinkSpeed 7 it goes 1, 0.86, 0.74 and passes
    // 0.1 after 16 frames, about 0.32 s. The scale is blended from its own last value, so it nears
    // 0.1 faster than val falls.
    val = eng::Mathf::Lerp(val, 0.0f, dt * shrinkSpeed);
    transform()->SetLocalScale(Vector3::Lerp({0.1f, 0.1f, 0.1f}, transform()->localScale(), val));
    if (myMat) myMat->SetFloat(kEmission, val);
    if (val <= 0.1f) converstionState = 2;
}

void ObjectThrowing::growBox() {
    const float dt = eng::Time::DeltaTime();
    // Starts from where shrinking left val, at most 0.1, and climbs at twice the rate: 0.28 of the
    // gap per 0.02 s frame, passing 0.9 after about 7 frames.
    val = eng::Mathf::Lerp(val, 1.0f, dt * shrinkSpeed * 2.0f);
    if (eng::GameObject* b = box.Get())
        b->transform()->SetLocalScale(Vector3::Lerp(b->transform()->localScale(), {10.0f, 10.0f, 10.0f}, val));
    if (boxMat) boxMat->SetFloat(kEmission, val);
    // Scheduling once per pending run is enough: every run only switches the effect off again.
    if (val > 0.9f && !IsInvoking(&ObjectThrowing::DisableParticle))
        Invoke(&ObjectThrowing::DisableParticle, kParticleOffDelay);
}

void ObjectThrowing::DisableParticle() {
    if (eng::GameObject* fx = visualEffectNode.Get()) fx->SetActive(false);
}

// ---------------------------------------------------------------------------------------------
// Frame steps

void ObjectThrowing::Update() {
    if (canBeThrown && grabbed) {
        const Vector3 pos = transform()->position();
        // 0 asks the carrier for its throw animation, 1 releases without it.
        int flag = 1;
        if (UseThrowPoint && throwToPoint) {
            SetValues(pos, throwToPoint->position());
            flag = 0;
        } else {
            SetDropValues(pos, pos, true);
        }
        // Both flags are cleared so that one grab gives one throw or drop.
        canBeThrown = false;
        grabbed = false;
        CallCarrierThrow(flag);
    }
    if (test) {
        convertToBox();
        converstionState = 1;
        test = false;
    }
    if (drawArch) DrawArch();
    // Only one stage runs per frame, so the box begins to grow in the frame after shrinkObject
    // sets stage 2.
    if (converstionState == 2)
        growBox();
    else if (converstionState == 1)
        shrinkObject();
    // convertToBox took the effect out of the prop's hierarchy, so its place has to be copied
    // every frame.
    if (eng::GameObject* fx = visualEffectNode.Get())
        fx->transform()->SetPositionAndRotation(transform()->position(), transform()->rotation());
}

void ObjectThrowing::FixedUpdate() {
    // The flight runs on the physics step because it sets the body's velocity.
    if (moveAlongArch) FollowArch();
}

}  // namespace game
