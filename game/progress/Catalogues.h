#pragma once
/// The three authored catalogues, each one array in catalogue order: data assets under
/// assets/resources/ ("Catalogues/Characters", "Catalogues/Accessories" and "List of Levels",
/// each a ".asset.json" file). Read-only at run time: the save makes its own copies of every
/// record.
///
///     auto levels = eng::Resources::Load<game::LevelsDB>(game::LevelsDB::kResourcePath);
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/Asset.h"
#include "game/progress/LevelData.h"
#include "game/progress/Unlockable.h"

namespace eng {
class DataProblems;
}

namespace game {

class CharactersDB : public eng::Asset {
public:
    static constexpr const char* kResourcePath = "Catalogues/Characters";
    std::vector<CharacterData> characters;  ///< first = the starting character (authored as purchased)
};

class AccessoryDB : public eng::Asset {
public:
    static constexpr const char* kResourcePath = "Catalogues/Accessories";
    std::vector<AccessoryData> accessories;
};

class LevelsDB : public eng::Asset {
public:
    static constexpr const char* kResourcePath = "List of Levels";
    std::vector<LevelData> Levels;  ///< first = the starting level
};

/// Problems of authored catalogues that would break play, each by its JSON path in `file`: no
/// character or level, unsafe or duplicate ids, negative prices, accessory slots out of range,
/// level numbers that do not run 1, 2, 3..., and (given `sceneExists`) level names without a
/// scene. `tumble validate` runs these on every catalogue file, and the game logs what they find
/// when it boots.
void CheckCatalogue(const CharactersDB& db, const std::string& file, eng::DataProblems& out);
void CheckCatalogue(const AccessoryDB& db, const std::string& file, eng::DataProblems& out);
void CheckCatalogue(const LevelsDB& db, const std::string& file, eng::DataProblems& out,
                    const std::function<bool(const std::string& name)>& sceneExists = {});

/// The problems of all three catalogues as "resource path: JSON path: message" lines; empty
/// when the catalogues are sound.
std::vector<std::string> ValidateCatalogues(const CharactersDB& characters, const AccessoryDB& accessories,
                                            const LevelsDB& levels);

/// The catalogue character whose name (in any letter case) or id is `nameOrId`, or none.
const CharacterData* FindCharacter(const CharactersDB& characters, std::string_view nameOrId);
/// The characters' names in catalogue order, each in double quotes, separated by ", ".
std::string CharacterNames(const CharactersDB& characters);

/// Registers the records and the three catalogue data assets with the data layer.
void RegisterCatalogueTypes();

}  // namespace game
