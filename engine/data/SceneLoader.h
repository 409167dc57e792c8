#pragma once
/// Scene and template files: JSON under `assets/` describing objects with name, tag, layer,
/// active flag, transform, components with their fields, children, and instances of templates.
/// References to objects and components are paths of names inside the same file
/// ("Truck/Cargo Zone"). The format is described in `assets/README.md`.
///
/// Loading runs in two steps so that a failed load changes nothing and components see a
/// finished scene: SceneFile::Read parses and checks the file's outline (a broken file fails
/// here, before any object exists); SceneLoader::Build then makes every object under an
/// inactive staging object, sets every field and resolves every reference; Commit moves the
/// objects to their place, and their Awake/OnEnable run afterwards, in file order. Problems in
/// single values are reported and the rest of the file still loads.
///
/// Ownership: objects built belong to the Scene they are built in.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/data/Asset.h"
#include "engine/data/DataProblem.h"

namespace eng {

class GameObject;
class Prefab;
class Scene;
class Transform;
struct TypeInfo;

enum class DataFileKind {
    Scene,     ///< {"objects": [ object, ... ]}
    Template,  ///< {"root": object}
};

/// A scene or template file, parsed and checked in outline, not yet built. Immutable.
class SceneFile {
public:
    /// Reads and parses `file`; nullptr (with problems) if it cannot be read, is not valid JSON
    /// or lacks its top-level entry. `displayName` names it in problems (default: the path).
    static std::shared_ptr<const SceneFile> Read(const std::filesystem::path& file, DataFileKind kind,
                                                 DataProblems& problems, std::string displayName = {});
    /// Same from text already in memory.
    static std::shared_ptr<const SceneFile> Parse(std::string_view text, DataFileKind kind, std::string displayName,
                                                  DataProblems& problems);

    const std::string& displayName() const { return displayName_; }
    DataFileKind kind() const { return kind_; }
    const nlohmann::ordered_json& document() const { return doc_; }
    /// Number of object entries at the top level.
    size_t TopLevelCount() const;

private:
    std::string displayName_;
    DataFileKind kind_ = DataFileKind::Scene;
    nlohmann::ordered_json doc_;
};

/// How a build reaches resources; the defaults go through Resources (and log there).
struct SceneLoadOptions {
    /// The template at a resource path, or nullptr.
    std::function<AssetPtr<Prefab>(const std::string& path)> loadTemplate;
    /// Sets an asset field from its resource path; false with `error` when there is none.
    std::function<bool(const TypeInfo& fieldType, void* field, const std::string& path, std::string* error)> loadAsset;
};

/// The objects of one file, built under an inactive staging object: nothing has been woken.
struct StagedObjects {
    bool ok = false;                  ///< false: the build failed outright and nothing is left
    GameObject* holder = nullptr;     ///< inactive parent of the roots until Commit
    std::vector<GameObject*> roots;   ///< top-level objects in file order

    /// Moves the roots under `parent` (nullptr: to the top of their scene) and removes the
    /// staging object. Call it inside an ActivationBatch so that every object wakes, in file
    /// order, when the batch closes; Build itself should run outside any batch.
    void Commit(Transform* parent = nullptr);
    /// Destroys everything built, without callbacks (nothing was woken).
    void Discard();
};

class SceneLoader {
public:
    /// Builds `file`'s objects into `scene` (see StagedObjects). Problems with single values
    /// are added to `problems` and the rest is built.
    static StagedObjects Build(const SceneFile& file, Scene& scene, DataProblems& problems,
                               const SceneLoadOptions& options = {});
    /// Reads, builds and commits `file` into `scene` under `parent`, logging every problem.
    /// Awake/OnEnable of the new objects run after all their fields are set. Empty on failure.
    static std::vector<GameObject*> LoadInto(const std::filesystem::path& file, DataFileKind kind, Scene& scene,
                                             Transform* parent = nullptr);
    /// The defaults used for empty option members.
    static SceneLoadOptions DefaultOptions();
};

}  // namespace eng
