/*
 * Turns an item id into a localisation term and uses that one rule both to show names and to check
 * the catalogues. The check reads the English table once, then walks both catalogue files and adds
 * one problem per item whose term is absent. Input it cannot read is skipped without a problem, so
 * an empty result does not prove that every item was looked at.
 */
#include "game/ui/ItemNames.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <fstream>

#include "engine/ui/Localization.h"
#include "game/progress/Unlockable.h"

namespace game {

namespace fs = std::filesystem;

std::string ItemNameTerm(std::string_view uniqueID) {
    std::string term = "ITEM_";
    // toupper is undefined for negative values other than EOF, hence the cast to unsigned char
    // first. "mover_sporty" gives "ITEM_MOVER_SPORTY".
    for (char c : uniqueID) term += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return term;
}

std::string LocalizedItemName(const Unlockable& item) {
    const std::string term = ItemNameTerm(item.uniqueID);
    if (!eng::Localization::Has(term)) return item.name;
    return eng::Localization::Get(term);
}

namespace {

bool ReadJson(const fs::path& file, nlohmann::json& out) {
    std::ifstream in(file);
    if (!in) return false;
    // With exceptions switched off, a syntax error yields a discarded value, which the return
    // turns into false.
    out = nlohmann::json::parse(in, nullptr, false);
    return !out.is_discarded();
}

}  // namespace

void CheckCatalogueNames(const fs::path& assetsDir, eng::DataProblems& out) {
    nlohmann::json english;
    // A missing or broken English table is the localisation check's to report.
    if (!ReadJson(assetsDir / "localisation" / "English.json", english) || !english.contains("terms") ||
        !english["terms"].is_object())
        return;
    const nlohmann::json& terms = english["terms"];
    struct Catalogue {
        const char* file;
        const char* list;
    };
    for (const Catalogue& c : {Catalogue{"resources/Catalogues/Characters.asset.json", "characters"},
                               Catalogue{"resources/Catalogues/Accessories.asset.json", "accessories"}}) {
        nlohmann::json doc;
        // Unreadable catalogues are reported by the file pass.
        if (!ReadJson(assetsDir / c.file, doc) || !doc.contains(c.list) || !doc[c.list].is_array()) continue;
        const nlohmann::json& items = doc[c.list];
        for (size_t i = 0; i < items.size(); ++i) {
            // Skipped entries still advance i, so a reported path such as
            // "$.characters[2].uniqueID" matches the position in the file.
            if (!items[i].is_object() || !items[i].contains("uniqueID") || !items[i]["uniqueID"].is_string()) continue;
            const std::string term = ItemNameTerm(items[i]["uniqueID"].get<std::string>());
            if (!terms.contains(term))
                out.Add(c.file, "$." + std::string(c.list) + "[" + std::to_string(i) + "].uniqueID",
                        "the item's name has no term " + term + " in localisation/English.json");
        }
    }
}

}  // namespace game
