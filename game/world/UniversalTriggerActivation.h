#pragma once
/// Turns a trigger volume into a scripted switch: when objects with chosen tags enter or leave
/// it, it fires scene-authored event lists (usually Activate, DeActivate or KeyCollected of a
/// DynamicInteractionSystem), may act on the mover (stun it, or carry it along on the volume's
/// object; either kind of mover, the ragdoll or the carrier) and may remove itself after a delay.
///
/// Movers and props are compounds of many colliders; the volume counts what they stand for:
/// an object enters with its first collider and leaves with its last, and its tag is the one
/// of the object it stands for (the nearest tagged object up from the collider, see
/// game/level/ColliderTags.h). So a mover walking in is one enter, however many limbs cross.
///
/// Owns its event lists (plain data) and its count of objects inside; the mover it carries is
/// parented to this object only between an enter and the matching exit.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UiEvents.h"

namespace game {

class APRController;
class LarkspinCharacterController;

enum class playerEffects : int32_t { none = 0, stunPlayer = 1, ChildPlayerToObject = 2 };
enum class destroyType : int32_t { DontDestroy = 0, DestroyOnEnter = 1, DestroyOnExit = 2 };

class UniversalTriggerActivation : public eng::Component {
public:
    bool TriggerPlayer = false;              ///< apply PlayerEffects on every accepted enter and exit
    eng::Handle<eng::GameObject> Player;     ///< the mover's root (found by tag "Player" when empty)
    eng::Handle<APRController> playerAPR;    ///< the ragdoll mover, found with Player
    eng::Handle<LarkspinCharacterController> playerCarrier;  ///< or the carrier, found with Player
    playerEffects PlayerEffects = playerEffects::none;
    float PlayerEffectTime = 0.0f;           ///< seconds of stun handed to the mover
    bool dontPlayStunEffect = false;         ///< handed to the mover's stun
    std::vector<std::string> TagFilterArray; ///< accepted tags; empty accepts everything
    eng::UiEventList m_Enter;                ///< calls made on an accepted enter
    bool RequireMultiObjectsExit = false;    ///< fire the exit only when the last object leaves
    int32_t InTrigger = 0;                   ///< (run time) objects inside, while RequireMultiObjectsExit
    eng::UiEventList m_Exit;                 ///< calls made on an accepted exit
    destroyType DestroyType = destroyType::DontDestroy;
    float DestroyDelay = 0.0f;               ///< seconds before the removal
    eng::UiEventList m_Destroy;              ///< calls made just before a removal on exit

    static constexpr const char* kPlayerTag = "Player";

    /// Acts on the mover as one accepted enter or exit does.
    void CallPlayer();

    void Start() override;
    void Update() override;
    void OnTriggerEnter(eng::Collider* other) override;
    void OnTriggerExit(eng::Collider* other) override;

    /// An object (not a collider) entering or leaving with `tag`: the rules of the volume.
    void ObjectEntered(const std::string& tag);
    void ObjectLeft(const std::string& tag);

    /// Whether the volume can fire at all; `why` names what is missing.
    bool Check(std::string* why) const;

private:
    void Act(bool enter);
    void RemoveAfterExit();
    void FindPlayer();
    /// Colliders inside per object they stand for.
    std::map<int64_t, int> inside_;
    bool inert_ = false;
    bool removing_ = false;
};

}  // namespace game
