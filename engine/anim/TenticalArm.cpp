// FABRIK: alternately drag the chain from the tip to the target (backward) and back from the
// fixed first node (forward), keeping every bone's length, until the tip is within Delta. A
// target out of reach gives the straight chain pointing at it without iterating. Rotations
// are written back as the turn of each bone's initial direction onto its solved direction.
#include "engine/anim/TenticalArm.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/data/Reflect.h"
#include "engine/data/Validator.h"

namespace eng {

namespace {
constexpr const char* kTooLong = "The chain value is longer than the ancestor chain!";

Vector3 Unit(Vector3 v) {
    return v.Normalized();
}
}  // namespace

// Undoes the root's translation, then its rotation, but not its scale, so distances stay in world
// units. Without a root the world position is returned.
Vector3 TenticalArm::GetPositionRootSpace(const Transform& node) const {
    const Transform* r = Root.Get();
    if (!r) return node.position();
    return Quaternion::Inverse(r->rotation()) * (node.position() - r->position());
}

void TenticalArm::SetPositionRootSpace(Transform& node, Vector3 position) const {
    const Transform* r = Root.Get();
    node.SetPosition(r ? r->rotation() * position + r->position() : position);
}

// Returns the inverse of the node's rotation relative to the root, not the rotation itself:
// inverse(node) * root equals inverse(inverse(root) * node). SetRotationRootSpace takes the plain
// rotation, so a stored value must be inverted before it is written back, as ResolveIK does.
Quaternion TenticalArm::GetRotationRootSpace(const Transform& node) const {
    const Transform* r = Root.Get();
    if (!r) return Quaternion::Inverse(node.rotation());
    return Quaternion::Inverse(node.rotation()) * r->rotation();
}

void TenticalArm::SetRotationRootSpace(Transform& node, Quaternion rotation) const {
    const Transform* r = Root.Get();
    node.SetRotation(r ? r->rotation() * rotation : rotation);
}

bool TenticalArm::Init() {
    // A negative length is clamped before the cast, which would otherwise ask for an enormous
    // array.
    const size_t n = ChainLength > 0 ? static_cast<size_t>(ChainLength) : 0;
    Bones.assign(n + 1, Handle<Transform>());
    Positions.assign(n + 1, Vector3());
    BonesLength.assign(n, 0.0f);
    StartDirectionSucc.assign(n + 1, Vector3());
    StartRotationBone.assign(n + 1, Quaternion::Identity());
    // Summed afresh, so a rebuilt chain does not add its lengths to the old ones.
    CompleteLength = 0.0f;

    Transform* current = transform();
    // Visits the tip and its n ancestors, n + 1 nodes in all, and ends one above them. For
    // ChainLength 2 that is tip, parent and grandparent; `current` is then the great-grandparent,
    // or null when the grandparent is at the top, which leaves the chain in world space.
    for (size_t i = 0; i <= n; ++i) {
        if (!current) {
            // The arrays already have the new size here, so comparing sizes would not reveal the
            // failure. This field does, and keeps ResolveIK out until ChainLength changes.
            failedLength_ = ChainLength;
            Log::Error(kTooLong);
            return false;
        }
        current = current->parent();
    }
    // Must be set before any of the root-space calls below, since they all read Root.
    Root = current;
    failedLength_ = -1;

    if (!Target) {
        GameObject* made = GameObject::Create(gameObject()->name() + " Target");
        // The new target starts on the tip, so the chain is not pulled anywhere until the target
        // moves.
        made->transform()->SetPosition(transform()->position());
        Target = made->transform();
    }
    StartRotationTarget = GetRotationRootSpace(*Target);

    current = transform();
    // Counts down from the tip, k = n, to the first node, k = 0, so Bones[k + 1] is already filled
    // when bone k is measured. The decrement inside the test keeps the unsigned index from
    // wrapping below zero.
    for (size_t k = n + 1; k-- > 0;) {
        Bones[k] = current;
        StartRotationBone[k] = GetRotationRootSpace(*current);
        if (k == n) {
            StartDirectionSucc[k] = GetPositionRootSpace(*Target) - GetPositionRootSpace(*current);
        } else {
            StartDirectionSucc[k] = GetPositionRootSpace(*Bones[k + 1]) - GetPositionRootSpace(*current);
            BonesLength[k] = StartDirectionSucc[k].Magnitude();
            CompleteLength += BonesLength[k];
        }
        current = current->parent();
    }
    return true;
}

void TenticalArm::ResolveIK() {
    if (!Target) return;
    // BonesLength has one entry per bone, so its size shows the ChainLength the chain was last
    // built for.
    if (static_cast<int>(BonesLength.size()) != ChainLength) {
        if (failedLength_ == ChainLength) return;  // reported once; wait for another length
        if (!Init()) return;
    }
    if (failedLength_ >= 0) return;
    for (const Handle<Transform>& b : Bones)
        if (!b) return;  // a bone was destroyed: nothing sensible to bend

    const size_t last = Positions.size() - 1;
    // All nodes are read before any is written, so the solve works on copies and moving a parent
    // cannot disturb it.
    for (size_t i = 0; i <= last; ++i) Positions[i] = GetPositionRootSpace(*Bones[i]);
    const Vector3 t = GetPositionRootSpace(*Target);
    const Quaternion tr = GetRotationRootSpace(*Target);

    lastPasses = 0;
    // Squares are compared to avoid a square root. Two bones of 1 m with the target exactly 2 m
    // away give 4 >= 4 and take the straight case.
    if ((t - GetPositionRootSpace(*Bones[0])).SqrMagnitude() >= CompleteLength * CompleteLength) {
        const Vector3 d = Unit(t - Positions[0]);
        for (size_t i = 1; i <= last; ++i) Positions[i] = Positions[i - 1] + d * BonesLength[i - 1];
    } else {
        // Each node is pulled towards its initial offset from the node before it, which has
        // already been moved. At strength 1 the chain thus starts from its initial shape whatever
        // the last pose was; at 0 it starts from the current pose.
        for (size_t i = 0; i < last; ++i)
            Positions[i + 1] =
                Vector3::Lerp(Positions[i + 1], Positions[i] + StartDirectionSucc[i], SnapBackStrength);
        for (int pass = 0; pass < Iterations; ++pass) {
            ++lastPasses;
            // Backward pass: the tip is put on the target and each earlier node is set at its
            // bone's length from the next. It stops at node 1, so node 0 stays fixed and the
            // unsigned index does not wrap.
            for (size_t i = last; i >= 1; --i) {
                if (i == last)
                    Positions[i] = t;
                else
                    Positions[i] = Positions[i + 1] + Unit(Positions[i] - Positions[i + 1]) * BonesLength[i];
            }
            // Forward pass: restores the bone lengths outwards from node 0, which may take the tip
            // off the target again. That remaining gap is what the test against Delta measures.
            for (size_t i = 1; i <= last; ++i)
                Positions[i] = Positions[i - 1] + Unit(Positions[i] - Positions[i - 1]) * BonesLength[i - 1];
            if ((Positions[last] - t).SqrMagnitude() < Delta * Delta) break;
        }
    }

    // Each middle joint is swung about the line through its two neighbours. Both neighbours lie on
    // that axis, so the joint's distance to them, and with it both bone lengths, is unchanged. A
    // chain of one bone has no middle joint and skips the loop.
    if (const Transform* pole = Pole.Get()) {
        const Vector3 pp = GetPositionRootSpace(*pole);
        for (size_t i = 1; i < last; ++i) {
            const Vector3 normal = Unit(Positions[i + 1] - Positions[i - 1]);
            const Vector3 origin = Positions[i - 1];
            // Projections onto the plane through origin with that normal.
            const Vector3 bone = Positions[i] - normal * Vector3::Dot(Positions[i] - origin, normal);
            const Vector3 towards = pp - normal * Vector3::Dot(pp - origin, normal);
            const float angle = Vector3::SignedAngle(bone - origin, towards - origin, normal);
            Positions[i] = Quaternion::AngleAxis(angle, normal) * (Positions[i] - origin) + origin;
        }
    }

    // Goes from the first node to the tip, so a node is placed after its ancestors in the chain
    // have been moved.
    for (size_t i = 0; i <= last; ++i) {
        Transform& b = *Bones[i];
        // The tip has no next node to point at, so it takes the target's turn since set-up
        // instead. As the stored rotations are inverses, inverse(tr) * StartRotationTarget is that
        // turn, and inverse(StartRotationBone) is the tip's initial rotation.
        if (i == last)
            SetRotationRootSpace(
                b, Quaternion::Inverse(tr) * StartRotationTarget * Quaternion::Inverse(StartRotationBone[i]));
        else
            SetRotationRootSpace(
                b, Quaternion::FromToRotation(StartDirectionSucc[i], Positions[i + 1] - Positions[i]) *
                       Quaternion::Inverse(StartRotationBone[i]));
        SetPositionRootSpace(b, Positions[i]);
    }
}

// Makes the same walk as Init but changes nothing: no arrays, no created target, no log line. The
// two walks must stay in step, or the validator and the set-up would disagree about which lengths
// fit.
std::string TenticalArm::ChainProblem() const {
    if (ChainLength < 1) return "a chain needs at least one bone";
    const Transform* current = transform();
    for (int i = 0; i <= ChainLength; ++i) {
        if (!current) return kTooLong;
        current = current->parent();
    }
    return {};
}

// The pose at this moment becomes the initial shape that later solves measure against. A failed
// set-up is remembered in failedLength_, so the result can be ignored.
void TenticalArm::Awake() {
    Init();
}

void TenticalArm::LateUpdate() {
    ResolveIK();
}

void RegisterTenticalArmType() {
    static bool done = false;
    if (done) return;
    done = true;
    // Only the authored fields are registered; the solver's arrays are rebuilt by Init.
    RegisterComponent<TenticalArm>("TenticalArm")
        .Field("ChainLength", &TenticalArm::ChainLength)
        .Field("Target", &TenticalArm::Target)
        .Field("Pole", &TenticalArm::Pole)
        .Field("Iterations", &TenticalArm::Iterations)
        .Field("Delta", &TenticalArm::Delta)
        .Field("SnapBackStrength", &TenticalArm::SnapBackStrength);
    // An object may carry several arms, and each one with a problem adds its own fault.
    AddValidatorObjectCheck([](GameObject& object, std::vector<ObjectFault>& out) {
        for (TenticalArm* arm : object.GetComponents<TenticalArm>())
            if (std::string problem = arm->ChainProblem(); !problem.empty())
                out.push_back({"TenticalArm", "ChainLength: " + problem});
    });
}

}  // namespace eng
