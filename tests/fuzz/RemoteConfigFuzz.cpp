// The remote configuration's reader: refused with a reason, or read into values, the same
// each time.
#include <cstdint>
#include <string>

#include "engine/services/offline/RemoteConfig.h"
#include "tests/fuzz/FuzzCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    eng::RemoteConfig::Values values;
    std::string why;
    if (!eng::RemoteConfig::Parse(text, values, why)) {
        FUZZ_CHECK(!why.empty(), "a refused configuration says why");
        return 0;
    }
    eng::RemoteConfig::Values again;
    FUZZ_CHECK(eng::RemoteConfig::Parse(text, again, why) && again == values, "the same text reads to the same values");
    return 0;
}
