#pragma once
/// What the carrier's two grab sensors (GrabController and HandController) share: the carrier
/// they serve, the held prop, the throw target and zones, the drag point, and the throw-zone
/// test. A zone counts as reached while the sensor is closer to its object than the object's
/// local x scale; the zones are tested in turn and each may overwrite the flag.
#include <cstdint>
#include <set>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace game {

class LarkspinCharacterController;
class ObjectThrowing;

class CarrierSensor : public eng::Component {
public:
    eng::Handle<LarkspinCharacterController> Player_Controller;  ///< the scene's carrier (at start)
    eng::Handle<ObjectThrowing> objectThrowing;                  ///< the held prop
    bool canThrow = false;
    bool thrown = false;                                      ///< release the prop this frame
    eng::Handle<eng::Transform> throwToPoint;                 ///< the scene's "ThrowPoint"
    std::vector<eng::Handle<eng::GameObject>> throwTriggers;  ///< the scene's "ThrowTrigger" objects
    eng::Handle<eng::Transform> DragHand;                     ///< authored; end of the debug line
    eng::Handle<eng::Transform> AimPoint;                     ///< the drag point made on the held prop

    /// The new value of `thrown` after one zone at distance `distance` with local scale
    /// `scale`, for a sensor that holds a prop or not.
    static bool ZoneTest(bool thrown, float distance, eng::Vector3 scale, bool holding);
    /// Runs ZoneTest over every throw zone from this sensor's position.
    void TestThrowZones();
    bool holding() const { return static_cast<bool>(objectThrowing); }
    /// Whether touching a prop now would take it (a player bot waits for it before walking in).
    virtual bool CanTake() const { return !holding(); }
    /// Whether a held prop would be thrown here: this sensor is closer to the throw zone's object
    /// than its reach (the object's local x scale).
    bool InThrowReach(const eng::Transform& zone) const;
    static float ThrowReach(const eng::Transform& zone);

protected:
    /// True if the other collider is a prop this sensor may take (tag and layer).
    static bool Grabbable(const eng::GameObject* other);
    /// Finds the carrier and the throw target and zones; false when the scene has no "ThrowPoint".
    bool FindCarrierAndThrowPoint(const char* kind);
    /// Forgets the prop and destroys the drag point's object.
    void ForgetProp();
    /// A held prop that a delivery zone has counted (it is grabbable no more) is let go of:
    /// the zone stacks it. True when that happened.
    bool ReleaseDelivered();
    void DrawDragLine() const;
    /// Logs that a grabbable object without ObjectThrowing cannot be carried, once per object
    /// (a weight pushed about touches the sensor again and again).
    void NotCarriable(const eng::GameObject* other, const char* kind);
    void Bump() const;

private:
    std::set<int64_t> notCarriable_;  ///< objects already reported by NotCarriable
};

}  // namespace game
