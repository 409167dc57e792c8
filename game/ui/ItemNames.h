#pragma once
/// Catalogue items (characters and accessories) by the name a player reads: each item's name is
/// the localisation term "ITEM_" + its id in capitals ("ITEM_MOVER_SPORTY"), present in every
/// language; the record's own `name` is the English text kept in the catalogue, shown only
/// where no language has the term. `tumble validate` names an item whose term is missing.
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/data/DataProblem.h"

namespace game {

class Unlockable;

/// "ITEM_" + `uniqueID` in capitals.
std::string ItemNameTerm(std::string_view uniqueID);
/// The item's name in the current language (English where the language lacks it, the
/// catalogue's own name where English lacks it too).
std::string LocalizedItemName(const Unlockable& item);
/// Validator check: every item of the character and accessory catalogues under `assetsDir` has
/// its name term in the English table (the localisation check then holds every other language
/// to English).
void CheckCatalogueNames(const std::filesystem::path& assetsDir, eng::DataProblems& out);

}  // namespace game
