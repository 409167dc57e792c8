/*
 * Runs the hand's cycle of grab, hold and release from physics callbacks. A collision may create
 * the fixed joint and set hasJoint, the trigger callbacks keep thrown in step with the throw zone,
 * and ThrowObject ends the hold and blocks new grabs until a delayed call. FixedUpdate brings
 * hasJoint back in line once the physics has removed the joint. Grabbing also depends on the
 * mover, through its useControls and punching flags.
 */
#include "game/ragdoll/HandContact.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/FixedJoint.h"
#include "engine/physics/Rigidbody.h"
#include "game/ragdoll/APRController.h"
#include "game/ragdoll/ThrowArc.h"

namespace game {

namespace {
bool IsGrabbable(const eng::GameObject* g) { return g->CompareTag("CanBeGrabbed") || g->CompareTag("Prop"); }

// Returns the base type to match the objectThrowing handle; throwArc() casts it back. A component
// already marked for destruction is skipped, so a dying arc is not remembered.
eng::Component* FindThrowArc(const eng::GameObject* g) {
    for (const auto& c : g->Components())
        if (dynamic_cast<ThrowArc*>(c.get()) && !c->IsDestroyRequested()) return c.get();
    return nullptr;
}
}  // namespace

void HandContact::Start() {
    // The mover this hand belongs to is above it in the template; a hand placed on its own
    // falls back to the scene's one mover.
    if (!APR_Player) APR_Player = GetComponentInParent<APRController>();
    if (!APR_Player) APR_Player = eng::FindObjectOfType<APRController>();
    canPickUp = true;
    if (!throwToPoint) throwToPoint = eng::GameObject::FindWithTag("ThrowPoint");
}

APRController* HandContact::Mover() { return APR_Player.Get(); }

void HandContact::FixedUpdate() {
    APRController* mover = Mover();
    if (!mover) {
        eng::Log::Error("No APR_Player found");
        return;
    }
    if (!mover->useControls) return;
    // The physics removes a broken joint (and its component) after the step it broke in.
    if (hasJoint && !GetComponent<eng::FixedJoint>()) hasJoint = false;
}

void HandContact::OnCollisionEnter(const eng::Collision& collision) {
    APRController* mover = Mover();
    if (canPickUp && mover && mover->useControls) GrabObjectWithHand(collision);
}

void HandContact::GrabObjectWithHand(const eng::Collision& collision) {
    APRController* mover = Mover();
    eng::GameObject* other = collision.gameObject;
    if (!mover || !other) return;
    const int ownLayer = eng::LayerMask::NameToLayer(mover->thisPlayerLayer);
    const bool punchingThisHand = Left ? mover->punchingLeft : mover->punchingRight;
    // Refuses a second prop while one is held, the mover's own parts, and contacts during this
    // hand's punch, which would otherwise weld the target to the fist.
    if (!IsGrabbable(other) || other->layer() == ownLayer || hasJoint || punchingThisHand) return;

    hasJoint = true;
    auto* joint = gameObject()->AddComponent<eng::FixedJoint>();
    // Infinite force keeps the weld from tearing under load; it ends when ThrowObject lowers the
    // limit to 0 or destroys the joint.
    joint->breakForce = eng::Mathf::Infinity;
    joint->connectedBody = collision.rigidbody;
    // Since only the left hand stores its joint, the throwing branch of ThrowObject cannot run for
    // the right one.
    if (Left) fixedJoint = joint;
    connectedObject = collision.rigidbody;
    objectThrowing = FindThrowArc(other);
    mover->PlayerHoldingBox();
    eng::Log::Infof("Picked up {} ({} hand)", other->name(), Left ? "left" : "right");
}

void HandContact::OnCollisionExit(const eng::Collision& collision) {
    eng::GameObject* other = collision.gameObject;
    if (!other) return;
    if (collision.collider && collision.collider->CompareTag("ThrowTrigger") && thrown) eng::Log::Info("Done throwing");
    APRController* mover = Mover();
    // Without a mover, -1 stands for no layer, so the tag and hasJoint alone decide below.
    const int ownLayer = mover ? eng::LayerMask::NameToLayer(mover->thisPlayerLayer) : -1;
    if (IsGrabbable(other) && other->layer() != ownLayer && !hasJoint) eng::Log::Info("SHOULD LET GO OF BOX NOW");
}

void HandContact::OnTriggerEnter(eng::Collider* other) {
    if (other && other->CompareTag("ThrowTrigger") && !thrown) thrown = true;
}

void HandContact::OnTriggerExit(eng::Collider* other) {
    if (other && other->CompareTag("ThrowTrigger") && thrown) thrown = false;
}

ThrowArc* HandContact::throwArc() const { return dynamic_cast<ThrowArc*>(objectThrowing.Get()); }

void HandContact::ThrowObject(bool fromLocalScript) {
    canPickUp = false;
    if (!fromLocalScript) {
        // A joint with no break force left comes apart in the next physics step.
        if (auto* joint = GetComponent<eng::FixedJoint>()) joint->breakForce = 0.0f;
        hasJoint = false;
    }
    eng::FixedJoint* joint = fixedJoint.Get();
    eng::Rigidbody* body = connectedObject.Get();
    // connectedObject still names the last prop after a release, so the joint handle must be
    // tested too; it keeps an old prop from being thrown.
    if (joint && body && thrown) {
        // Out of the simulation at once: the component itself only goes at the end of the frame.
        joint->SetEnabled(false);
        joint->connectedBody.Reset();
        eng::Object::Destroy(joint);
        fixedJoint.Reset();

        // Away from the mover's hips: the top object of the template stays where it spawned.
        APRController* mover = Mover();
        eng::Transform* hips = mover ? mover->PartTransform(PartIndex::Root) : nullptr;
        const eng::Vector3 from = hips ? hips->position() : transform()->position();
        // Normalising makes the speed independent of reach: a prop 0.8 m above and 0.6 m ahead of
        // the hips is 1 m away and leaves at 32 m/s up and 24 m/s ahead.
        body->SetVelocity((body->position() - from).Normalized() * kThrowSpeed);

        eng::Log::Infof("Threw {}", body->gameObject()->name());
        if (!throwToPoint) throwToPoint = eng::GameObject::FindWithTag("ThrowPoint");
        if (ThrowArc* arc = throwArc()) {
            if (eng::GameObject* target = throwToPoint.Get())
                arc->SetValues(body->position(), target->transform()->position());
            else
                eng::Log::Error("HandContact: no throw target (no object tagged \"ThrowPoint\"); the prop is thrown without an arc");
        }
        thrown = false;
    }
    Invoke(&HandContact::ClearCanPickup, 1.0f);
}

void HandContact::ClearCanPickup() { canPickUp = true; }

}  // namespace game
