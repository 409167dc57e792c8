#pragma once
/// Runs memory collection at a fixed frame interval instead of leaving it to the engine. With
/// manual memory management there is no collector to pause; a collection request hands the
/// allocator's free memory back to the system (malloc_trim), at a moment chosen by the game.
#include <cstdint>

#include "engine/core/Component.h"

namespace game {

class GCManual : public eng::Component {
public:
    int32_t frameCount = 0;      ///< frames since the last collection
    int32_t fireGCAtCount = 30;  ///< a collection once frameCount exceeds this (every 31 frames by default)

    /// Collections requested by every GCManual in the process.
    static int64_t CollectionsRequested();

    void Start() override;
    void Update() override;
};

}  // namespace game
