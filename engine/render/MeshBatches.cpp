/*
 * Prepares instanced drawing: it packs the per-instance attributes and decides which instances
 * share a draw call. GroupIntoRuns reorders the caller's entries and describes them as runs, each
 * a contiguous slice of that array, so the runs hold only while the entries keep their sorted
 * order.
 */
#include "engine/render/MeshBatches.h"

#include <algorithm>
#include <cmath>

namespace eng {

MeshInstance PackInstance(const Matrix4x4& model, Color color, Color glow, float smoothness) {
    MeshInstance out{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) out.model[r * 4 + c] = model(r, c);
    // The inverse transpose of an upper 3 x 3 is its cofactor matrix over the determinant. The
    // shader normalises, so only the determinant's sign matters; it keeps mirrored objects'
    // normals pointing out.
    auto a = [&](int r, int c) { return model(r, c); };
    float cof[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // Cyclic indices already carry the cofactor's sign: for r = 0, c = 1 they pick rows 1,
            // 2 and columns 2, 0, which swaps the products.
            const int r1 = (r + 1) % 3, r2 = (r + 2) % 3, c1 = (c + 1) % 3, c2 = (c + 2) % 3;
            cof[r][c] = a(r1, c1) * a(r2, c2) - a(r1, c2) * a(r2, c1);
        }
    const float det = a(0, 0) * cof[0][0] + a(0, 1) * cof[0][1] + a(0, 2) * cof[0][2];
    // A scale of (-1, 1, 1) gives cofactors diag(1, -1, -1) and det -1, so the result is diag(-1,
    // 1, 1).
    const float sign = det > 0.0f ? 1.0f : det < 0.0f ? -1.0f : 0.0f;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) out.normal[r * 3 + c] = cof[r][c] * sign;
    out.color[0] = color.r;
    out.color[1] = color.g;
    out.color[2] = color.b;
    out.color[3] = color.a;
    out.emission[0] = glow.r;
    out.emission[1] = glow.g;
    out.emission[2] = glow.b;
    out.emission[3] = smoothness;
    return out;
}

void GroupIntoRuns(std::vector<BatchEntry>& entries, std::vector<BatchRun>& runs) {
    runs.clear();
    std::sort(entries.begin(), entries.end(), [](const BatchEntry& a, const BatchEntry& b) {
        if (a.key != b.key) return a.key < b.key;
        if (a.distance != b.distance) return a.distance < b.distance;
        // Breaks ties, as std::sort may reorder equal elements.
        return a.item < b.item;
    });
    for (uint32_t i = 0; i < entries.size(); ++i) {
        if (runs.empty() || runs.back().key != entries[i].key) runs.push_back({entries[i].key, i, 0});
        ++runs.back().count;
    }
    // Only runs move, so each `first` stays valid; it indexes the run's nearest entry.
    std::stable_sort(runs.begin(), runs.end(), [&](const BatchRun& a, const BatchRun& b) {
        return entries[a.first].distance < entries[b.first].distance;
    });
}

}  // namespace eng
