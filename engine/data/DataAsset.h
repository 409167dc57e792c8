#pragma once
/// Data assets: plain records stored as resource files ("*.asset.json"), such as the
/// catalogues. The record type derives from Asset and registers its fields once:
///
///     struct LevelsDB : eng::Asset { std::vector<LevelData> Levels; };
///     eng::RegisterDataAsset<LevelsDB>("LevelsDB").Field("Levels", &LevelsDB::Levels);
///     auto levels = eng::Resources::Load<LevelsDB>("List of Levels");
///
/// The file is {"type": "LevelsDB", "Levels": [ ... ]}: the registered name, then the fields.
/// References to scene objects are not allowed in it; asset fields are resource paths.
#include <filesystem>
#include <functional>
#include <typeindex>
#include <memory>
#include <string>
#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/data/Reflect.h"
#include "engine/data/Resources.h"

namespace eng {

class DataProblems;
class Prefab;

/// What a data asset's own check may open while `tumble validate` looks at a folder: other
/// data asset files and templates, resolved in the folder being checked (then the generated
/// resources), never in the running program's resource roots.
struct DataCheckContext {
    /// The parsed JSON of the data asset file at a resource path, or nothing if absent or invalid.
    std::function<std::optional<nlohmann::ordered_json>(const std::string& path)> readDataAsset;
    /// The template at a resource path, or nullptr.
    std::function<std::shared_ptr<Prefab>(const std::string& path)> loadTemplate;
    /// True if a resource of an asset type (by its registered loaders' extensions) exists at a path.
    std::function<bool(std::type_index type, const std::string& path)> resourceExists;
    /// True if the folder has a scene of this name (scenes/<name>.json).
    std::function<bool(const std::string& name)> sceneExists;
};

/// A check beyond the fields' own types, run by the validator after a file of the type was read.
using DataAssetCheck = std::function<void(const Asset& value, const nlohmann::ordered_json& doc, const std::string& file,
                                          DataProblems& out, const DataCheckContext& context)>;

struct DataAssetType {
    const TypeInfo* type = nullptr;
    std::function<std::shared_ptr<Asset>()> make;
    std::function<void*(Asset*)> owner;  ///< the asset -> the record its fields address
    DataAssetCheck check;                ///< optional, see AddDataAssetCheck
};

/// Reads a data asset file into a new value. Problems with single values go to `problems` and
/// the rest is read; nullptr if the file fails outright (unreadable, not JSON, another type).
/// `loadAsset` sets asset fields (default: through Resources).
std::shared_ptr<Asset> ReadDataAsset(
    const DataAssetType& type, const std::filesystem::path& file, const std::string& displayName,
    DataProblems& problems,
    const std::function<bool(const TypeInfo&, void*, const std::string&, std::string*)>& loadAsset = {});
/// The Resources loader behind RegisterDataAsset: logs problems, fails only outright.
std::shared_ptr<Asset> LoadDataAssetFile(const DataAssetType& type, const std::filesystem::path& file,
                                         std::string* error);
/// The registered data asset type of this name, or nullptr.
const DataAssetType* FindDataAssetType(std::string_view name);
void AddDataAssetType(DataAssetType type);
/// Adds a validator check of a registered data asset type; a type's checks run in the order
/// they were added.
void AddDataAssetCheck(std::string_view typeName, DataAssetCheck check);

template <class T>
Reflect<T> RegisterDataAsset(std::string name) {
    static_assert(std::is_base_of_v<Asset, T>, "a data asset derives from eng::Asset");
    Reflect<T> r = RegisterRecord<T>(std::move(name));
    DataAssetType d;
    d.type = &r.type();
    d.make = []() -> std::shared_ptr<Asset> { return std::make_shared<T>(); };
    d.owner = [](Asset* a) -> void* { return static_cast<T*>(a); };
    AddDataAssetType(d);
    Resources::RegisterLoader<T>({".asset.json"}, [d](const std::filesystem::path& file, std::string* error) {
        return std::dynamic_pointer_cast<T>(LoadDataAssetFile(d, file, error));
    });
    return r;
}

}  // namespace eng
