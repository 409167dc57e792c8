/*
 * Keeps one replaceable pointer to a scene loader and falls back to the engine's. Get reads the
 * pointer on each call, so Install affects later calls, not references already held; an installed
 * loader must outlive its use.
 */
#include "game/progress/SceneLoader.h"

#include "engine/data/SceneManager.h"

namespace game {

namespace {
// The engine's scene manager: unknown scenes are reported there and change nothing.
class EngineSceneLoader final : public SceneLoader {
public:
    void LoadScene(const std::string& name) override { eng::SceneManager::LoadScene(name); }
    void LoadScene(int buildIndex) override { eng::SceneManager::LoadScene(buildIndex); }
    eng::AsyncOperationPtr LoadSceneAsync(const std::string& name) override {
        return eng::SceneManager::LoadSceneAsync(name);
    }
    std::string ActiveSceneName() const override { return eng::SceneManager::ActiveSceneName(); }
    int ActiveSceneBuildIndex() const override { return eng::SceneManager::ActiveSceneBuildIndex(); }
};

// Returning a reference to the static lets Get read the slot and Install write it.
SceneLoader*& Installed() {
    static SceneLoader* loader = nullptr;
    return loader;
}
}  // namespace

SceneLoader& SceneLoader::Get() {
    static EngineSceneLoader engine;
    return Installed() ? *Installed() : engine;
}

void SceneLoader::Install(SceneLoader* loader) { Installed() = loader; }

}  // namespace game
