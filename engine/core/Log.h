#pragma once
/// The log: information, warning and error lines to standard error, to an optional log file
/// (each line with its game time) and to capture hooks for tests. The game's own messages are
/// passed through exactly as written.
#include <fmt/format.h>

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    template <class... A>
    static void Infof(fmt::format_string<A...> f, A&&... a) { Info(fmt::format(f, std::forward<A>(a)...)); }
    template <class... A>
    static void Warningf(fmt::format_string<A...> f, A&&... a) { Warning(fmt::format(f, std::forward<A>(a)...)); }
    template <class... A>
    static void Errorf(fmt::format_string<A...> f, A&&... a) { Error(fmt::format(f, std::forward<A>(a)...)); }

    static void Write(LogLevel level, std::string_view text);
    /// Also write every line to this file ("" closes it). False if it cannot be opened.
    static bool SetFile(const std::string& path);
    /// Lines on standard error at or above this level (default Info); the file and captures get all.
    static void SetConsoleLevel(LogLevel level);
    /// Where a line's game time comes from (default: the current runtime's game time, else 0).
    static void SetTimeSource(std::function<double()> source);

    /// Records every line written while it lives (thread-safe); for tests.
    class Capture {
    public:
        Capture();
        ~Capture();
        Capture(const Capture&) = delete;
        Capture& operator=(const Capture&) = delete;
        std::vector<LogLine> Lines() const;
        /// Lines whose text equals `text` exactly.
        int Count(std::string_view text) const;
        int Count(LogLevel level) const;
        bool Contains(std::string_view text) const { return Count(text) > 0; }
        /// True if some line contains `part`.
        bool ContainsPart(std::string_view part) const;
        void Clear();

    private:
        friend class Log;
        mutable std::mutex mutex_;
        std::vector<LogLine> lines_;
    };
};

}  // namespace eng
