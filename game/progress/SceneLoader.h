#pragma once
/// The scene loads that the progress controller and the level loader ask for, behind one small
/// interface: by default they go to the engine's scene manager; tests install a recorder.
#include <string>

#include "engine/core/Routine.h"

namespace game {

class SceneLoader {
public:
    virtual ~SceneLoader() = default;
    /// Replaces the current scene with the scene of this name (at the end of the frame).
    virtual void LoadScene(const std::string& name) = 0;
    /// Replaces the current scene with the scene at this position of the build order.
    virtual void LoadScene(int buildIndex) = 0;
    /// Starts an asynchronous load that replaces the current scene; progress runs 0 to 1.
    virtual eng::AsyncOperationPtr LoadSceneAsync(const std::string& name) = 0;
    virtual std::string ActiveSceneName() const = 0;
    virtual int ActiveSceneBuildIndex() const = 0;

    /// The installed loader, else the engine's.
    static SceneLoader& Get();
    /// Installs `loader` (not owned); nullptr goes back to the engine's.
    static void Install(SceneLoader* loader);
};

}  // namespace game
