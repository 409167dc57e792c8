#include "engine/data/Prefab.h"

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/data/SceneLoader.h"

namespace eng {

namespace {
/// A template built from a file. Its objects live in a scene of their own that no Runtime
/// lists, so scene look-ups (Find, FindObjectOfType) never see them.
class FilePrefab final : public Prefab {
public:
    explicit FilePrefab(std::string sceneName) : scene_(std::make_unique<Scene>(std::move(sceneName))) {}
    GameObject* root() const override { return root_; }
    Scene& scene() { return *scene_; }
    void SetRoot(GameObject* r) { root_ = r; }

private:
    std::unique_ptr<Scene> scene_;
    GameObject* root_ = nullptr;
};
}  // namespace

AssetPtr<Prefab> LoadPrefabFile(const std::filesystem::path& file, std::string* error) {
    DataProblems problems;
    auto parsed = SceneFile::Read(file, DataFileKind::Template, problems);
    if (!parsed) {
        if (error) *error = problems.Joined("; ");
        return nullptr;
    }
    auto prefab = std::make_shared<FilePrefab>("[template " + file.string() + "]");
    StagedObjects staged = SceneLoader::Build(*parsed, prefab->scene(), problems);
    if (!staged.ok || staged.roots.empty()) {
        if (error) *error = problems.empty() ? "the template has no root object" : problems.Joined("; ");
        return nullptr;
    }
    // Not committed: the staging holder stays the root's inactive parent for good.
    problems.LogAll();
    prefab->SetRoot(staged.roots.front());
    return prefab;
}

GameObject* InstantiatePrefab(const Prefab& prefab, Transform* parent) {
    if (!prefab.root()) return nullptr;
    return Instantiate(prefab.root(), parent, false);
}

GameObject* InstantiatePrefab(const Prefab& prefab, Vector3 position, Quaternion rotation, Transform* parent) {
    if (!prefab.root()) return nullptr;
    return Instantiate(prefab.root(), position, rotation, parent);
}

}  // namespace eng
