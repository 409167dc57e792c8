#pragma once
/// Internal to the renderer: mesh renderers that share a mesh and draw state are drawn with one
/// instanced call. Each instance brings its own matrix, colour and glow as vertex attributes.
/// GL-free, so the grouping and the packing are tested without a display.
#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"

namespace eng {

/// Per-instance vertex data of the mesh programs (attribute locations 3 to 10).
struct MeshInstance {
    float model[12];    ///< rows 0..2 of the model matrix (the fourth is always 0, 0, 0, 1)
    float normal[9];    ///< rows of the normal matrix: the inverse transpose of the model's 3 x 3
    float color[4];     ///< base colour after the tint and the property block
    float emission[4];  ///< rgb: glow added to the lit colour; a: smoothness (0..1)
};

/// Packs one instance; a model matrix that flattens space to nothing gets a zero normal matrix.
MeshInstance PackInstance(const Matrix4x4& model, Color color, Color glow, float smoothness);

/// One thing to draw: `key` holds everything that must be equal to share a call (mesh,
/// program, face culling), `distance` is from the camera, `item` the caller's index.
struct BatchEntry {
    uint64_t key;
    float distance;
    uint32_t item;
};

/// A run of entries [first, first + count) with one key: one instanced draw call.
struct BatchRun {
    uint64_t key;
    uint32_t first;
    uint32_t count;
};

/// Sorts `entries` into runs of equal key, near to far inside each run, and fills `runs` ordered
/// by the nearest entry of each run, so that the front-most surfaces tend to be drawn first.
void GroupIntoRuns(std::vector<BatchEntry>& entries, std::vector<BatchRun>& runs);

}  // namespace eng
