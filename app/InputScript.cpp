/*
 * Turns a text script into a list of timed events and feeds them to the virtual input as game time
 * passes. Loading reads the whole file and hands its text to the parser, which checks each line
 * completely before appending its event, so playback does no validation of its own. The parser
 * also rejects times that go backwards, and the player relies on that: it walks the list with a
 * single forward index and stops at the first event still in the future.
 */
#include "app/InputScript.h"

#include <fmt/format.h>

#include <cmath>
#include <sstream>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace app {

namespace {
std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return {};
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// The stream read comes first and short-circuits, so the finite check sees only a parsed value.
// After a failure the stream stays in its failed state, which is why callers return an error at
// once.
bool ReadNumber(std::istringstream& in, double& v) { return static_cast<bool>(in >> v) && std::isfinite(v); }

// A `#` starts a comment anywhere on a line, except inside a quoted element name.
std::string WithoutComment(const std::string& line) {
    // Each quote flips the state, so only a `#` after an even number of quotes cuts the line. `2
    // tap "Box #3" # go` becomes `2 tap "Box #3"`, and a line holding nothing but a comment
    // becomes empty.
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        if (line[i] == '#' && !quoted) return Trim(line.substr(0, i));
    }
    return line;
}

// Screen positions are pixels: anything beyond this is a typing error, and a value past the
// float range would become infinite.
constexpr double kMaxPixel = 100000.0;
constexpr int kMaxFinger = 255;

std::string RestOf(std::istringstream& in) {
    std::string rest;
    std::getline(in, rest);
    rest = Trim(rest);
    // The size test keeps a lone quote from counting as both the opening and the closing one.
    // Quotes inside the name stay.
    if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') rest = rest.substr(1, rest.size() - 2);
    return rest;
}
}  // namespace

bool ParseScript(const std::string& text, const std::string& fileName, std::vector<ScriptEvent>& out,
                 std::string& error) {
    std::istringstream lines(text);
    std::string raw;
    int lineNo = 0;
    double last = 0.0;
    // Captures by reference, so the message carries the line number current at the moment of
    // failure.
    auto fail = [&](const std::string& what) {
        error = fmt::format("{}:{}: {}", fileName, lineNo, what);
        return false;
    };
    while (std::getline(lines, raw)) {
        ++lineNo;
        std::string line = WithoutComment(Trim(raw));
        if (line.empty()) continue;
        std::istringstream in(line);
        ScriptEvent e;
        e.line = lineNo;
        if (!ReadNumber(in, e.time) || e.time < 0) return fail("expected a time in seconds (0 or more) first");
        // Equal times are allowed: such events keep their file order and play in the same frame.
        if (e.time < last) return fail("times must not decrease");
        last = e.time;
        std::string verb;
        in >> verb;
        if (verb == "joystick") {
            double x, y;
            if (!ReadNumber(in, x) || !ReadNumber(in, y)) return fail("joystick needs two numbers: x y");
            if (x < -1 || x > 1 || y < -1 || y > 1) return fail("joystick deflection must be within -1..1");
            e.kind = ScriptEvent::Kind::Joystick;
            e.value = {static_cast<float>(x), static_cast<float>(y)};
        } else if (verb == "key") {
            std::string state;
            in >> state;
            if (state != "down" && state != "up") return fail("key needs down or up, then the key name");
            e.kind = ScriptEvent::Kind::Key;
            e.down = state == "down";
            // Takes everything left on the line, so names with spaces such as `left shift` work
            // without quotes.
            e.name = RestOf(in);
            if (e.name.empty()) return fail("key needs a key name");
        } else if (verb == "tap") {
            e.kind = ScriptEvent::Kind::Tap;
            e.name = RestOf(in);
            if (e.name.empty()) return fail("tap needs the name of a screen element");
        } else if (verb == "touch") {
            std::string phase;
            double finger, x, y;
            in >> phase;
            if (phase == "begin")
                e.phase = eng::TouchPhase::Began;
            else if (phase == "move")
                e.phase = eng::TouchPhase::Moved;
            else if (phase == "end")
                e.phase = eng::TouchPhase::Ended;
            else
                return fail("touch needs begin, move or end");
            if (!ReadNumber(in, finger) || !ReadNumber(in, x) || !ReadNumber(in, y))
                return fail("touch needs a finger number and a position x y");
            // Read as a double so that 1.5 can be refused here instead of being silently cut to 1
            // by the cast below.
            if (finger < 0 || finger > kMaxFinger || finger != std::floor(finger))
                return fail(fmt::format("touch finger must be a whole number within 0..{}", kMaxFinger));
            if (x < -kMaxPixel || x > kMaxPixel || y < -kMaxPixel || y > kMaxPixel)
                return fail(fmt::format("touch position must be within -{0}..{0} pixels", kMaxPixel));
            e.kind = ScriptEvent::Kind::Touch;
            e.finger = static_cast<int>(finger);
            e.value = {static_cast<float>(x), static_cast<float>(y)};
        } else {
            return fail(verb.empty() ? "expected an event after the time"
                                     : "unknown event '" + verb + "' (joystick, key, tap or touch)");
        }
        std::string extra;
        // Key and tap are left out because their name has already consumed the rest of the line.
        if (e.kind == ScriptEvent::Kind::Joystick || e.kind == ScriptEvent::Kind::Touch) {
            if (in >> extra) return fail("unexpected text after the event: '" + extra + "'");
        }
        // Events are appended and `out` is not cleared, so after an error on a later line it still
        // holds the ones parsed before it.
        out.push_back(std::move(e));
    }
    return true;
}

bool LoadScript(const std::filesystem::path& file, std::vector<ScriptEvent>& out, std::string& error) {
    std::string text;
    if (!eng::ReadWholeFile(file, text, &error)) return false;
    return ParseScript(text, file.string(), out, error);
}

void ScriptPlayer::BeforeFrame() {
    const double now = eng::Time::TimeAsDouble();
    // The loop catches up on every event that is due, so a long frame may apply several in order.
    // The 1e-9 s margin lets an event at 0.5 fire in a frame whose time came out a rounding error
    // below 0.5.
    while (next_ < events_.size() && events_[next_].time <= now + 1e-9) {
        // The index moves on before the event is applied, so a tap that finds no element is logged
        // once and not retried.
        const ScriptEvent& e = events_[next_++];
        switch (e.kind) {
            case ScriptEvent::Kind::Joystick: input_.SetJoystick(e.value); break;
            case ScriptEvent::Kind::Key: input_.Key(e.name, e.down); break;
            case ScriptEvent::Kind::Tap:
                if (!input_.Tap(e.name)) eng::Log::Errorf("script line {}: no screen element '{}' to tap", e.line, e.name);
                break;
            case ScriptEvent::Kind::Touch: input_.Touch(e.phase, e.finger, e.value); break;
        }
    }
}

}  // namespace app
