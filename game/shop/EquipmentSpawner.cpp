/*
 * Hangs accessory models on a character's four anchors. Start puts on everything the GameManager
 * lists as equipped, and ChangeEquipment swaps the model of one slot and then reports the choice
 * back. Both go through AnchorFor for the place and Attach for the model, which is loaded by
 * character and accessory id.
 */
#include "game/shop/EquipmentSpawner.h"

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/data/Prefab.h"
#include "engine/data/Resources.h"
#include "game/progress/GameManager.h"

namespace game {

using eng::Log;

eng::GameObject* EquipmentSpawner::AnchorFor(const AccessoryData& accessory) {
    switch (accessory.accessoryType) {
        case AccessoryType::Head: return HeadAnchor.Get();
        case AccessoryType::Body: return BodyAnchor.Get();
        case AccessoryType::Face: return FaceAnchor.Get();
        case AccessoryType::Movement: return MovementAnchor.Get();
    }
    // Reached only when the type is none of the four slots, since each case returns.
    Log::Error("Accessory " + accessory.uniqueID + " does not have a type set");
    return nullptr;
}

eng::GameObject* EquipmentSpawner::Shown(AccessoryType slot) const {
    // Indexed by the numeric value of the slot, so this order must match that of AccessoryType.
    const eng::Handle<eng::GameObject>* anchors[] = {&HeadAnchor, &BodyAnchor, &FaceAnchor, &MovementAnchor};
    const auto index = static_cast<int32_t>(slot);
    if (index < 0 || index > 3) return nullptr;
    eng::GameObject* anchor = anchors[index]->Get();
    if (!anchor) return nullptr;
    // A model waiting to be destroyed may still hang on the anchor, so it is passed over and the
    // first remaining child counts as shown.
    for (eng::Transform* child : anchor->transform()->children())
        if (!child->gameObject()->IsDestroyRequested()) return child->gameObject();
    return nullptr;
}

// The anchor must not be null; both callers check it first. A missing model is logged and gives
// nullptr.
eng::GameObject* EquipmentSpawner::Attach(const AccessoryData& accessory, eng::GameObject* anchor) {
    const std::string path = "Accessories/" + UniqueCharacterID + "/" + accessory.uniqueID;
    auto model = eng::Resources::Load<eng::Prefab>(path);
    if (!model) {
        Log::Error("No accessory model " + path + ": " + accessory.name + " is not shown");
        return nullptr;
    }
    return eng::InstantiatePrefab(*model, anchor->transform());
}

void EquipmentSpawner::Start() {
    GameManager* progress = GameManager::Instance();
    if (!progress) {
        Log::Error("No accessories found for character " + UniqueCharacterID);
        return;
    }
    equippedAccessories = progress->EquippedAccessories();
    for (const auto& accessory : equippedAccessories) {
        // Empty entries and slots without an anchor are skipped, so one gap does not stop the
        // rest.
        if (!accessory) continue;
        eng::GameObject* anchor = AnchorFor(*accessory);
        if (!anchor) continue;
        Log::Info("Instantiating Accessories/" + UniqueCharacterID + "/" + accessory->uniqueID);
        Attach(*accessory, anchor);
    }
}

void EquipmentSpawner::ChangeEquipment(const std::shared_ptr<AccessoryData>& accessory) {
    if (!accessory) return;
    eng::GameObject* anchor = AnchorFor(*accessory);
    if (!anchor) return;
    if (eng::GameObject* shown = Shown(accessory->accessoryType)) {
        // Taken off at once, so the new model is the slot's first child from now on.
        shown->transform()->SetParent(nullptr);
        eng::Object::Destroy(shown);
    }
    Attach(*accessory, anchor);
    // Without a GameManager the model still changes, but the choice is not recorded.
    if (GameManager* progress = GameManager::Instance()) progress->Equip(accessory);
}

}  // namespace game
