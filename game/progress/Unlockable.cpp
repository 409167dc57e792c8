/*
 * Copies item records and turns item ids into resource paths. Each path function passes its ids
 * through IsSafeItemId and yields an empty string after logging a refusal.
 */
#include "game/progress/Unlockable.h"

#include "engine/core/Log.h"

namespace game {

// The target keeps its cached icon even when uniqueID changes. A new saved field in Unlockable
// must be added here by hand.
void Unlockable::CopyProgressFieldsFrom(const Unlockable& o) {
    uniqueID = o.uniqueID;
    name = o.name;
    isUnlocked = o.isUnlocked;
    cost = o.cost;
    percentageUnlocked = o.percentageUnlocked;
    hasBeenPresentedInOffer = o.hasBeenPresentedInOffer;
    isPurchased = o.isPurchased;
    priorityUnlock = o.priorityUnlock;
    percentageUnlockPerLevel = o.percentageUnlockPerLevel;
    isEquipped = o.isEquipped;
}

bool IsSafeItemId(std::string_view id) {
    if (id.empty() || id == "." || id == "..") return false;
    for (char ch : id) {
        // Where char is signed, a UTF-8 byte such as 0xC3 would be negative and fail the control
        // character test below.
        auto c = static_cast<unsigned char>(ch);
        // One path segment only: the id is appended to a folder and must not climb out of it
        // or reach into another folder.
        if (c < 0x20 || c == 0x7f || ch == '/' || ch == '\\' || ch == ':') return false;
    }
    return eng::Resources::IsSafePath(id);
}

namespace {
std::string Checked(std::string path, std::string_view id, const char* what) {
    if (IsSafeItemId(id)) return path;
    eng::Log::Errorf("Refusing the {} id \"{}\": an id names one resource and may not hold path characters", what,
                     id);
    return {};
}
}  // namespace

std::string CharacterResourcePath(const CharacterData& c) {
    return Checked("Characters/" + c.uniqueID, c.uniqueID, "character");
}

std::string ShopCharacterResourcePath(const CharacterData& c) {
    return Checked("Shop/Characters/" + c.uniqueID, c.uniqueID, "character");
}

std::string AccessoryResourcePath(const CharacterData& c, const AccessoryData& a) {
    // Checked vets a single id, so the character id is tested here before the accessory id.
    if (!IsSafeItemId(c.uniqueID)) return Checked({}, c.uniqueID, "character");
    return Checked("Accessories/" + c.uniqueID + "/" + a.uniqueID, a.uniqueID, "accessory");
}

}  // namespace game
