/*
 * Registers the prop, hand and carrier components with the data layer under their string names,
 * each with the fields that data may set, and adds one canvas operation and one scene check.
 * RegisterPropsTypes does this behind a flag, so only its first call has an effect. The scene
 * check folds every root's hierarchy into one LevelOutline and then judges that outline, reporting
 * at most one fault per scene.
 */
#include "game/props/PropsTypes.h"

#include "engine/anim/TenticalArm.h"
#include "engine/data/Prefab.h"
#include "engine/data/Reflect.h"
#include "engine/data/Validator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/UiEvents.h"
#include "game/level/LevelManager.h"
#include "game/props/FollowPlayer.h"
#include "game/props/GrabController.h"
#include "game/props/HandController.h"
#include "game/props/LarkspinCharacterController.h"
#include "game/props/ObjectThrowing.h"
#include "game/props/ObjectThrowingManager.h"
#include "game/props/ParticleEmitController.h"

namespace game {

namespace {

// Facts gathered over a whole scene. A flag only ever goes from false to true, so the order in
// which objects are visited does not matter.
struct LevelOutline {
    bool isLevel = false;  ///< it has a level controller
    bool throwPoint = false, throwZone = false, dropZone = false;
};

// Visits the object and all its descendants, parent first, adding to the same outline. The "or"
// short-circuits, so a component or tag already found is not looked up again.
void Outline(eng::GameObject& object, LevelOutline& o) {
    o.isLevel = o.isLevel || object.GetComponent<LevelManager>() != nullptr;
    o.throwPoint = o.throwPoint || object.CompareTag("ThrowPoint");
    o.throwZone = o.throwZone || object.CompareTag("ThrowTrigger");
    o.dropZone = o.dropZone || object.CompareTag("DropTrigger");
    eng::Transform* t = object.transform();
    for (int c = 0; c < t->childCount(); ++c) Outline(*t->GetChild(c)->gameObject(), o);
}

/// A carrier delivers by walking into a throw zone of a level with a throw point, or (a grab
/// sensor) by dropping in a drop zone: a level with neither cannot be finished with one.
void CheckCarrierCanFinish(const std::vector<eng::GameObject*>& roots, std::vector<eng::ObjectFault>& out) {
    // One outline serves all roots, so a throw point under one root pairs with a throw zone under
    // another.
    LevelOutline o;
    for (eng::GameObject* root : roots) Outline(*root, o);
    // Scenes without a LevelManager, such as a menu, are not judged.
    if (!o.isLevel) return;
    // A throw point demands a throw zone, even where a drop zone exists. Without a throw point
    // only a drop zone counts: a scene holding just a "ThrowTrigger" gets the second fault.
    if (o.throwPoint && !o.throwZone)
        out.push_back({"LevelManager",
                       "the level has a \"ThrowPoint\" but no \"ThrowTrigger\" zone: a carrier never throws there"});
    else if (!o.throwPoint && !o.dropZone)
        out.push_back({"LevelManager",
                       "a carrier cannot finish the level: it has no object tagged \"ThrowPoint\" (with its "
                       "\"ThrowTrigger\" zones) and no drop zone tagged \"DropTrigger\""});
}

}  // namespace

void RegisterPropsTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    // The quoted names are the keys for data, separate from the C++ names. Members not listed
    // here, such as currentIndex or converstionState, are run-time state and keep their in-class
    // defaults until code sets them.
    eng::RegisterComponent<ObjectThrowing>("ObjectThrowing")
        .Field("BoxTemplate", &ObjectThrowing::BoxTemplate)
        .Field("throwToPoint", &ObjectThrowing::throwToPoint)
        .Field("inDropTrigger", &ObjectThrowing::inDropTrigger)
        .Field("UseGeneratedPoints", &ObjectThrowing::UseGeneratedPoints)
        .Field("test", &ObjectThrowing::test);
    eng::RegisterComponent<ObjectThrowingManager>("ObjectThrowingManager")
        .Field("Throwables", &ObjectThrowingManager::Throwables)
        .Field("boxTemplate", &ObjectThrowingManager::boxTemplate);
    // Only the tuning values are exposed; the effect and the joystick are looked up at run time.
    eng::RegisterComponent<ParticleEmitController>("ParticleEmitController")
        .Field("MaxParticleSize", &ParticleEmitController::MaxParticleSize)
        .Field("AmountOfParticles", &ParticleEmitController::AmountOfParticles)
        .Field("ParticleLifeTime", &ParticleEmitController::ParticleLifeTime);
    eng::RegisterComponent<FollowPlayer>("FollowPlayer")
        .Field("target", &FollowPlayer::target)
        .Field("offset", &FollowPlayer::offset);
    eng::RegisterComponent<LarkspinCharacterController>("LarkspinCharacterController")
        .Field("Gravity", &LarkspinCharacterController::Gravity)
        .Field("AnimatedMesh", &LarkspinCharacterController::AnimatedMesh)
        .Field("MoveSpeed", &LarkspinCharacterController::MoveSpeed)
        .Field("LookSpeed", &LarkspinCharacterController::LookSpeed)
        .Field("HeavyObjectSpeed", &LarkspinCharacterController::HeavyObjectSpeed)
        .Field("LiftHeight", &LarkspinCharacterController::LiftHeight)
        .Field("LeftHandIK", &LarkspinCharacterController::LeftHandIK)
        .Field("RightHandIK", &LarkspinCharacterController::RightHandIK)
        .Field("Hip", &LarkspinCharacterController::Hip)
        .Field("walkingParticle", &LarkspinCharacterController::walkingParticle);
    // A pointer to an inherited member has the type of the class that declares it. The cast on
    // DragHand names GrabController as the owner, so it matches the other fields.
    eng::RegisterComponent<GrabController>("GrabController")
        .Field("dropTrigger", &GrabController::dropTrigger)
        .Field("DragHand", static_cast<eng::Handle<eng::Transform> GrabController::*>(&GrabController::DragHand))
        .Field("UseThrowPoint", &GrabController::UseThrowPoint)
        .Field("ReleaseDistance", &GrabController::ReleaseDistance);
    eng::RegisterComponent<HandController>("HandController")
        .Field("DragHand", static_cast<eng::Handle<eng::Transform> HandController::*>(&HandController::DragHand));

    // Binds the tool's method to a name that canvas events can call.
    eng::UiEvents::RegisterOperation<ObjectThrowingManager>("AddThrowableClassToThrowables",
                                                            &ObjectThrowingManager::AddThrowableClassToThrowables);
    // Kept behind the flag as well, so the check is not added twice.
    eng::AddValidatorSceneCheck(CheckCarrierCanFinish);
}

}  // namespace game
