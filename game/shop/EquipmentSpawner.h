#pragma once
/// Dresses a character model (the mover played in a level and the figure shown in the shop) in
/// its accessories. The model has one anchor per body slot; when the model starts, a copy of
/// every equipped accessory's model ("Accessories/" + character id + "/" + accessory id) is
/// attached to the anchor of its slot. In the shop, ChangeEquipment swaps the accessory shown
/// in one slot and equips it when it is owned.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "game/progress/PlayerData.h"

namespace game {

class EquipmentSpawner : public eng::Component {
public:
    std::string UniqueCharacterID;  ///< uniqueID of the character this model shows
    eng::Handle<eng::GameObject> HeadAnchor;
    eng::Handle<eng::GameObject> BodyAnchor;
    eng::Handle<eng::GameObject> FaceAnchor;
    eng::Handle<eng::GameObject> MovementAnchor;
    /// The progress controller's equipped accessories, taken at start.
    PlayerData::AccessoryList equippedAccessories;

    /// Shows `accessory` in its slot instead of what was shown there, and equips it when it is
    /// purchased (otherwise it is only shown).
    void ChangeEquipment(const std::shared_ptr<AccessoryData>& accessory);
    /// The anchor of a slot; none (after the error line) for a value that names no slot.
    eng::GameObject* AnchorFor(const AccessoryData& accessory);
    /// The accessory model currently attached in a slot (the anchor's first child), or none.
    eng::GameObject* Shown(AccessoryType slot) const;

    void Start() override;

private:
    eng::GameObject* Attach(const AccessoryData& accessory, eng::GameObject* anchor);
};

}  // namespace game
