#pragma once
/// Catalogue records of what the shop offers: characters and accessories. The catalogues hold
/// the authored originals (read-only); the save holds the player's own copies, and all progress
/// is written into those copies.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/data/Asset.h"
#include "engine/data/Resources.h"

namespace game {

/// Body slot an accessory occupies; stored as its integer value. At most one equipped per slot.
enum class AccessoryType : int32_t { Head = 0, Body = 1, Face = 2, Movement = 3 };

/// True for the four values that name a slot.
inline bool IsValidAccessoryType(AccessoryType t) {
    auto v = static_cast<int32_t>(t);
    return v >= 0 && v <= 3;
}

/// Base record of everything the shop offers. Field order is the key order of the save file.
class Unlockable {
public:
    virtual ~Unlockable() = default;

    std::string uniqueID;               ///< key of the item; names its resources
    std::string name;                   ///< display name
    bool isUnlocked = false;            ///< may be bought and selected
    int32_t cost = 0;                   ///< price in coins (a rebate lowers it in place)
    float percentageUnlocked = 0.0f;    ///< unlock progress, 0 to 100
    bool hasBeenPresentedInOffer = false;
    bool isPurchased = false;           ///< bought with coins; only purchased items can be equipped
    int32_t priorityUnlock = 0;         ///< position in the unlock sequence
    int32_t percentageUnlockPerLevel = 0;  ///< points added per won level while being unlocked
    bool isEquipped = false;

    static constexpr std::string_view kIconFolder = "Shop/Icons/";

    /// The cached shop icon, loading "Shop/Icons/" + uniqueID as an asset of type S when none is
    /// cached. A failed load caches nothing, so the next read tries again. The resource layer
    /// refuses an id that would leave the resource root (an error line, no icon).
    template <class S>
    eng::AssetPtr<S> shopIcon() {
        if (auto cached = std::dynamic_pointer_cast<S>(_shopIcon)) return cached;
        auto loaded = eng::Resources::Load<S>(std::string(kIconFolder) + uniqueID);
        if (loaded) _shopIcon = loaded;
        return loaded;
    }
    /// Replaces the cached icon.
    void setShopIcon(std::shared_ptr<eng::Asset> icon) { _shopIcon = std::move(icon); }
    /// The cached icon without loading (may be none).
    const std::shared_ptr<eng::Asset>& cachedShopIcon() const { return _shopIcon; }

    /// Copies the saved fields (everything but the icon cache).
    void CopyProgressFieldsFrom(const Unlockable& other);

protected:
    Unlockable() = default;
    Unlockable(const Unlockable&) = default;
    Unlockable& operator=(const Unlockable&) = default;

private:
    std::shared_ptr<eng::Asset> _shopIcon;  ///< not saved
};

/// A playable character. No fields beyond Unlockable.
class CharacterData final : public Unlockable {
public:
    CharacterData() = default;
    CharacterData(const CharacterData&) = default;
    CharacterData& operator=(const CharacterData&) = default;
};

/// An accessory worn on a character in one body slot.
class AccessoryData final : public Unlockable {
public:
    AccessoryData() = default;
    AccessoryData(const AccessoryData&) = default;
    AccessoryData& operator=(const AccessoryData&) = default;

    AccessoryType accessoryType = AccessoryType::Head;
};

/// True if `id` can name a resource: a single plain path segment that the resource layer
/// accepts ("hat_cowboy"), not "../x", "a/b" or an absolute path.
bool IsSafeItemId(std::string_view id);

/// "Characters/" + id, or "" (with an error line) when the id is not a safe item id.
std::string CharacterResourcePath(const CharacterData& character);
/// "Shop/Characters/" + id, or "" (with an error line) when the id is not safe.
std::string ShopCharacterResourcePath(const CharacterData& character);
/// "Accessories/" + character id + "/" + accessory id, or "" (with an error line) when unsafe.
std::string AccessoryResourcePath(const CharacterData& character, const AccessoryData& accessory);

}  // namespace game
