#pragma once
/// Scene loading by name or build index. The build order is `assets/build.json`
/// ({"scenes": ["Boot", "Level 1", ...]}); a scene named N is the file `assets/scenes/N.json`
/// (found by listing that folder, so a name from data never becomes a path). A scene with a
/// file but not in the build order loads with build index -1.
///
/// LoadScene replaces the active scene at the end of the frame: the old scene's objects get
/// OnDisable/OnDestroy, then the new objects are built with every field set, then their
/// Awake/OnEnable run, then `sceneLoaded` is raised; Start comes before their first update.
/// Objects moved to the persistent scene (DontDestroyOnLoad) are kept. A request for an
/// unknown scene, or for a file that fails to load outright, logs an error and changes nothing.
///
/// LoadSceneAsync reads, parses and prepares the scene over several frames, its progress
/// running 0 -> 0.3 -> 0.6 -> 0.9, and activates it at the end of the frame in which it is
/// ready (progress 1, isDone). With `allowSceneActivation` false it waits at 0.9.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Routine.h"

namespace eng {

class Scene;

class SceneManager {
public:
    /// Reads the build order and lists the scene files of `assetsDir` (also applies its
    /// layers.json). Done on first use with Application::assetsPath(); call it to point
    /// elsewhere (tests). False, with error lines, if build.json is missing or broken.
    static bool Configure(const std::filesystem::path& assetsDir);

    /// Scene names in build order.
    static const std::vector<std::string>& BuildList();
    static int sceneCountInBuildSettings();
    /// Build index of a scene, or -1 (not in the build order).
    static int BuildIndexOf(std::string_view name);
    /// Name of the scene at a build index, or "" if out of range.
    static std::string SceneNameAt(int buildIndex);
    /// True if the scene can be loaded (it has a file).
    static bool HasScene(std::string_view name);
    /// The file of a scene, or empty.
    static std::filesystem::path ScenePath(std::string_view name);

    /// Requests a switch at the end of the current frame. The file is read and checked now:
    /// false (with an error line, nothing changed) for an unknown or unloadable scene.
    static bool LoadScene(std::string_view name);
    static bool LoadScene(int buildIndex);
    /// Switches at once (start-up, tools). Must not be called from inside a component callback
    /// of the active scene, which it destroys.
    static bool LoadSceneNow(std::string_view name);
    /// Starts an asynchronous load; nullptr (with an error line) for an unknown scene.
    static AsyncOperationPtr LoadSceneAsync(std::string_view name);
    static AsyncOperationPtr LoadSceneAsync(int buildIndex);

    static Scene& GetActiveScene();
    static std::string ActiveSceneName();
    static int ActiveSceneBuildIndex();

    /// Raised after each scene switch, once the new scene's objects are awake; the active
    /// scene is then the new one.
    static inline Event sceneLoaded;
};

}  // namespace eng
