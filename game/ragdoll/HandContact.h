#pragma once
/// The grab sensor on each hand of the ragdoll mover. On contact with a grabbable prop (tagged
/// "CanBeGrabbed" or "Prop", not on the mover's own layer) it welds the prop to the hand with a
/// fixed joint and bends the torso forward. `ThrowObject` lets go, or, for the left hand inside
/// a throw zone ("ThrowTrigger"), throws the prop along its arc towards `throwToPoint`.
///
/// The hand's object carries its own Rigidbody (pushed by punches) and a solid collider; its
/// link to the forearm must not be a FixedJoint, since the hand's fixed joint is the grab.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace eng {
class FixedJoint;
class Rigidbody;
}  // namespace eng

namespace game {

class APRController;
class ThrowArc;

class HandContact : public eng::Component {
public:
    bool Left = false;                          ///< true on the left hand
    /// Target of this hand's throws; when empty, the scene's object tagged "ThrowPoint".
    eng::Handle<eng::GameObject> throwToPoint;
    eng::Handle<APRController> APR_Player;      ///< found before the first frame
    bool canPickUp = false;                     ///< the hand may grab (true from the first frame)
    bool hasJoint = false;                      ///< holds something through a fixed joint
    eng::Handle<eng::FixedJoint> fixedJoint;    ///< the holding joint (left hand only)
    eng::Handle<eng::Rigidbody> connectedObject;  ///< the body grabbed last; never cleared
    /// The grabbed prop's throw component (a ThrowArc), or none.
    eng::Handle<eng::Component> objectThrowing;
    bool thrown = false;                        ///< inside a volume tagged "ThrowTrigger"

    /// Speed given to a thrown prop, away from the mover, m/s.
    static constexpr float kThrowSpeed = 40.0f;

    void Start() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const eng::Collision& collision) override;
    void OnCollisionExit(const eng::Collision& collision) override;
    void OnTriggerEnter(eng::Collider* other) override;
    void OnTriggerExit(eng::Collider* other) override;

    void GrabObjectWithHand(const eng::Collision& collision);
    /// Lets go (breaking the holding joint unless called by the hand itself) and, for the left
    /// hand in a throw zone, throws; grabbing stays off for 1 s.
    void ThrowObject(bool fromLocalScript);
    void ClearCanPickup();
    /// The ThrowArc of `objectThrowing`, or nullptr.
    ThrowArc* throwArc() const;

private:
    APRController* Mover();
};

}  // namespace game
