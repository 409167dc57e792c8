/*
 * Binds the world components, their enums and their event operations to the names that data uses,
 * and adds one check per object for the validator. That check calls the components' own Check
 * methods, the same ones two of them run at start, so validation and play judge by the same rules.
 * Event lists, health and component pairs are tested here instead, because those Check methods do
 * not cover them. A type, field or operation added to a component needs its own entry here to be
 * reachable by name.
 */
#include "game/world/WorldTypes.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/data/Reflect.h"
#include "engine/data/Validator.h"
#include "engine/ui/UiEvents.h"
#include "engine/ui/UiTypes.h"
#include "engine/world/Breakable.h"
#include "game/level/HouseFloorSystem.h"
#include "game/world/ClampUI2WorldObject.h"
#include "game/world/DamageScore.h"
#include "game/world/DynamicInteractionSystem.h"
#include "game/world/EditorSceneSphere.h"
#include "game/world/SelfDestruction.h"
#include "game/world/UniversalTriggerActivation.h"

namespace game {

namespace {
// Adds one fault per bad call and nothing for a good one, for which CheckCall returns an empty
// string. The index counts from zero: a bad second call in m_Enter is reported as
// \"m_Enter.calls[1]: \" and the reason.
void CheckEventList(const char* component, const char* list, const eng::UiEventList& events,
                    std::vector<eng::ObjectFault>& out) {
    for (size_t i = 0; i < events.calls.size(); ++i) {
        const std::string why = eng::UiEvents::CheckCall(events.calls[i]);
        if (!why.empty()) out.push_back({component, fmt::format("{}.calls[{}]: {}", list, i, why)});
    }
}

// Appends to `out` without clearing it, so one object can yield several faults. `why` is shared by
// the loops but read only after a failed Check has just overwritten it, so no old text is
// reported.
void CheckWorldObject(eng::GameObject& g, std::vector<eng::ObjectFault>& out) {
    std::string why;
    for (DynamicInteractionSystem* d : g.GetComponents<DynamicInteractionSystem>())
        if (!d->Check(&why)) out.push_back({"DynamicInteractionSystem", why});
    for (UniversalTriggerActivation* t : g.GetComponents<UniversalTriggerActivation>()) {
        // A failure here does not skip the event lists below, so one pass shows the faults of
        // both.
        if (!t->Check(&why)) out.push_back({"UniversalTriggerActivation", why});
        CheckEventList("UniversalTriggerActivation", "m_Enter", t->m_Enter, out);
        CheckEventList("UniversalTriggerActivation", "m_Exit", t->m_Exit, out);
        CheckEventList("UniversalTriggerActivation", "m_Destroy", t->m_Destroy, out);
    }
    // Written as a negated > so that NaN is caught too: every comparison with NaN is false, and a
    // plain <= 0 would let it through.
    for (eng::Breakable* b : g.GetComponents<eng::Breakable>())
        if (!(b->maxHealth > 0.0f)) out.push_back({"Breakable", "maxHealth must be above 0 (an object with no health)"});
    // The rule runs one way: a Breakable without a DamageScore is fine.
    if (g.GetComponent<DamageScore>() && !g.GetComponent<eng::Breakable>())
        out.push_back({"DamageScore", "no Breakable on the object, so nothing is ever charged"});
}
}  // namespace

void RegisterWorldGameTypes() {
    // Set before the work starts, so later or nested calls return without registering anything
    // twice. It is a plain bool with no locking, so calls must not overlap on different threads.
    static bool done = false;
    if (done) return;
    done = true;
    eng::RegisterUiTypes();  // the event lists
    eng::RegisterWorldTypes();

    // The numbers are written out by hand and must equal the enumerators in the header, such as
    // moveObject = 1 in both places. A new enumerator needs a pair here as well.
    eng::RegisterEnum<assetMovementType_>(
        "assetMovementType_", {{"rotateObject", 0}, {"moveObject", 1}, {"scaleObject", 2}, {"useAnimation", 3}});
    eng::RegisterEnum<movementType>("movementType", {{"Lerp", 0}, {"MoveTowards", 1}, {"Instant", 2}});
    eng::RegisterEnum<playerEffects>("playerEffects", {{"none", 0}, {"stunPlayer", 1}, {"ChildPlayerToObject", 2}});
    eng::RegisterEnum<destroyType>("destroyType", {{"DontDestroy", 0}, {"DestroyOnEnter", 1}, {"DestroyOnExit", 2}});

    using D = DynamicInteractionSystem;
    // Looping, AssetStartRotation, activationSet and count are left out, as they are run-time
    // state. Activated and KeyCollectedCount are fields, so a scene can begin part way: KeyCount 3
    // with one key already counted needs two more.
    eng::RegisterComponent<D>("DynamicInteractionSystem")
        .Field("Activated", &D::Activated)
        .Field("Speed", &D::Speed)
        .Field("UseKey", &D::UseKey)
        .Field("KeyCount", &D::KeyCount)
        .Field("KeyCollectedCount", &D::KeyCollectedCount)
        .Field("ShowOnDoorUnlocked", &D::ShowOnDoorUnlocked)
        .Field("ShowOnDoorlocked", &D::ShowOnDoorlocked)
        .Field("ActiveWhenKeyCollected", &D::ActiveWhenKeyCollected)
        .Field("StayActivated", &D::StayActivated)
        .Field("LoopOnActivation", &D::LoopOnActivation)
        .Field("LoopActivationThreshold", &D::LoopActivationThreshold)
        .Field("LoopDelay", &D::LoopDelay)
        .Field("animator", &D::animator)
        .Field("ActivatedAnimationName", &D::ActivatedAnimationName)
        .Field("DeActivatedAnimationName", &D::DeActivatedAnimationName)
        .Field("assetMovementType", &D::assetMovementType)
        .Field("MovementType", &D::MovementType)
        .Field("Asset", &D::Asset)
        .Field("AssetActivatedPosition", &D::AssetActivatedPosition)
        .Field("AssetDeActivatedPosition", &D::AssetDeActivatedPosition)
        .Field("AssetActivatedRotation", &D::AssetActivatedRotation)
        .Field("AssetDeActivatedRotation", &D::AssetDeActivatedRotation);
    using U = UniversalTriggerActivation;
    eng::RegisterComponent<U>("UniversalTriggerActivation")
        .Field("TriggerPlayer", &U::TriggerPlayer)
        .Field("Player", &U::Player)
        .Field("PlayerEffects", &U::PlayerEffects)
        .Field("PlayerEffectTime", &U::PlayerEffectTime)
        .Field("dontPlayStunEffect", &U::dontPlayStunEffect)
        .Field("TagFilterArray", &U::TagFilterArray)
        .Field("m_Enter", &U::m_Enter)
        .Field("RequireMultiObjectsExit", &U::RequireMultiObjectsExit)
        .Field("m_Exit", &U::m_Exit)
        .Field("DestroyType", &U::DestroyType)
        .Field("DestroyDelay", &U::DestroyDelay)
        .Field("m_Destroy", &U::m_Destroy);
    // meshRenderer is not a field because Start looks it up and overwrites it.
    eng::RegisterComponent<SelfDestruction>("SelfDestruction")
        .Field("timeToLive", &SelfDestruction::timeToLive)
        .Field("particlesToPlayAtDestruction", &SelfDestruction::particlesToPlayAtDestruction);
    eng::RegisterComponent<DamageScore>("DamageScore").Field("score", &DamageScore::score);
    eng::RegisterComponent<ClampUI2WorldObject>("ClampUI2WorldObject").Field("arrow", &ClampUI2WorldObject::arrow);
    eng::RegisterComponent<EditorSceneSphere>("EditorSceneSphere")
        .Field("color", &EditorSceneSphere::color)
        .Field("SnapToGound", &EditorSceneSphere::SnapToGound);

    eng::UiEvents::RegisterOperation<D>("Activate", &D::Activate);
    eng::UiEvents::RegisterOperation<D>("DeActivate", &D::DeActivate);
    eng::UiEvents::RegisterOperation<D>("KeyCollected", &D::KeyCollected);
    eng::UiEvents::RegisterOperation<HouseFloorSystem>("SetFloorActive", &HouseFloorSystem::SetFloorActive);
    eng::UiEvents::RegisterOperation<eng::Breakable>("Break", &eng::Breakable::Break);

    // Only hands the function over; no object is checked during registration.
    eng::AddValidatorObjectCheck(CheckWorldObject);
}

}  // namespace game
