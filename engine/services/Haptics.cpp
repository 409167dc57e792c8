/*
 * Holds the process's one haptics backend in a function-local static built on first use;
 * SetBackend destroys the old one, ending references from Get.
 */
#include "engine/services/Haptics.h"

namespace eng {

namespace {
std::unique_ptr<HapticsBackend>& Slot() {
    static std::unique_ptr<HapticsBackend> backend = std::make_unique<NullHaptics>();
    return backend;
}
}  // namespace

HapticsBackend& Haptics::Get() { return *Slot(); }

void Haptics::SetBackend(std::unique_ptr<HapticsBackend> backend) {
    Slot() = backend ? std::move(backend) : std::make_unique<NullHaptics>();
}

}  // namespace eng
