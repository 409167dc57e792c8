#pragma once
/// `--script FILE`: timed input events, one per line, applied at the start of the first frame
/// whose game time has reached them. Blank lines are skipped; `#` starts a comment
/// (anywhere on a line, except inside a quoted element name).
///
///     <seconds> joystick <x> <y>          hold the on-screen joystick at (x, y), -1..1; 0 0 lets go
///     <seconds> key <down|up> <name>      a key by name ("space", "w", "left shift")
///     <seconds> tap <element name>        tap the centre of the named screen element
///     <seconds> touch <begin|move|end> <finger> <x> <y>   a raw touch, screen pixels from bottom left
///
/// Times are game seconds since the start of the run and must not decrease.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/ui/VirtualInput.h"
#include "engine/core/Runtime.h"

namespace app {

struct ScriptEvent {
    double time = 0.0;
    enum class Kind { Joystick, Key, Tap, Touch } kind = Kind::Joystick;
    eng::Vector2 value;  ///< joystick deflection or touch position
    std::string name;    ///< key or element
    bool down = false;   ///< key state
    eng::TouchPhase phase = eng::TouchPhase::Began;
    int finger = 0;
    int line = 0;
};

/// Parses a script; on a bad line returns false with `error` naming the file and line.
bool ParseScript(const std::string& text, const std::string& fileName, std::vector<ScriptEvent>& out, std::string& error);
bool LoadScript(const std::filesystem::path& file, std::vector<ScriptEvent>& out, std::string& error);

/// Plays a parsed script into the input at the start of each frame.
class ScriptPlayer : public eng::EngineSystem {
public:
    ScriptPlayer(std::vector<ScriptEvent> events, eng::VirtualInput& input) : events_(std::move(events)), input_(input) {}
    void BeforeFrame() override;
    bool finished() const { return next_ >= events_.size(); }

private:
    std::vector<ScriptEvent> events_;
    eng::VirtualInput& input_;
    size_t next_ = 0;
};

}  // namespace app
