// The save file's reader: any bytes are either refused with a reason or read into a save that
// writes back to text which reads again to the very same text.
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "game/progress/PlayerData.h"
#include "tests/fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (eng::Log::SetConsoleLevel(eng::LogLevel::Error), true);
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto save = game::PlayerData::FromJsonText(text, &error);
    if (!save) {
        FUZZ_CHECK(!error.empty(), "a refused save says why");
        return 0;
    }
    const std::string written = save->ToJsonText();
    auto again = game::PlayerData::FromJsonText(written, &error);
    FUZZ_CHECK(again != nullptr, "a save written back reads again");
    FUZZ_CHECK(again->ToJsonText() == written, "a save reads back to the same text");
    return 0;
}
