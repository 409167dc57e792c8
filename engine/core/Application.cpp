/*
 * Holds the process-wide state of the running program (data folder, headless flag, screen size,
 * cursor) and the file helpers that go with it. Paths are worked out on first use: read-only data
 * comes from an environment variable, an installed folder near the program or a compiled-in
 * default, in that order, while the writable folder can be set by the caller. DataFolderLock keeps
 * a second game out of that folder, and WriteFileAtomically replaces a file without exposing a
 * half-written one.
 */
#include "engine/core/Application.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/core/Runtime.h"

#ifndef TUMBLE_SOURCE_ASSETS
#define TUMBLE_SOURCE_ASSETS "assets"
#endif
#ifndef TUMBLE_GENERATED_DIR
#define TUMBLE_GENERATED_DIR "generated"
#endif
#ifndef TUMBLE_INSTALLED_DATA_DIR
// Joined to the program's own folder, so a program in /usr/bin looks in /usr/share/tumble-movers.
#define TUMBLE_INSTALLED_DATA_DIR "../share/tumble-movers"
#endif

namespace eng {

namespace fs = std::filesystem;

namespace {
struct AppState {
    fs::path dataPath;
    bool dataPathSet = false;
    bool headless = true;
    int width = 720;
    int height = 1280;
};
AppState& S() {
    static AppState s;
    return s;
}
// A variable set to an empty string counts as unset.
fs::path FromEnv(const char* name, const fs::path& fallback) {
    const char* v = std::getenv(name);
    return (v && *v) ? fs::path(v) : fallback;
}
}  // namespace

fs::path Application::InstalledDataPath(const fs::path& programFile) {
    if (programFile.empty()) return {};
    std::error_code ec;
    fs::path data = (programFile.parent_path() / TUMBLE_INSTALLED_DATA_DIR).lexically_normal();
    // An empty result means not installed, and the callers then use their compiled-in folders.
    if (!fs::is_directory(data / "assets", ec)) return {};
    return data;
}

const fs::path& Application::programFile() {
    // /proc/self/exe names the running file itself, whatever the current folder or the name the
    // program was started by (a symlink in PATH, a relative path).
    static const fs::path p = [] {
        std::error_code ec;
        fs::path exe = fs::read_symlink("/proc/self/exe", ec);
        return ec ? fs::path() : exe;
    }();
    return p;
}

fs::path Application::DefaultDataPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && *xdg) return fs::path(xdg) / "tumble-movers";
    const char* home = std::getenv("HOME");
    return fs::path(home && *home ? home : ".") / ".local" / "share" / "tumble-movers";
}

bool Application::SetPersistentDataPath(const fs::path& path, std::string* error) {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec || !fs::is_directory(path)) {
        if (error) *error = "cannot create the data folder " + path.string() + ": " + ec.message();
        return false;
    }
    // Stored as an absolute path so that a later change of the current folder does not move the
    // data.
    S().dataPath = fs::absolute(path);
    S().dataPathSet = true;
    return true;
}

bool Application::CanWritePersistentData(std::string* why) {
    const fs::path& dir = persistentDataPath();
    const fs::path probe = dir / ".write-test";
    // The probe is written and flushed like a save (a full disk often takes the bytes and fails
    // at the flush), then removed.
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0 && ::write(fd, "ok", 2) == 2 && ::fsync(fd) == 0;
    // close and unlink may overwrite errno, so the cause of the failure is kept first.
    const int saved = errno;
    if (fd >= 0) ::close(fd);
    ::unlink(probe.c_str());
    if (!ok && why) *why = "cannot write in the data folder " + dir.string() + ": " + std::strerror(saved);
    return ok;
}

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
}

DataFolderLock::Result DataFolderLock::Acquire(std::string* why) {
    const fs::path file = Application::persistentDataPath() / kFileName;
    fd_ = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) {
        if (why) *why = "cannot make the lock file " + file.string() + ": " + std::strerror(errno);
        return Result::Unavailable;
    }
    // LOCK_NB makes this return at once instead of waiting for the other game. On success fd_
    // stays open, because the lock lasts only as long as the descriptor; the file itself is left
    // behind and its presence alone means nothing.
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return Result::Locked;
    const int saved = errno;
    ::close(fd_);
    // Keeps the destructor from closing this number again, which by then could belong to another
    // open file.
    fd_ = -1;
    if (saved == EWOULDBLOCK) {
        if (why)
            *why =
                "the data folder " + Application::persistentDataPath().string() + " is in use by another running game";
        return Result::InUse;
    }
    if (why) *why = "cannot lock " + file.string() + ": " + std::strerror(saved);
    return Result::Unavailable;
}

const fs::path& Application::persistentDataPath() {
    // The default is settled on the first request, without creating the folder.
    if (!S().dataPathSet) {
        S().dataPath = DefaultDataPath();
        S().dataPathSet = true;
    }
    return S().dataPath;
}

const fs::path& Application::assetsPath() {
    // Evaluated once, so changing TUMBLE_ASSETS after the first call has no effect.
    static const fs::path p = [] {
        fs::path installed = InstalledDataPath(programFile());
        return FromEnv("TUMBLE_ASSETS", installed.empty() ? fs::path(TUMBLE_SOURCE_ASSETS) : installed / "assets");
    }();
    return p;
}

const fs::path& Application::generatedPath() {
    static const fs::path p = [] {
        fs::path installed = InstalledDataPath(programFile());
        return FromEnv("TUMBLE_GENERATED",
                       installed.empty() ? fs::path(TUMBLE_GENERATED_DIR) : installed / "generated");
    }();
    return p;
}

bool Application::IsHeadless() { return S().headless; }
void Application::SetHeadless(bool headless) { S().headless = headless; }

bool Application::IsDevelopmentBuild() {
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}

void Application::Quit() {
    if (Runtime* rt = Runtime::Current()) rt->RequestQuit();
}

int Screen::width() { return S().width; }
int Screen::height() { return S().height; }
void Screen::SetSize(int w, int h) {
    // At least 1 in each direction, so a ratio of the two does not divide by zero.
    S().width = w > 0 ? w : 1;
    S().height = h > 0 ? h : 1;
}
float Screen::dpi() { return 160.0f; }

namespace {
bool gCursorVisible = true;
bool gCursorLocked = false;
}  // namespace
void Cursor::SetVisible(bool v) { gCursorVisible = v; }
bool Cursor::visible() { return gCursorVisible; }
void Cursor::SetLocked(bool l) { gCursorLocked = l; }
bool Cursor::locked() { return gCursorLocked; }

bool WriteFileAtomically(const fs::path& path, const std::string& contents, std::string* error) {
    // The temporary file sits beside the target because rename cannot move a file across file
    // systems.
    fs::path tmp = path;
    tmp += ".tmp";
    auto fail = [&](const char* what) {
        if (error) *error = std::string(what) + " " + tmp.string() + ": " + std::strerror(errno);
        return false;
    };
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail("cannot create");
    size_t done = 0;
    // write may take fewer bytes than asked. If 4096 of 10000 bytes go out, the next round starts
    // at offset 4096 with 5904 left; an interrupted call is simply repeated.
    while (done < contents.size()) {
        ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            int saved = errno;
            ::close(fd);
            ::unlink(tmp.c_str());
            // fail() reads errno for its message, so the value from the failed write is put back
            // after the cleanup calls.
            errno = saved;
            return fail("cannot write");
        }
        done += static_cast<size_t>(n);
    }
    // The data must be on disk before the rename makes it the file: a crash in between then
    // leaves either the old file or the complete new one.
    if (::fsync(fd) != 0) {
        int saved = errno;
        ::close(fd);
        ::unlink(tmp.c_str());
        errno = saved;
        return fail("cannot flush");
    }
    ::close(fd);
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        int saved = errno;
        ::unlink(tmp.c_str());
        if (error) *error = "cannot rename " + tmp.string() + " to " + path.string() + ": " + std::strerror(saved);
        return false;
    }
    // Flushing the folder makes the rename itself last through a crash. It is done as best effort:
    // the new file is already in place, so a failure here does not change the result. A bare file
    // name has no parent path and uses the current folder.
    int dir = ::open(path.parent_path().empty() ? "." : path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

bool ReadWholeFile(const fs::path& path, std::string& out, std::string* error) {
    std::ifstream f(path, std::ios::binary);
    if (!f) {
        if (error) *error = "cannot open " + path.string() + ": " + std::strerror(errno);
        return false;
    }
    std::ostringstream ss;
    ss << f.rdbuf();
    // An empty file sets the fail bit on ss, not the bad bit on f, so it still succeeds with empty
    // contents.
    if (f.bad()) {
        if (error) *error = "cannot read " + path.string();
        return false;
    }
    // Assigned only after a good read, so out keeps its old value on failure.
    out = ss.str();
    return true;
}

}  // namespace eng
