// The input script's reader: refused with the file and line, or read into events whose times
// never decrease and whose values are in their ranges.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "app/InputScript.h"
#include "tests/fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<app::ScriptEvent> events;
    std::string error;
    if (!app::ParseScript(text, "fuzz.txt", events, error)) {
        FUZZ_CHECK(error.rfind("fuzz.txt:", 0) == 0, "a refused script names the file and line");
        return 0;
    }
    double last = 0.0;
    for (const app::ScriptEvent& e : events) {
        FUZZ_CHECK(std::isfinite(e.time) && e.time >= last, "times are finite and never decrease");
        last = e.time;
        FUZZ_CHECK(std::isfinite(e.value.x) && std::isfinite(e.value.y), "positions and deflections are finite");
        if (e.kind == app::ScriptEvent::Kind::Joystick)
            FUZZ_CHECK(std::fabs(e.value.x) <= 1 && std::fabs(e.value.y) <= 1, "joystick deflection within -1..1");
        if (e.kind == app::ScriptEvent::Kind::Key || e.kind == app::ScriptEvent::Kind::Tap)
            FUZZ_CHECK(!e.name.empty(), "key and tap events name what they press");
    }
    return 0;
}
