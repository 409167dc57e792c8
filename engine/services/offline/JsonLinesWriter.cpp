#include "engine/services/offline/JsonLinesWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace eng {

JsonLinesWriter::JsonLinesWriter(std::string fileName) : fileName_(std::move(fileName)) {}

JsonLinesWriter::~JsonLinesWriter() {
    std::lock_guard lock(mutex_);
    CloseLocked();
}

std::filesystem::path JsonLinesWriter::Path() const { return Application::persistentDataPath() / fileName_; }

void JsonLinesWriter::CloseLocked() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    openPath_.clear();
}

bool JsonLinesWriter::OpenFor(const std::filesystem::path& path) {
    if (fd_ >= 0 && openPath_ == path) return true;
    CloseLocked();
    // O_APPEND makes every write land at the end as one piece, even with another writer on
    // the same file.
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd_ < 0) return false;
    openPath_ = path;
    return true;
}

bool JsonLinesWriter::Append(const nlohmann::ordered_json& object) {
    // Text that is not valid UTF-8 (an id from outside) is replaced, never allowed to throw.
    std::string line = object.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    line.push_back('\n');

    std::lock_guard lock(mutex_);
    // The data folder may change at start-up (--data-dir) after the services exist.
    const std::filesystem::path path = Path();
    const char* what = nullptr;
    int err = 0;
    if (!OpenFor(path)) {
        what = "cannot open";
        err = errno;
    } else {
        size_t done = 0;
        while (done < line.size()) {
            ssize_t n = ::write(fd_, line.data() + done, line.size() - done);
            if (n < 0) {
                if (errno == EINTR) continue;
                what = "cannot write to";
                err = errno;
                CloseLocked();
                break;
            }
            done += static_cast<size_t>(n);
        }
    }
    if (what) {
        if (!failing_) Log::Errorf("{} {}: {}", what, path.string(), std::strerror(err));
        failing_ = true;
        return false;
    }
    failing_ = false;
    return true;
}

}  // namespace eng
