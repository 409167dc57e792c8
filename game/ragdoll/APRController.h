#pragma once
/// The active-ragdoll mover's controller: thirteen rigid bodies linked by configurable joints
/// whose angular drives pull each part towards a target rotation. The mover is steered only
/// through those targets, the drive strengths and the hips' velocity; there is no animation.
///
/// Ownership: the controller sits on the mover's top object and owns nothing but its fields;
/// the parts are scene objects of the same template, referenced by handle. The sensors
/// (FeetContact, HandContact, ImpactContact) call back into it. Everything runs in the fixed
/// physics step (FixedUpdate), in the order documented on FixedUpdate.
#include <array>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/physics/ConfigurableJoint.h"
#include "game/ragdoll/RagdollTypes.h"

namespace eng {
class AudioSource;
class Camera;
class Joystick;
class Rigidbody;
}  // namespace eng

namespace game {

class HandContact;

/// Indices of `APR_Parts`; every operation addresses the parts by these.
struct PartIndex {
    static constexpr int Root = 0;
    static constexpr int Body = 1;
    static constexpr int Head = 2;
    static constexpr int UpperRightArm = 3;
    static constexpr int LowerRightArm = 4;
    static constexpr int UpperLeftArm = 5;
    static constexpr int LowerLeftArm = 6;
    static constexpr int UpperRightLeg = 7;
    static constexpr int LowerRightLeg = 8;
    static constexpr int UpperLeftLeg = 9;
    static constexpr int LowerLeftLeg = 10;
    static constexpr int RightFoot = 11;
    static constexpr int LeftFoot = 12;
    static constexpr int Count = 13;
};

/// Scene names of the parts, in index order ("Root", "Body", ..., "LeftFoot").
const char* APRPartName(int index);

class APRController : public eng::Component {
public:
    // ---- body parts and other references, set in the template ----
    eng::Handle<eng::GameObject> Root, Body, Head, UpperRightArm, LowerRightArm, UpperLeftArm, LowerLeftArm,
        UpperRightLeg, LowerRightLeg, UpperLeftLeg, LowerLeftLeg, RightFoot, LeftFoot;
    eng::Handle<eng::Rigidbody> RightHand;  ///< pushed by the right punch
    eng::Handle<eng::Rigidbody> LeftHand;   ///< pushed by the left punch
    eng::Handle<eng::GameObject> COMP;      ///< marker moved to the centre of mass every step
    eng::Handle<HandContact> GrabRight;     ///< right hand's grab sensor
    eng::Handle<HandContact> GrabLeft;      ///< left hand's grab sensor
    std::vector<eng::AssetPtr<eng::AudioClip>> Impacts;  ///< played on contacts above ImpactForce
    std::vector<eng::AssetPtr<eng::AudioClip>> Hits;     ///< played on knock-outs
    eng::Handle<eng::AudioSource> SoundSource;           ///< plays Impacts and Hits

    // ---- tuned fields (construction defaults) ----
    bool useControls = true;          ///< player input drives the mover
    bool tapToHold = false;           ///< hands reach by touch toggling instead of by walking state
    std::string forwardBackward = "Vertical";  ///< input axis for forward and back
    std::string leftRight = "Horizontal";      ///< input axis for sideways movement and keyboard turning
    std::string jump = "Jump";                 ///< input axis for jumping and getting up
    std::string punchLeft = "q";               ///< key of the left punch
    std::string punchRight = "e";              ///< key of the right punch
    std::string thisPlayerLayer = "Player_1";  ///< the mover's own layer; hands never grab on it
    bool forwardIsCameraDirection = true;  ///< movement relative to the camera (or the hips)
    bool joystickEnabled = true;           ///< the on-screen joystick steers
    float moveSpeed = 10.0f;               ///< m/s at full input
    float turnSpeed = 6.0f;                ///< turning rate, 1/s (blend weight per second)
    float jumpForce = 18.0f;               ///< m/s, upward jump speed scale
    bool autoGetUpWhenPossible = true;     ///< regains its balance by itself once at rest
    /// s the hips must stay slower than 1 m/s before a limp mover gets up by itself (0..2)
    float getUpRestTime = 0.5f;
    /// s after standing up during which the hips may still be tilted over: the ground is then
    /// also looked for straight below them (matches the drives' stiffness ramp; 0..2)
    float getUpRightingTime = 1.0f;
    bool useStepPrediction = true;         ///< steps by itself to catch its centre of mass
    float balanceHeight = 2.5f;            ///< m, length of the ground ray from the hips
    float balanceStrength = 5000.0f;       ///< N·m/rad, spring of BalanceOn
    float coreStrength = 1500.0f;          ///< N·m/rad, spring of CoreStiffness
    float limbStrength = 500.0f;           ///< N·m/rad, spring of PoseOn
    float StepDuration = 0.2f;             ///< s, duration of one step
    float StepHeight = 1.7f;               ///< scale of the leg swing per physics step
    float FeetMountForce = 25.0f;          ///< N, downward force on the feet
    float armReachStiffness = 2000.0f;     ///< N·m/rad, spring of ReachStiffness
    float BodyBendWhenLiftingBox = 1.0f;   ///< x of the torso target while a prop is held
    bool canBeKnockoutByImpact = true;     ///< hard hits make the mover limp
    float requiredForceToBeKO = 20.0f;     ///< m/s of relative contact speed that knocks out
    bool canPunch = true;                  ///< punch keys are read
    float punchForce = 15.0f;              ///< N·s, impulse of a punch
    float ImpactForce = 10.0f;             ///< m/s of relative contact speed that plays an impact sound
    bool editorDebugMode = false;          ///< draws the ground ray and the centre-of-mass marker
    bool TestStun = false;                 ///< one-shot switch: stuns for 1 s

    // ---- state ----
    bool balanced = true;      ///< stands on its own
    bool isRagdoll = false;    ///< the limp preset is applied
    bool ResetPose = false;    ///< a pose reset is due
    bool jumping = false;
    bool isJumping = false;
    bool inAir = false;
    bool jumpAxisUsed = false;
    float timer = 0.0f;        ///< s, jump take-off timer
    bool WalkForward = false;
    bool WalkBackward = false;
    bool isKeyDown = false;    ///< a movement input holds the walk
    bool moveAxisUsed = false; ///< the walk was started by input
    bool StepRight = false;
    bool StepLeft = false;
    bool Alert_Leg_Right = false;
    bool Alert_Leg_Left = false;
    float Step_R_timer = 0.0f;  ///< s
    float Step_L_timer = 0.0f;  ///< s
    eng::Vector3 Direction;     ///< movement input of the last movement sub-step
    eng::Vector3 keyBoardInput; ///< (D - A, 0, W - S), filled only by GetKeyBoardInput
    eng::Vector3 CenterOfMassPoint;
    bool reachLeftAxisUsed = false;
    bool reachRightAxisUsed = false;
    bool isPlayerReachingWithHands = false;
    bool punchingLeft = false;
    bool punchingRight = false;
    bool isStunned = false;
    bool correctingRotation = false;
    eng::Handle<eng::GameObject> spawnPoint;
    eng::Handle<eng::Joystick> joystick;
    eng::Handle<eng::Camera> cam;

    /// The parts in index order, built at creation.
    std::vector<eng::Handle<eng::GameObject>> APR_Parts;

    // ---- drive presets (spring from a tuned field, damper 0, no force cap) ----
    eng::JointDrive BalanceOn, PoseOn, CoreStiffness, ReachStiffness, DriveOff;

    // ---- rest pose read at creation (targets of parts 1 to 10) ----
    eng::Quaternion BodyTarget, HeadTarget, UpperRightArmTarget, LowerRightArmTarget, UpperLeftArmTarget,
        LowerLeftArmTarget, UpperRightLegTarget, LowerRightLegTarget, UpperLeftLegTarget, LowerLeftLegTarget;

    /// Spring of the limp preset, N·m/rad.
    static constexpr float kDriveOffSpring = 25.0f;
    /// Below this horizontal speed (m/s) joystick turning keeps the current facing: the look
    /// rotation of a (nearly) vertical velocity would pitch the hips over.
    static constexpr float kMinTurnSpeed = 0.1f;

    // ---- life cycle ----
    void Awake() override;
    /// Looks again for what creation did not find (objects later in the scene file) and names
    /// whatever is still missing.
    void Start() override;
    /// The physics step, in this order: spawn-facing correction; stop if stunned; the test
    /// stun; with controls: movement and punching (not in the air), reaching; step prediction
    /// and centre of mass (balanced, with prediction) or the walk-cycle reset (without);
    /// ground check; centre of mass; stop if stunned; walking; with controls: turning, pose
    /// reset, jump and get-up.
    void FixedUpdate() override;
    /// With editorDebugMode, draws the ground ray and the centre-of-mass marker on the debug
    /// overlay (F3); the control law never runs here.
    void LateUpdate() override;

    // ---- operations called by sensors, volumes and other components ----
    void ActivateRagdoll();
    void DeactivateRagdoll();
    void PlayerLanded();
    void PlayerHoldingBox();
    /// Freezes control for `count` seconds; shows the stunned emoji unless told not to.
    void Stunned(float count, bool dontPlayStunEffect);
    void releaseStun();
    void stopCorrectionRotation();
    /// Fills keyBoardInput from the keys W, S, D, A.
    void GetKeyBoardInput();

    // ---- sub-steps of the physics step (public for the tests that drive them one by one) ----
    void correctRotation();
    void CenterOfMass();
    void GroundCheck();
    void ResetPlayerPose();
    void PlayerGetUpJumping();
    void PlayerMovement();
    void StepPrediction();
    void ResetWalkCycle();
    void Walking();
    void PlayerRotation();
    void PlayerReach();
    void ReachWithLeftHand(bool putLeftHandUp);
    void ReachWithRightHand(bool putRightHandUp);
    void PlayerPunch();

    /// True once every part was found with its rigid body and joint; a broken rig does nothing.
    bool IsRigReady() const { return rigReady_; }
    /// The part's joint, body and transform (nullptr when missing); `index` is a PartIndex, any
    /// other value ends the program.
    eng::ConfigurableJoint* PartJoint(int index) const;
    eng::Rigidbody* PartBody(int index) const;
    eng::Transform* PartTransform(int index) const;
    /// Sets both angular drives of a part's joint to `preset`.
    void ApplyPreset(int index, const eng::JointDrive& preset);
    /// Reads the physics step length used by the control law (s).
    float StepTime() const;
    /// The hips' speed the get-up rest test sees this step (m/s): as the physics left it, not
    /// as the movement sub-step has just set it.
    float restSpeed() const { return restSpeed_; }

private:
    void PlayerSetup();
    void FindJoystick();
    bool CheckRig();
    eng::Quaternion Target(int index) const;
    void SetTarget(int index, eng::Quaternion q);
    /// Adds `dx` to the x of a part's target, leaving y, z, w as they are (not normalised).
    void AddTargetX(int index, float dx);
    void PressFoot(int index, float dt);
    eng::Vector3 JoystickInput() const;
    eng::Routine PunchRecovery(bool right);

    struct PartCache {
        eng::Handle<eng::GameObject> object;
        eng::Handle<eng::Rigidbody> body;
        eng::Handle<eng::ConfigurableJoint> joint;
    };
    std::array<PartCache, PartIndex::Count> parts_{};
    const PartCache& Part(int index) const;
    bool rigReady_ = false;
    bool setupDone_ = false;
    /// Hips' speed as the last physics step left it, read before any sub-step writes the
    /// velocity (m/s); the get-up rest test uses it.
    float restSpeed_ = 0.0f;
    float restTimer_ = 0.0f;  ///< s the limp mover has been at rest on the ground
    float rightingTimer_ = 0.0f;  ///< s left for a mover that stood up to right its hips
};

}  // namespace game
