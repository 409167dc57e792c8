// Authored fields of the ragdoll components, as the templates and scenes spell them.
#include "game/ragdoll/RagdollTypes.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioTypes.h"
#include "engine/data/DataTypes.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/UiTypes.h"
#include "engine/data/Prefab.h"
#include "engine/data/Reflect.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/ui/Joystick.h"
#include "engine/anim/AnimTypes.h"
#include "engine/anim/Animator.h"
#include "engine/anim/StateBehaviour.h"
#include "engine/ui/UiEvents.h"
#include "game/ragdoll/APRController.h"
#include "game/ragdoll/AnimationController.h"
#include "game/ragdoll/DanceBehavior.h"
#include "game/ragdoll/JumpButton.h"
#include "game/ragdoll/JumpPad.h"
#include "game/ragdoll/KnockDown.h"
#include "game/ragdoll/PlayerController.h"
#include "game/ragdoll/ReturnToSpawn.h"
#include "game/ragdoll/TentacleReach.h"
#include "game/ragdoll/BallLauncher.h"
#include "game/ragdoll/EmojiBillboard.h"
#include "game/ragdoll/EmojiManager.h"
#include "game/ragdoll/FeetContact.h"
#include "game/ragdoll/HandContact.h"
#include "game/ragdoll/ImpactContact.h"
#include "game/ragdoll/UIButtonThrown.h"

namespace game {

// Binds C++ members to the text names that data files use. The quoted strings are the contract:
// the rig builder writes the same spellings ("APR_Player", "StepDuration", "Left") as keys, so a
// member can be renamed freely while its string stays, but a changed string has to change in the
// builder and in the authored files too. A new component or field becomes known to the data layer
// here.
void RegisterRagdollTypes() {
    // The flag is set before the first registration rather than after the last, so a call that
    // comes back in while the tables are being filled returns at once. It is never cleared: the
    // types are registered once per process.
    static bool done = false;
    if (done) return;
    done = true;

    // First the engine modules whose components the mover's templates and scenes hold.
    eng::RegisterDataTypes();
    eng::RegisterAnimTypes();
    eng::RegisterPhysicsTypes();
    eng::RegisterRenderTypes();
    eng::RegisterAudioTypes();
    eng::RegisterUiTypes();
    using P = PlayerController;
    // Just the authored group of the class is listed. The joystick handle, joystickEnabled, the
    // three drives and the state of the last step are left out because the controller fills them
    // in itself; a file has no say in them through this table.
    eng::RegisterComponent<P>("PlayerController")
        .Field("animatorPlayer", &P::animatorPlayer)
        .Field("ragdollPlayer", &P::ragdollPlayer)
        .Field("useControls", &P::useControls)
        .Field("jump", &P::jump)
        .Field("moveSpeed", &P::moveSpeed)
        .Field("turnSpeed", &P::turnSpeed)
        .Field("jumpForce", &P::jumpForce)
        .Field("HeightCheck", &P::HeightCheck)
        .Field("animLayer", &P::animLayer)
        .Field("testThrowAnimation", &P::testThrowAnimation);
    // Gives the method a name that UI event data can call. KnockDown() and clearThrowAnimation()
    // get no such name here.
    eng::UiEvents::RegisterOperation<P>("Throw", &P::Throw);
    // This KnockDown is the component class from its own header, not the method
    // PlayerController::KnockDown() of the same name.
    eng::RegisterComponent<KnockDown>("KnockDown").Field("Player_Controller", &KnockDown::Player_Controller);
    eng::RegisterComponent<AnimationController>("AnimationController")
        .Field("animationTarget", &AnimationController::animationTarget);
    // An animation state behaviour goes into its own registry instead of the component one,
    // because it belongs to a state of the animator and not to a game object. It has no authored
    // fields here.
    eng::StateBehaviours::Register<DanceBehavior>("DanceBehavior");
    eng::RegisterComponent<JumpButton>("JumpButton")
        .Field("axis", &JumpButton::axis)
        .Field("minimumHold", &JumpButton::minimumHold);
    eng::RegisterComponent<JumpPad>("JumpPad")
        .Field("launchSpeed", &JumpPad::launchSpeed)
        .Field("cooldown", &JumpPad::cooldown);
    // Both values are plain metres: with the defaults a body below -10 is put 0.9 above the spawn
    // point. Keep minimumHeight lower than the spawn point's height plus `height`, or the body is
    // sent back in each physics step.
    eng::RegisterComponent<ReturnToSpawn>("ReturnToSpawn")
        .Field("minimumHeight", &ReturnToSpawn::minimumHeight)
        .Field("height", &ReturnToSpawn::height);
    eng::RegisterComponent<TentacleReach>("TentacleReach")
        .Field("targets", &TentacleReach::targets)
        .Field("reach", &TentacleReach::reach)
        .Field("speed", &TentacleReach::speed)
        .Field("spread", &TentacleReach::spread)
        .Field("swayAmplitude", &TentacleReach::swayAmplitude)
        .Field("swayRate", &TentacleReach::swayRate);

    // The numbers are paired with the names by hand. If the enumerators of Reaction are reordered
    // or extended, this list has to follow, since nothing in the call ties the two together.
    eng::RegisterEnum<EmojiManager::Reaction>("Reaction", {{"Happy", 0}, {"Angry", 1}, {"Stunned", 2}});

    using A = APRController;
    // The part fields from Root to GrabLeft, and SoundSource, are written by MakeCharacterTemplate
    // as object paths such as "<id>/Root/Body/Head"; the tuning values follow as plain numbers.
    // The mixed capitals (moveSpeed but StepHeight) are part of the names and must match the keys
    // the builder writes. Names shared with PlayerController, such as jump or turnSpeed, do not
    // clash, as each component has its own table.
    eng::RegisterComponent<A>("APRController")
        .Field("Root", &A::Root)
        .Field("Body", &A::Body)
        .Field("Head", &A::Head)
        .Field("UpperRightArm", &A::UpperRightArm)
        .Field("LowerRightArm", &A::LowerRightArm)
        .Field("UpperLeftArm", &A::UpperLeftArm)
        .Field("LowerLeftArm", &A::LowerLeftArm)
        .Field("UpperRightLeg", &A::UpperRightLeg)
        .Field("LowerRightLeg", &A::LowerRightLeg)
        .Field("UpperLeftLeg", &A::UpperLeftLeg)
        .Field("LowerLeftLeg", &A::LowerLeftLeg)
        .Field("RightFoot", &A::RightFoot)
        .Field("LeftFoot", &A::LeftFoot)
        .Field("RightHand", &A::RightHand)
        .Field("LeftHand", &A::LeftHand)
        .Field("COMP", &A::COMP)
        .Field("GrabRight", &A::GrabRight)
        .Field("GrabLeft", &A::GrabLeft)
        .Field("Impacts", &A::Impacts)
        .Field("Hits", &A::Hits)
        .Field("SoundSource", &A::SoundSource)
        .Field("useControls", &A::useControls)
        .Field("tapToHold", &A::tapToHold)
        .Field("forwardBackward", &A::forwardBackward)
        .Field("leftRight", &A::leftRight)
        .Field("jump", &A::jump)
        .Field("punchLeft", &A::punchLeft)
        .Field("punchRight", &A::punchRight)
        .Field("thisPlayerLayer", &A::thisPlayerLayer)
        .Field("forwardIsCameraDirection", &A::forwardIsCameraDirection)
        .Field("joystickEnabled", &A::joystickEnabled)
        .Field("moveSpeed", &A::moveSpeed)
        .Field("turnSpeed", &A::turnSpeed)
        .Field("jumpForce", &A::jumpForce)
        .Field("autoGetUpWhenPossible", &A::autoGetUpWhenPossible)
        .Field("getUpRestTime", &A::getUpRestTime)
        .Field("getUpRightingTime", &A::getUpRightingTime)
        .Field("useStepPrediction", &A::useStepPrediction)
        .Field("balanceHeight", &A::balanceHeight)
        .Field("balanceStrength", &A::balanceStrength)
        .Field("coreStrength", &A::coreStrength)
        .Field("limbStrength", &A::limbStrength)
        .Field("StepDuration", &A::StepDuration)
        .Field("StepHeight", &A::StepHeight)
        .Field("FeetMountForce", &A::FeetMountForce)
        .Field("armReachStiffness", &A::armReachStiffness)
        .Field("BodyBendWhenLiftingBox", &A::BodyBendWhenLiftingBox)
        .Field("canBeKnockoutByImpact", &A::canBeKnockoutByImpact)
        .Field("requiredForceToBeKO", &A::requiredForceToBeKO)
        .Field("canPunch", &A::canPunch)
        .Field("punchForce", &A::punchForce)
        .Field("ImpactForce", &A::ImpactForce)
        .Field("editorDebugMode", &A::editorDebugMode)
        .Field("TestStun", &A::TestStun);

    // In the generated rigs APR_Player is the path of the top object, which carries the
    // APRController. FeetContact sits on the two feet, ImpactContact on root, torso, head, upper
    // arms and thighs.
    eng::RegisterComponent<FeetContact>("FeetContact").Field("APR_Player", &FeetContact::APR_Player);
    eng::RegisterComponent<ImpactContact>("ImpactContact").Field("APR_Player", &ImpactContact::APR_Player);
    // The rig builder writes Left and APR_Player for both hands and leaves throwToPoint out, so a
    // generated character does not set it.
    eng::RegisterComponent<HandContact>("HandContact")
        .Field("Left", &HandContact::Left)
        .Field("throwToPoint", &HandContact::throwToPoint)
        .Field("APR_Player", &HandContact::APR_Player);

    eng::RegisterComponent<EmojiManager>("EmojiManager")
        .Field("AngryEmojis", &EmojiManager::AngryEmojis)
        .Field("HappyEmojis", &EmojiManager::HappyEmojis)
        .Field("StunnedEmojis", &EmojiManager::StunnedEmojis)
        .Field("Player", &EmojiManager::Player);

    eng::RegisterComponent<BallLauncher>("BallLauncher")
        .Field("firstShotDelay", &BallLauncher::firstShotDelay)
        .Field("interval", &BallLauncher::interval)
        .Field("speed", &BallLauncher::speed)
        .Field("mass", &BallLauncher::mass)
        .Field("radius", &BallLauncher::radius)
        .Field("ballLifetime", &BallLauncher::ballLifetime)
        .Field("fireKey", &BallLauncher::fireKey)
        .Field("target", &BallLauncher::target)
        .Field("aimOffset", &BallLauncher::aimOffset);

    eng::RegisterComponent<EmojiBillboard>("EmojiBillboard")
        .Field("lifetime", &EmojiBillboard::lifetime)
        .Field("popInTime", &EmojiBillboard::popInTime)
        .Field("fadeOutTime", &EmojiBillboard::fadeOutTime)
        .Field("riseHeight", &EmojiBillboard::riseHeight)
        .Field("spinSpeed", &EmojiBillboard::spinSpeed)
        .Field("wobble", &EmojiBillboard::wobble);

    eng::RegisterComponent<UIButtonThrown>("UIButtonThrown")
        .Field("throwKey", &UIButtonThrown::throwKey)
        .Field("throwButton", &UIButtonThrown::throwButton);
    // These strings repeat the method names exactly, lower-case first letter of allowThrowing
    // included, because UI event data refers to the methods by this text.
    eng::UiEvents::RegisterOperation<UIButtonThrown>("ThrowObject", &UIButtonThrown::ThrowObject);
    eng::UiEvents::RegisterOperation<UIButtonThrown>("allowThrowing", &UIButtonThrown::allowThrowing);
}

}  // namespace game
