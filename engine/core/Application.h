#pragma once
/// Process-wide facts: the persistent data folder, headless or windowed, the screen size.
#include <filesystem>
#include <string>

namespace eng {

class Application {
public:
    /// $XDG_DATA_HOME/tumble-movers, else ~/.local/share/tumble-movers.
    static std::filesystem::path DefaultDataPath();
    /// Uses `path` as the persistent data folder, creating it if needed. When it cannot be
    /// created or is not a folder, returns false, leaves the current folder and sets `error`.
    static bool SetPersistentDataPath(const std::filesystem::path& path, std::string* error = nullptr);
    /// Writes, flushes and removes a small file in the data folder; false (with `why`) when the
    /// folder is read-only or the disk is full. The game still plays then, without saving.
    static bool CanWritePersistentData(std::string* why = nullptr);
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
    static bool IsHeadless();
    static void SetHeadless(bool headless);
    /// True in debug builds (test ad units are used there).
    static bool IsDevelopmentBuild();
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

/// An exclusive lock on the data folder (the file "tumble.lock" in it), held while the object
/// lives, so that two running games never write the same save. The kernel drops it when the
/// process ends, however it ends.
class DataFolderLock {
public:
    static constexpr const char* kFileName = "tumble.lock";
    enum class Result {
        Locked,       ///< this process holds the folder
        InUse,        ///< another process holds it
        Unavailable,  ///< no lock file can be made (a read-only folder, a full disk): nothing is saved there anyway
    };
    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;
    /// Locks the current persistent data folder; `why` says what stands in the way.
    Result Acquire(std::string* why = nullptr);

private:
    int fd_ = -1;
};

/// Writes `contents` to `path` atomically: a temporary file in the same folder, flushed to disk,
/// then renamed over the target. False (with `error`) if any step fails; the old file is intact.
bool WriteFileAtomically(const std::filesystem::path& path, const std::string& contents, std::string* error = nullptr);
/// Whole-file read; false (with `error`) if the file cannot be read.
bool ReadWholeFile(const std::filesystem::path& path, std::string& out, std::string* error = nullptr);

}  // namespace eng
