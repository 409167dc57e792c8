#pragma once
/// The component on every throwable prop: its grab points (four corners and the centres of the
/// four sides, which tell a two-handed carrier where to put its hands), the throw arc it flies
/// towards the level's throw target (steered point by point through its body's velocity in the
/// physics step), the drop, and its conversion into a cardboard box half-way along the arc,
/// when it is counted as delivered. The mover's hands hand a thrown prop over through ThrowArc.
///
/// Every throwable prop is shown at three quarters of its authored size. The prop's own object
/// carries a rigid body, a collider and a mesh renderer whose material accepts
/// "EmissionAmount"; the box template's first child carries the box mesh and its second child
/// the particle effect that follows the flying box.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/data/Asset.h"
#include "engine/math/Vector3.h"
#include "game/ragdoll/ThrowArc.h"

namespace eng {
class Collider;
class Material;
class ParticleSystem;
class Prefab;
class Rigidbody;
}  // namespace eng

namespace game {

class PropsManager;

/// One side of a prop: its centre and the two corners a carrier facing it takes.
struct grabPointBaseReference {
    eng::Handle<eng::Transform> refPoint;        ///< the side's centre point
    eng::Handle<eng::Transform> RightGrabPoint;  ///< right corner looking outward; the carrier's LEFT hand
    eng::Handle<eng::Transform> LeftGrabPoint;   ///< left corner looking outward; the carrier's RIGHT hand
};

class ObjectThrowing : public eng::Component, public ThrowArc {
public:
    eng::Handle<eng::Rigidbody> body;   ///< the prop's own body (set at start)
    bool drawArch = false;              ///< draw the arc as debug lines (set at start)
    eng::Vector3 StartPos;              ///< start of the last arc or drop
    eng::Vector3 ArchPos;               ///< target of the last arc or drop
    std::vector<eng::Vector3> arcPoints;  ///< the sampled arc, 11 points
    float ArchSpeed = 10.0f;            ///< m/s along the arc (set at start)
    int32_t currentIndex = 0;           ///< arc point steered to
    bool moveAlongArch = false;         ///< following the arc
    bool test = false;                  ///< development switch: convert on the next frame
    eng::AssetPtr<eng::Prefab> BoxTemplate;  ///< the box that replaces the prop
    eng::Handle<eng::GameObject> box;        ///< the spawned box
    std::shared_ptr<eng::Material> boxMat;   ///< material of the box's first child
    std::shared_ptr<eng::Material> myMat;    ///< material of the prop's own mesh
    int32_t converstionState = 0;       ///< 0 whole prop, 1 shrinking, 2 box growing
    float shrinkSpeed = 7.0f;           ///< rate of the conversion blend, per second (set at start)
    float val = 1.0f;                   ///< conversion blend 0..1, also "EmissionAmount"
    eng::Handle<eng::ParticleSystem> visualEffect;    ///< the box's effect, detached from it
    eng::Handle<eng::GameObject> visualEffectNode;    ///< the effect's object
    bool convertingToBox = false;       ///< armed: convert at the arc's middle point
    bool grabbed = false;               ///< taken by the animated carrier's hands
    eng::Handle<eng::Transform> throwToPoint;  ///< authored: any value switches the throw target on
    bool canBeThrown = false;           ///< released or thrown by the animated carrier's hands
    eng::Handle<eng::Component> player; ///< the animated carrier (a PropCarrier), if any
    eng::Handle<PropsManager> propsManager;  ///< the level's counter (found at creation)
    bool ArchCompleted = false;         ///< the arc has been flown to its last point
    bool UseThrowPoint = false;         ///< the throw step throws to throwToPoint instead of dropping
    bool inDropTrigger = false;         ///< a drop counts this prop as delivered
    std::vector<eng::Handle<eng::Transform>> GrabbingPoints;  ///< children tagged "GrabPoint"
    bool UseGeneratedPoints = false;    ///< generate the four corners from the collider at start
    eng::Handle<eng::Collider> collider;  ///< the prop's own collider (found at creation)
    std::vector<grabPointBaseReference> grabPointBaseReferences;  ///< Forward, Back, Left, Right
    eng::Handle<eng::Transform> forwardRightPoint;
    eng::Handle<eng::Transform> forwardLeftPoint;
    eng::Handle<eng::Transform> backRightPoint;
    eng::Handle<eng::Transform> backLeftPoint;

    static constexpr int kArcPointCount = 11;
    static constexpr float kReachDistance = 0.25f;   ///< m: an arc point closer than this is reached
    static constexpr float kAuthoredScaleShown = 0.75f;
    static constexpr float kParticleOffDelay = 1.5f;  ///< s after the box has grown
    static constexpr float kArcCastLength = 100.0f;   ///< m of the mirrored line searched for a landing

    // ---- grab points ----
    /// The side whose centre is nearest `pos` (the earlier side on a tie), by value; an empty
    /// entry when the prop has no sides.
    grabPointBaseReference FindClosestGrabPoint(eng::Vector3 pos) const;
    void GetGrabbingPointsInChildren();
    void GenerateGrabPointsOffBounds();
    void GenerateCenterPoints(eng::Vector3 forwardLeft, eng::Vector3 forwardRight, eng::Vector3 backRight,
                              eng::Vector3 backLeft);

    // ---- throw and drop ----
    /// Throws from startpos_ towards archpos_ along a fresh arc; arms the conversion.
    void SetValues(eng::Vector3 startpos_, eng::Vector3 archpos_) override;
    /// Lets the prop drop where it is; with addScore the conversion is armed for a later arc.
    void SetDropValues(eng::Vector3 startpos_, eng::Vector3 archpos_, bool addScore);
    void CalculateArch(eng::Vector3 startPos, eng::Vector3 archPos);
    void DropItem(eng::Vector3 startPos, eng::Vector3 archPos);
    /// One physics step along the arc.
    void FollowArch();
    void DrawArch() const;

    // ---- conversion ----
    void convertToBox();
    void shrinkObject();
    void growBox();
    void DisableParticle();

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

private:
    /// The scene's carrier, looked for again while none was found.
    eng::Component* Carrier();
    void CallCarrierThrow(int flag);
    eng::Transform* MakeChildPoint(const char* name, eng::Vector3 at, bool grabPoint);
};

}  // namespace game
