#include "game/progress/Catalogues.h"

#include <fmt/format.h>

#include <cctype>
#include <set>

#include "engine/data/DataAsset.h"
#include "engine/data/Reflect.h"

namespace game {

namespace {
void CheckItems(const std::vector<const Unlockable*>& items, const char* catalogue, std::vector<std::string>& out) {
    std::set<std::string> seen;
    for (size_t i = 0; i < items.size(); ++i) {
        const Unlockable& u = *items[i];
        std::string where = fmt::format("{}[{}] \"{}\"", catalogue, i, u.uniqueID);
        if (!IsSafeItemId(u.uniqueID)) out.push_back(where + ": uniqueID must be one plain name segment");
        if (!seen.insert(u.uniqueID).second) out.push_back(where + ": uniqueID used twice (lookups find the first)");
        if (u.cost < 0) out.push_back(where + ": negative cost");
        if (u.percentageUnlockPerLevel < 0) out.push_back(where + ": negative percentageUnlockPerLevel");
        if (u.percentageUnlocked < 0.0f || u.percentageUnlocked > 100.0f)
            out.push_back(where + ": percentageUnlocked outside 0 to 100");
    }
}
bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
}  // namespace

const CharacterData* FindCharacter(const CharactersDB& characters, std::string_view nameOrId) {
    for (const CharacterData& c : characters.characters)
        if (c.uniqueID == nameOrId || SameLetters(c.name, nameOrId)) return &c;
    return nullptr;
}

std::string CharacterNames(const CharactersDB& characters) {
    std::string out;
    for (const CharacterData& c : characters.characters) {
        if (!out.empty()) out += ", ";
        out += "\"" + c.name + "\"";
    }
    return out;
}

std::vector<std::string> ValidateCatalogues(const CharactersDB& characters, const AccessoryDB& accessories,
                                            const LevelsDB& levels) {
    std::vector<std::string> out;
    if (characters.characters.empty()) out.push_back("characters: a new save needs at least one character");
    else if (!characters.characters.front().isPurchased)
        out.push_back("characters[0]: the starting character must be authored as purchased");
    if (levels.Levels.empty()) out.push_back("Levels: a new save needs at least one level");

    std::vector<const Unlockable*> items;
    for (const auto& c : characters.characters) items.push_back(&c);
    CheckItems(items, "characters", out);
    items.clear();
    for (size_t i = 0; i < accessories.accessories.size(); ++i) {
        const AccessoryData& a = accessories.accessories[i];
        items.push_back(&a);
        if (!IsValidAccessoryType(a.accessoryType))
            out.push_back(fmt::format("accessories[{}] \"{}\": accessoryType {} names no slot (0 to 3)", i, a.uniqueID,
                                      static_cast<int32_t>(a.accessoryType)));
    }
    CheckItems(items, "accessories", out);

    std::set<std::string> names;
    for (size_t i = 0; i < levels.Levels.size(); ++i) {
        const LevelData& l = levels.Levels[i];
        if (l.LevelNumber != static_cast<int32_t>(i) + 1)
            out.push_back(fmt::format("Levels[{}]: LevelNumber {} where {} was expected (numbers run 1, 2, 3...)", i,
                                      l.LevelNumber, i + 1));
        if (l.LevelName.empty()) out.push_back(fmt::format("Levels[{}]: empty LevelName", i));
        else if (!names.insert(l.LevelName).second)
            out.push_back(fmt::format("Levels[{}]: LevelName \"{}\" used twice", i, l.LevelName));
        if (l.CoinsForCompletingLevel < 0 || l.CoinsInLevelToCollect < 0)
            out.push_back(fmt::format("Levels[{}]: negative coin amount", i));
    }
    return out;
}

namespace {
// The shared fields live in Unlockable; the data layer registers fields per concrete record,
// so each record names them through its own member pointers.
template <class T>
void UnlockableFields(eng::Reflect<T>& r) {
    r.Field("uniqueID", static_cast<std::string T::*>(&Unlockable::uniqueID))
        .Field("name", static_cast<std::string T::*>(&Unlockable::name))
        .Field("isUnlocked", static_cast<bool T::*>(&Unlockable::isUnlocked))
        .Field("cost", static_cast<int32_t T::*>(&Unlockable::cost))
        .Field("percentageUnlocked", static_cast<float T::*>(&Unlockable::percentageUnlocked))
        .Field("hasBeenPresentedInOffer", static_cast<bool T::*>(&Unlockable::hasBeenPresentedInOffer))
        .Field("isPurchased", static_cast<bool T::*>(&Unlockable::isPurchased))
        .Field("priorityUnlock", static_cast<int32_t T::*>(&Unlockable::priorityUnlock))
        .Field("percentageUnlockPerLevel", static_cast<int32_t T::*>(&Unlockable::percentageUnlockPerLevel))
        .Field("isEquipped", static_cast<bool T::*>(&Unlockable::isEquipped));
}
}  // namespace

void RegisterCatalogueTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    eng::RegisterEnum<AccessoryType>("AccessoryType", {{"Head", 0}, {"Body", 1}, {"Face", 2}, {"Movement", 3}});
    auto character = eng::RegisterRecord<CharacterData>("CharacterData");
    UnlockableFields(character);
    auto accessory = eng::RegisterRecord<AccessoryData>("AccessoryData");
    UnlockableFields(accessory);
    accessory.Field("accessoryType", &AccessoryData::accessoryType);
    eng::RegisterRecord<LevelData>("LevelData")
        .Field("LevelNumber", &LevelData::LevelNumber)
        .Field("IsUnlocked", &LevelData::IsUnlocked)
        .Field("LevelName", &LevelData::LevelName)
        .Field("CoinsForCompletingLevel", &LevelData::CoinsForCompletingLevel)
        .Field("CoinsInLevelToCollect", &LevelData::CoinsInLevelToCollect);
    eng::RegisterDataAsset<CharactersDB>("CharactersDB").Field("characters", &CharactersDB::characters);
    eng::RegisterDataAsset<AccessoryDB>("AccessoryDB").Field("accessories", &AccessoryDB::accessories);
    eng::RegisterDataAsset<LevelsDB>("LevelsDB").Field("Levels", &LevelsDB::Levels);
}

}  // namespace game
