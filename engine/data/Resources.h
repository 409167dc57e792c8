#pragma once
/// Resources by path ("Characters/Hero", "Shop/Icons/hat"), resolved under
/// `assets/resources/` and then `<build>/generated/resources/`, loaded once and cached.
/// The roots and the cache are the current runtime's: a runtime sees only what it loaded, and
/// its assets go with it. A load while no runtime runs (a tool, a catalogue read before the
/// game starts) reads the default roots and caches nothing: the caller owns what it gets.
/// A missing resource gives none and no exception. Paths are checked before anything is
/// opened: a path holding "..", a NUL, a backslash, or an absolute path is refused with an
/// error line, so nothing outside the resource roots is ever read through it.
///
/// Asset modules register a loader per asset type and file extension:
///     eng::Resources::RegisterLoader<AudioClip>({".wav", ".ogg"},
///         [](const std::filesystem::path& file, std::string* error) -> eng::AssetPtr<AudioClip> { ... });
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/data/Asset.h"

namespace eng {

class Resources {
public:
    using Loader = std::function<std::shared_ptr<Asset>(const std::filesystem::path& file, std::string* error)>;

    /// The asset of type T at `path` (without extension), or nullptr (with an error line when
    /// the path is unsafe or the file does not load; silently when simply absent).
    template <class T>
    static AssetPtr<T> Load(std::string_view path) {
        return std::dynamic_pointer_cast<T>(LoadErased(typeid(T), path));
    }
    static std::shared_ptr<Asset> LoadErased(std::type_index type, std::string_view path);

    template <class T>
    static void RegisterLoader(std::vector<std::string> extensions,
                               std::function<AssetPtr<T>(const std::filesystem::path&, std::string*)> load) {
        RegisterLoaderErased(
            typeid(T), std::move(extensions),
            [load](const std::filesystem::path& f, std::string* e) -> std::shared_ptr<Asset> { return load(f, e); });
    }
    static void RegisterLoaderErased(std::type_index type, std::vector<std::string> extensions, Loader loader);

    /// True if `path` is a plain relative resource path that stays inside the resource root.
    static bool IsSafePath(std::string_view path);
    /// The file a path resolves to (first root that has it, any registered extension of
    /// `type`), or empty.
    static std::filesystem::path Resolve(std::type_index type, std::string_view path);
    /// Resource roots in look-up order: `Application::assetsPath()/resources`, then
    /// `Application::generatedPath()/resources`, unless the current runtime replaced them with
    /// SetRoots.
    static std::vector<std::filesystem::path> Roots();
    /// Forgets every asset the current runtime cached (a new scene set).
    static void ClearCache();

    /// Replaces the current runtime's resource roots (tests, tools); an empty list restores the
    /// default ones. Clears its cache, since cached assets came from the old roots. Needs a
    /// runtime: the program ends with the reason when none runs.
    static void SetRoots(std::vector<std::filesystem::path> roots);
    /// The normalised form of a resource path ("a//./b" -> "a/b"), or nothing if it is unsafe;
    /// `reason` then says why. Does not log.
    static std::optional<std::string> Normalize(std::string_view path, std::string* reason = nullptr);
    /// Resolve against explicit roots (the validator checks a folder other than the running one).
    static std::filesystem::path ResolveIn(const std::vector<std::filesystem::path>& roots, std::type_index type,
                                           std::string_view path);
    /// File extensions with a registered loader for `type`, in registration order.
    static std::vector<std::string> Extensions(std::type_index type);
    /// The loader of the one asset type registered for the longest extension `file`'s name ends
    /// with, or none (no loader, or several types share the extension): the validator loads such
    /// a file exactly as the game would.
    static Loader LoaderFor(const std::filesystem::path& file);
    /// Number of assets in the current runtime's cache (0 while none runs).
    static size_t CachedCount();
};

}  // namespace eng
