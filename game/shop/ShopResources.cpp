/*
 * Walks a parsed catalogue and reports the items whose icon or model the validator's lookup does
 * not find. Ids turns the document into pairs of id and JSON path, the two check functions build
 * resource paths from those ids, and Has puts the question to the context. A miss adds a problem
 * to `out` and the walk goes on, so one run can list many. RegisterShopResourceChecks hooks both
 * functions to their catalogue types.
 */
#include "game/shop/ShopResources.h"

#include "engine/data/Prefab.h"
#include "engine/ui/Sprite.h"
#include "game/progress/Catalogues.h"
#include "game/progress/Unlockable.h"

namespace game {

using Json = nlohmann::ordered_json;

namespace {

/// The uniqueIDs of a catalogue document's array `key`, with the JSON path of each record.
std::vector<std::pair<std::string, std::string>> Ids(const Json& doc, const char* key) {
    std::vector<std::pair<std::string, std::string>> out;
    // A root that is not an object, an absent key and a value that is not an array all end in an
    // empty list, so callers loop zero times and report nothing.
    auto it = doc.is_object() ? doc.find(key) : doc.end();
    if (it == doc.end() || !it->is_array()) return out;
    for (size_t i = 0; i < it->size(); ++i) {
        const Json& record = (*it)[i];
        auto id = record.is_object() ? record.find("uniqueID") : record.end();
        // A record without a usable id is reported by the catalogue's own field checks.
        if (id == record.end() || !id->is_string() || !IsSafeItemId(id->get<std::string>())) continue;
        // The index is the record's place in the array, not in the result: if accessory 0 is
        // skipped, the next one is still "$.accessories[1]".
        out.emplace_back(id->get<std::string>(), "$." + std::string(key) + "[" + std::to_string(i) + "]");
    }
    return out;
}

// A context without the resourceExists callback answers false, so all resources asked for then
// count as missing.
bool Has(const eng::DataCheckContext& context, std::type_index type, const std::string& path) {
    return context.resourceExists && context.resourceExists(type, path);
}

void CheckIcon(const std::string& file, const std::string& where, const std::string& id,
               const eng::DataCheckContext& context, eng::DataProblems& out) {
    const std::string icon = std::string(Unlockable::kIconFolder) + id;
    if (!Has(context, typeid(eng::Sprite), icon)) out.Add(file, where, "no shop icon '" + icon + "' for '" + id + "'");
}

}  // namespace

void CheckCharacterResources(const Json& doc, const std::string& file, eng::DataProblems& out,
                             const eng::DataCheckContext& context) {
    for (const auto& [id, where] : Ids(doc, "characters")) {
        CheckIcon(file, where, id, context, out);
        const std::string model = "Shop/Characters/" + id;
        if (!Has(context, typeid(eng::Prefab), model)) out.Add(file, where, "no shop model '" + model + "' for '" + id + "'");
    }
}

void CheckAccessoryResources(const Json& doc, const std::string& file, eng::DataProblems& out,
                             const eng::DataCheckContext& context) {
    // Every accessory is made for every character of the characters catalogue; a catalogue that
    // is missing or does not parse is reported by its own checks.
    std::vector<std::string> characters;
    // An unset reader or an empty result leaves `characters` empty; the loop below then still
    // checks icons but asks for no models.
    if (context.readDataAsset)
        if (auto catalogue = context.readDataAsset(CharactersDB::kResourcePath))
            for (const auto& [id, where] : Ids(*catalogue, "characters")) characters.push_back(id);
    for (const auto& [id, where] : Ids(doc, "accessories")) {
        CheckIcon(file, where, id, context, out);
        // Models are checked per pair: 2 characters and 3 accessories mean 3 icon lookups and 6
        // model lookups.
        for (const std::string& character : characters) {
            const std::string model = "Accessories/" + character + "/" + id;
            if (!Has(context, typeid(eng::Prefab), model))
                out.Add(file, where, "no accessory model '" + model + "' for '" + id + "' on '" + character + "'");
        }
    }
}

void RegisterShopResourceChecks() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterCatalogueTypes();  // the checks attach to the registered types
    // The asset argument is dropped because the check reads the JSON document, where the record
    // paths for its messages come from.
    eng::AddDataAssetCheck("CharactersDB", [](const eng::Asset&, const Json& doc, const std::string& file,
                                              eng::DataProblems& out, const eng::DataCheckContext& context) {
        CheckCharacterResources(doc, file, out, context);
    });
    eng::AddDataAssetCheck("AccessoryDB", [](const eng::Asset&, const Json& doc, const std::string& file,
                                             eng::DataProblems& out, const eng::DataCheckContext& context) {
        CheckAccessoryResources(doc, file, out, context);
    });
}

}  // namespace game
