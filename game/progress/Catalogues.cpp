/*
 * Looks up characters and checks the character, accessory and level catalogues, and registers
 * their record types with the data layer. Each CheckCatalogue overload tests the rules of one
 * catalogue and adds what it finds to a shared DataProblems list instead of stopping at the first
 * problem; characters and accessories also go through CheckItems for their common Unlockable
 * fields. The overloads are reached in two ways: ValidateCatalogues runs all three on loaded
 * catalogues and returns text, and the hooks added by RegisterCatalogueTypes run them on single
 * data files.
 */
#include "game/progress/Catalogues.h"

#include <fmt/format.h>

#include <cctype>
#include <set>

#include "engine/data/DataAsset.h"
#include "engine/data/DataProblem.h"
#include "engine/data/Reflect.h"

namespace game {

namespace {
// Checks the fields that characters and accessories share. Every test is independent, so one item
// can yield several problems. The key is the JSON array name and builds the path: item 2 of
// "accessories" is reported under $.accessories[2].
template <class Item>
void CheckItems(const std::vector<Item>& items, const char* key, const std::string& file, eng::DataProblems& out) {
    std::set<std::string> seen;
    for (size_t i = 0; i < items.size(); ++i) {
        // Binding to the Unlockable base is what lets one template serve both record types.
        const Unlockable& u = items[i];
        const std::string at = fmt::format("$.{}[{}]", key, i);
        const std::string named = fmt::format("\"{}\": ", u.uniqueID);
        if (!IsSafeItemId(u.uniqueID)) out.Add(file, at + ".uniqueID", named + "uniqueID must be one plain name segment");
        // insert returns false in its second member when the id is already in the set, so the
        // first holder passes and each later one is reported.
        if (!seen.insert(u.uniqueID).second)
            out.Add(file, at + ".uniqueID", named + "uniqueID used twice (lookups find the first)");
        if (u.cost < 0) out.Add(file, at + ".cost", named + "negative cost");
        if (u.percentageUnlockPerLevel < 0)
            out.Add(file, at + ".percentageUnlockPerLevel", named + "negative percentageUnlockPerLevel");
        // Written as a negated range so that NaN is reported too: both comparisons are false for
        // NaN, while a test for below 0 or above 100 would let it through. Exactly 0 and 100 are
        // accepted.
        if (!(u.percentageUnlocked >= 0.0f && u.percentageUnlocked <= 100.0f))
            out.Add(file, at + ".percentageUnlocked", named + "percentageUnlocked outside 0 to 100");
    }
}
// Compares byte by byte, ignoring case as std::tolower sees it; the length check comes first so
// that b[i] stays in range.
bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts to unsigned char are required: std::tolower is undefined for negative values other
    // than EOF, which a plain char can hold for non-ASCII bytes.
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}
}  // namespace

// The id must match exactly, the name in any letter case. Both are tested on each record in turn,
// so an earlier record's name wins over a later record's id. The result points into the
// catalogue's own vector and is valid only as long as that vector is not changed; nullptr means no
// match.
const CharacterData* FindCharacter(const CharactersDB& characters, std::string_view nameOrId) {
    for (const CharacterData& c : characters.characters)
        if (c.uniqueID == nameOrId || SameLetters(c.name, nameOrId)) return &c;
    return nullptr;
}

// Builds a quoted list for messages: names Ann and Bob give "Ann", "Bob", and an empty catalogue
// gives an empty string.
std::string CharacterNames(const CharactersDB& characters) {
    std::string out;
    for (const CharacterData& c : characters.characters) {
        if (!out.empty()) out += ", ";
        out += "\"" + c.name + "\"";
    }
    return out;
}

void CheckCatalogue(const CharactersDB& db, const std::string& file, eng::DataProblems& out) {
    // The empty case is tested first because front() on an empty vector is undefined.
    if (db.characters.empty())
        out.Add(file, "$.characters", "a new save needs at least one character");
    else if (!db.characters.front().isPurchased)
        out.Add(file, "$.characters[0].isPurchased", "the starting character must be authored as purchased");
    CheckItems(db.characters, "characters", file, out);
}

void CheckCatalogue(const AccessoryDB& db, const std::string& file, eng::DataProblems& out) {
    for (size_t i = 0; i < db.accessories.size(); ++i) {
        const AccessoryData& a = db.accessories[i];
        // The slot check is done here and not in CheckItems because only accessories have a type;
        // the number is printed since an invalid value has no name.
        if (!IsValidAccessoryType(a.accessoryType))
            out.Add(file, fmt::format("$.accessories[{}].accessoryType", i),
                    fmt::format("\"{}\": accessoryType {} names no slot (0 to 3)", a.uniqueID,
                                static_cast<int32_t>(a.accessoryType)));
    }
    CheckItems(db.accessories, "accessories", file, out);
}

// sceneExists may be empty, in which case the search for scene files is skipped and the other
// rules still apply.
void CheckCatalogue(const LevelsDB& db, const std::string& file, eng::DataProblems& out,
                    const std::function<bool(const std::string&)>& sceneExists) {
    if (db.Levels.empty()) out.Add(file, "$.Levels", "a new save needs at least one level");
    std::set<std::string> names;
    for (size_t i = 0; i < db.Levels.size(); ++i) {
        const LevelData& l = db.Levels[i];
        const std::string at = fmt::format("$.Levels[{}]", i);
        // Numbers must follow the array order, starting at 1. If the third entry (i = 2) holds 4,
        // the message says 4 where 3 was expected.
        if (l.LevelNumber != static_cast<int32_t>(i) + 1)
            out.Add(file, at + ".LevelNumber",
                    fmt::format("LevelNumber {} where {} was expected (numbers run 1, 2, 3...)", l.LevelNumber, i + 1));
        // The chain reports at most one problem per name. Empty names never enter the set, so two
        // of them count as two empty names and not as a duplicate, and a repeated name is not
        // looked up as a scene again.
        if (l.LevelName.empty())
            out.Add(file, at + ".LevelName", "empty LevelName");
        else if (!names.insert(l.LevelName).second)
            out.Add(file, at + ".LevelName", fmt::format("LevelName \"{}\" used twice", l.LevelName));
        else if (sceneExists && !sceneExists(l.LevelName))
            out.Add(file, at + ".LevelName", fmt::format("no scene file scenes/{}.json", l.LevelName));
        if (l.CoinsForCompletingLevel < 0)
            out.Add(file, at + ".CoinsForCompletingLevel", "negative coin amount");
        if (l.CoinsInLevelToCollect < 0) out.Add(file, at + ".CoinsInLevelToCollect", "negative coin amount");
    }
}

// Gathers the problems of all three catalogues, in the order characters, accessories, levels, as
// one string each; an empty result means no rule was broken. No sceneExists is passed for the
// levels.
std::vector<std::string> ValidateCatalogues(const CharactersDB& characters, const AccessoryDB& accessories,
                                            const LevelsDB& levels) {
    eng::DataProblems problems;
    CheckCatalogue(characters, CharactersDB::kResourcePath, problems);
    CheckCatalogue(accessories, AccessoryDB::kResourcePath, problems);
    CheckCatalogue(levels, LevelsDB::kResourcePath, problems);
    std::vector<std::string> out;
    for (const eng::DataProblem& p : problems.all()) out.push_back(p.ToString());
    return out;
}

namespace {
// The shared fields live in Unlockable; the data layer registers fields per concrete record,
// so each record names them through its own member pointers.
template <class T>
void UnlockableFields(eng::Reflect<T>& r) {
    // The casts are needed because &Unlockable::uniqueID is a pointer to a member of Unlockable,
    // and naming it through T would not change that type. Converting to a member pointer of T is
    // valid as T derives from Unlockable. A field added to Unlockable must be added here as well
    // to be registered for both records.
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
    // The static flag makes repeated calls return early, so the types and checks below are
    // registered once.
    static bool done = false;
    if (done) return;
    done = true;
    // These four values are the same 0 to 3 that the accessoryType message names as slots; a new
    // slot has to be reflected in both places.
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
    // `tumble validate` applies the same checks to every catalogue file, by its JSON paths.
    eng::AddDataAssetCheck("CharactersDB", [](const eng::Asset& value, const nlohmann::ordered_json&,
                                              const std::string& file, eng::DataProblems& out,
                                              const eng::DataCheckContext&) {
        // The hook receives the base type eng::Asset. The downcast relies on the type name given
        // to AddDataAssetCheck matching the class cast to, and the cast type also selects the
        // CheckCatalogue overload.
        CheckCatalogue(static_cast<const CharactersDB&>(value), file, out);
    });
    eng::AddDataAssetCheck("AccessoryDB", [](const eng::Asset& value, const nlohmann::ordered_json&,
                                             const std::string& file, eng::DataProblems& out,
                                             const eng::DataCheckContext&) {
        CheckCatalogue(static_cast<const AccessoryDB&>(value), file, out);
    });
    eng::AddDataAssetCheck("LevelsDB", [](const eng::Asset& value, const nlohmann::ordered_json&, const std::string& file,
                                          eng::DataProblems& out, const eng::DataCheckContext& context) {
        // Here the context supplies sceneExists, so this route can also report levels whose scene
        // file is missing.
        CheckCatalogue(static_cast<const LevelsDB&>(value), file, out, context.sceneExists);
    });
}

}  // namespace game
