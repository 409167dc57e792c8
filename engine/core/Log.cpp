/*
 * Sends each log line to up to three sinks: standard error, an optional file and the live Capture
 * objects. They share one LogState, whose mutex is held while a line is delivered, so lines from
 * several threads do not interleave and reach the sinks in the same order. Each Capture also has
 * its own mutex guarding its stored lines.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <fstream>
#include <memory>

#include "engine/core/Runtime.h"

namespace eng {

namespace {
struct LogState {
    std::mutex mutex;
    std::unique_ptr<std::ofstream> file;
    LogLevel consoleLevel = LogLevel::Info;
    std::function<double()> timeSource;
    // Not owned: a Capture adds itself on construction and removes itself on destruction.
    std::vector<Log::Capture*> captures;
};
LogState& State() {
    static LogState s;
    return s;
}
const char* Prefix(LogLevel l) {
    switch (l) {
        case LogLevel::Info: return "";
        case LogLevel::Warning: return "warning: ";
        case LogLevel::Error: return "error: ";
    }
    return "";
}
const char* LevelName(LogLevel l) {
    switch (l) {
        case LogLevel::Info: return "INFO";
        case LogLevel::Warning: return "WARN";
        case LogLevel::Error: return "ERROR";
    }
    return "";
}
}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    double t = 0.0;
    if (s.timeSource) {
        t = s.timeSource();
    } else if (Runtime* rt = Runtime::Current()) {
        t = rt->time().time;
    }
    std::lock_guard lock(s.mutex);
    // Relies on LogLevel being declared in rising severity. The threshold limits the console only.
    if (level >= s.consoleLevel) {
        std::string line = fmt::format("{}{}\n", Prefix(level), text);
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
    if (s.file) {
        (*s.file) << fmt::format("[{:10.3f}] {:5} {}\n", t, LevelName(level), text);
        // Flushed per line so that what was logged just before a crash is already handed to the
        // system.
        s.file->flush();
    }
    for (Capture* c : s.captures) {
        // Lock order is the shared mutex first, then the capture's. The reading methods take only
        // the capture's own, so they cannot deadlock with this.
        std::lock_guard cl(c->mutex_);
        c->lines_.push_back({level, std::string(text)});
    }
}

bool Log::SetFile(const std::string& path) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // The old file is closed first, so after a failed open no log file is in use. A successful
    // open discards the file's earlier contents.
    s.file.reset();
    if (path.empty()) return true;
    auto f = std::make_unique<std::ofstream>(path, std::ios::out | std::ios::trunc);
    if (!*f) return false;
    s.file = std::move(f);
    return true;
}

void Log::SetConsoleLevel(LogLevel level) {
    std::lock_guard lock(State().mutex);
    State().consoleLevel = level;
}

void Log::SetTimeSource(std::function<double()> source) {
    std::lock_guard lock(State().mutex);
    State().timeSource = std::move(source);
}

Log::Capture::Capture() {
    std::lock_guard lock(State().mutex);
    State().captures.push_back(this);
}

Log::Capture::~Capture() {
    // Waits for a Write in progress to finish, so no line is appended to a capture that is being
    // destroyed.
    std::lock_guard lock(State().mutex);
    auto& v = State().captures;
    std::erase(v, this);
}

std::vector<LogLine> Log::Capture::Lines() const {
    std::lock_guard l(mutex_);
    // Returns a copy, which the caller can walk while other threads keep logging.
    return lines_;
}

int Log::Capture::Count(std::string_view text) const {
    std::lock_guard l(mutex_);
    int n = 0;
    for (const auto& line : lines_) n += line.text == text ? 1 : 0;
    return n;
}

int Log::Capture::Count(LogLevel level) const {
    std::lock_guard l(mutex_);
    int n = 0;
    for (const auto& line : lines_) n += line.level == level ? 1 : 0;
    return n;
}

bool Log::Capture::ContainsPart(std::string_view part) const {
    std::lock_guard l(mutex_);
    for (const auto& line : lines_)
        if (line.text.find(part) != std::string::npos) return true;
    return false;
}

void Log::Capture::Clear() {
    std::lock_guard l(mutex_);
    lines_.clear();
}

}  // namespace eng
