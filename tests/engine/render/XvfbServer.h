#pragma once
/// Test and benchmark helper: a private Xvfb display for the life of the object, so GL tests run
/// on machines without a screen and never disturb (or depend on) the developer's own display.
/// Xvfb picks a free display number itself (-displayfd); DISPLAY is set while the server lives.
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

namespace eng::testing {

class XvfbServer {
public:
    XvfbServer() = default;
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;
    ~XvfbServer() { Stop(); }

    /// The Xvfb program on PATH, or empty when it is not installed.
    static std::string Program() {
        const char* path = std::getenv("PATH");
        std::stringstream dirs(path ? path : "/usr/bin:/bin");
        std::string dir;
        while (std::getline(dirs, dir, ':')) {
            std::filesystem::path candidate = std::filesystem::path(dir) / "Xvfb";
            if (!dir.empty() && access(candidate.c_str(), X_OK) == 0) return candidate.string();
        }
        return {};
    }

    /// Starts a server with one screen of the given size; false with a reason in `error`.
    bool Start(int width, int height, std::string* error) {
        const std::string program = Program();
        if (program.empty()) {
            if (error) *error = "Xvfb is not installed";
            return false;
        }
        int fds[2];
        if (pipe(fds) != 0) {
            if (error) *error = "pipe failed";
            return false;
        }
        const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
        const std::string fd = std::to_string(fds[1]);
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            execl(program.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
                  "tcp", "-noreset", "+extension", "GLX", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        if (pid_ < 0) {
            close(fds[0]);
            if (error) *error = "fork failed";
            return false;
        }
        // The server writes its display number once it accepts connections.
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        while (number.find('\n') == std::string::npos && poll(&p, 1, 15000) > 0) {
            char buf[16];
            ssize_t n = read(fds[0], buf, sizeof(buf));
            if (n <= 0) break;
            number.append(buf, static_cast<size_t>(n));
        }
        close(fds[0]);
        while (!number.empty() && (number.back() == '\n' || number.back() == '\r')) number.pop_back();
        if (number.empty()) {
            if (error) *error = "Xvfb did not start";
            Stop();
            return false;
        }
        const char* old = std::getenv("DISPLAY");
        hadDisplay_ = old != nullptr;
        if (old) oldDisplay_ = old;
        display_ = ":" + number;
        setenv("DISPLAY", display_.c_str(), 1);
        return true;
    }

    void Stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            int status = 0;
            waitpid(pid_, &status, 0);
            pid_ = -1;
            if (hadDisplay_) setenv("DISPLAY", oldDisplay_.c_str(), 1);
            else unsetenv("DISPLAY");
        }
    }

    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
    std::string oldDisplay_;
    bool hadDisplay_ = false;
};

}  // namespace eng::testing
