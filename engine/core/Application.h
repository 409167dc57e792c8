#pragma once
/// Process-wide facts: the persistent data folder, headless or windowed, the screen size.
#include <filesystem>
#include <string>

namespace eng {

class Application {
public:
    /// $XDG_DATA_HOME/tumble-movers, else ~/.local/share/tumble-movers.
    static std::filesystem::path DefaultDataPath();
    /// Uses `path` as the persistent data folder: creates it if needed and checks that a file
    /// can be written there. On failure returns false, leaves the current folder and sets `error`.
    static bool SetPersistentDataPath(const std::filesystem::path& path, std::string* error = nullptr);
    /// The folder for save.json, settings and service logs (DefaultDataPath() until set).
    static const std::filesystem::path& persistentDataPath();
    /// The authored data folder `assets/`: env TUMBLE_ASSETS, else `assets/` of the installed
    /// data beside the program (InstalledDataPath), else the source tree's folder.
    static const std::filesystem::path& assetsPath();
    /// Files made at build time (synthesised sounds, icons): env TUMBLE_GENERATED, else
    /// `generated/` of the installed data, else `<build>/generated`. Holds `resources/` laid
    /// out like `assets/resources/`.
    static const std::filesystem::path& generatedPath();
    /// The installed data folder of a program at `programFile`: `<prefix>/share/tumble-movers`
    /// for `<prefix>/bin/tumble`, when it holds `assets/`; empty otherwise (a build tree).
    static std::filesystem::path InstalledDataPath(const std::filesystem::path& programFile);
    /// The running program's own file (empty if the system cannot say).
    static const std::filesystem::path& programFile();
    static bool isHeadless();
    static void SetHeadless(bool headless);
    /// True in debug builds (test ad units are used there).
    static bool isDevelopmentBuild();
    static void Quit();
};

class Screen {
public:
    static int width();
    static int height();
    static void SetSize(int width, int height);
    static float dpi();
};

/// The mouse cursor's wanted state; the window applies it each frame.
class Cursor {
public:
    static void SetVisible(bool visible);
    static bool visible();
    static void SetLocked(bool locked);
    static bool locked();
};

/// Writes `contents` to `path` atomically: a temporary file in the same folder, flushed to disk,
/// then renamed over the target. False (with `error`) if any step fails; the old file is intact.
bool WriteFileAtomically(const std::filesystem::path& path, const std::string& contents, std::string* error = nullptr);
/// Whole-file read; false (with `error`) if the file cannot be read.
bool ReadWholeFile(const std::filesystem::path& path, std::string& out, std::string* error = nullptr);

}  // namespace eng
