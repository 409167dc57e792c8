#include "game/progress/GCManual.h"

#include <atomic>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace game {

namespace {
std::atomic<int64_t> g_collections{0};
}

int64_t GCManual::CollectionsRequested() { return g_collections.load(); }

void GCManual::Start() {
    // Nothing collects on its own here, so there is no automatic mode to switch off.
}

void GCManual::Update() {
    frameCount += 1;
    if (frameCount > fireGCAtCount) {
#if defined(__GLIBC__)
        malloc_trim(0);
#endif
        g_collections.fetch_add(1);
        frameCount = 0;
    }
}

}  // namespace game
