// The settings file's reader: refused with a reason (the file is then kept aside), or read
// into 32-bit values and short strings, with the keys it left out named; what is read writes back and reads
// again to the same values.
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/PlayerPrefs.h"
#include "tests/fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    eng::PlayerPrefs::Values values;
    eng::PlayerPrefs::Strings strings;
    std::vector<std::string> dropped;
    std::string why;
    if (!eng::PlayerPrefs::Parse(text, values, strings, &why, &dropped)) {
        FUZZ_CHECK(!why.empty(), "a refused settings file says why");
        return 0;
    }
    nlohmann::json written = nlohmann::json::object();
    for (const auto& [key, value] : values) written[key] = value;
    for (const auto& [key, value] : strings) written[key] = value;
    eng::PlayerPrefs::Values again;
    eng::PlayerPrefs::Strings againStrings;
    FUZZ_CHECK(eng::PlayerPrefs::Parse(written.dump(), again, againStrings, &why) && again == values &&
                   againStrings == strings,
               "settings read back the same");
    return 0;
}
