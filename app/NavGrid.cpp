/*
 * Samples the level into a flat grid of cells, row by row along x, and searches it for walking
 * routes. Building casts a ray down at each cell centre to find the floor, then tests for
 * obstacles around a body standing there. A path query converts both ends to cell indices, moves
 * them to a free cell if needed, and runs A* between them. The grid is a snapshot: obstacles that
 * appear after the build are not seen until it is built again.
 */
#include "app/NavGrid.h"

#include <algorithm>
#include <cmath>
#include <queue>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace app {

using eng::Vector3;

namespace {
constexpr float kStep = 0.45f;       ///< m: the highest floor change between neighbouring cells
constexpr float kBodyRadius = 0.3f;  ///< m: clearance a cell needs at hip and chest height

bool BlocksWalking(eng::Collider* c) {
    // Movable bodies are ignored because the grid is not updated when they move, so their cells
    // would stay blocked.
    if (c->isTrigger || c->attachedRigidbody()) return false;  // props and the mover move
    return c->gameObject()->layer() != eng::LayerMask::NameToLayer("Ground");
}
}  // namespace

bool NavGrid::Build(float cellSize) {
    cells_.clear();
    size_ = cellSize;
    const int ground = eng::LayerMask::NameToLayer("Ground");
    bool any = false;
    eng::Bounds area;
    for (eng::GameObject* g : eng::GameObject::AllObjects()) {
        if (g->layer() != ground || !g->activeInHierarchy()) continue;
        for (eng::Collider* c : g->GetComponents<eng::Collider>()) {
            if (c->isTrigger) continue;
            if (!any) {
                area = c->bounds();
                any = true;
            } else {
                area.Encapsulate(c->bounds());
            }
        }
    }
    if (!any) return false;
    eng::Physics::SyncTransforms();
    minX_ = area.Min().x;
    minZ_ = area.Min().z;
    // Rounds up so the last partial cell is kept: 3 m at 0.4 m per cell gives 7.5, hence 8. The
    // minimum of 1 covers an area with no extent on that axis.
    nx_ = std::max(1, static_cast<int>(std::ceil(area.Size().x / size_)));
    nz_ = std::max(1, static_cast<int>(std::ceil(area.Size().z / size_)));
    cells_.assign(static_cast<size_t>(nx_ * nz_), {});
    const eng::LayerMask groundMask(1u << ground);
    // Starts above the highest ground and ends 1 m below the lowest. With ground from 0 to 3 the
    // ray starts at 8 and is 9 long, so it reaches -1.
    const float top = area.Max().y + 5.0f;
    for (int z = 0; z < nz_; ++z) {
        for (int x = 0; x < nx_; ++x) {
            Cell& cell = cells_[static_cast<size_t>(z * nx_ + x)];
            Vector3 c = Centre(z * nx_ + x);
            eng::RaycastHit hit;
            // Where there is no ground below, the cell keeps its default and stays not free.
            if (!eng::Physics::Raycast({c.x, top, c.z}, Vector3::Down(), hit, top - area.Min().y + 1.0f, groundMask,
                                       eng::QueryTriggerInteraction::Ignore))
                continue;
            cell.floor = hit.point.y;
            bool blocked = false;
            // With a radius of 0.3 the two spheres span 0.2 to 0.8 and 0.8 to 1.4 above the floor.
            // An obstacle that stays below 0.2 or above 1.4 therefore does not block the cell.
            for (float h : {0.5f, 1.1f}) {
                for (eng::Collider* col : eng::Physics::OverlapSphere({c.x, cell.floor + h, c.z}, kBodyRadius)) {
                    if (BlocksWalking(col)) {
                        blocked = true;
                        break;
                    }
                }
                if (blocked) break;
            }
            cell.free = !blocked;
        }
    }
    return true;
}

Vector3 NavGrid::Centre(int index) const {
    int x = index % nx_, z = index / nx_;
    float floor = cells_.empty() ? 0.0f : cells_[static_cast<size_t>(index)].floor;
    return {minX_ + (static_cast<float>(x) + 0.5f) * size_, floor, minZ_ + (static_cast<float>(z) + 0.5f) * size_};
}

std::optional<int> NavGrid::IndexOf(Vector3 p) const {
    // Floor, not a plain cast, because a cast rounds towards zero: a point 0.1 m before the edge
    // gives -0.25, which must become -1 and be refused, not 0.
    int x = static_cast<int>(std::floor((p.x - minX_) / size_));
    int z = static_cast<int>(std::floor((p.z - minZ_) / size_));
    if (x < 0 || z < 0 || x >= nx_ || z >= nz_) return std::nullopt;
    return z * nx_ + x;
}

bool NavGrid::IsFree(Vector3 p) const {
    auto i = IndexOf(p);
    return i && cells_[static_cast<size_t>(*i)].free;
}

std::optional<int> NavGrid::NearestFree(int index, int maxRing) const {
    if (cells_[static_cast<size_t>(index)].free) return index;
    int cx = index % nx_, cz = index / nx_;
    for (int r = 1; r <= maxRing; ++r) {
        std::optional<int> best;
        float bestD = 1e30f;
        for (int dz = -r; dz <= r; ++dz)
            for (int dx = -r; dx <= r; ++dx) {
                // Only the border of the square is examined, since the inner cells were covered by
                // smaller rings. Within a ring the smallest squared distance wins, so a cell
                // straight ahead beats a corner.
                if (std::max(std::abs(dx), std::abs(dz)) != r) continue;
                int x = cx + dx, z = cz + dz;
                if (x < 0 || z < 0 || x >= nx_ || z >= nz_) continue;
                int i = z * nx_ + x;
                if (!cells_[static_cast<size_t>(i)].free) continue;
                float d = static_cast<float>(dx * dx + dz * dz);
                if (d < bestD) {
                    bestD = d;
                    best = i;
                }
            }
        if (best) return best;
    }
    return std::nullopt;
}

std::vector<Vector3> NavGrid::Path(Vector3 from, Vector3 to) const {
    std::vector<Vector3> out;
    if (cells_.empty()) return out;
    auto a = IndexOf(from), b = IndexOf(to);
    if (!a || !b) return out;
    auto s = NearestFree(*a), g = NearestFree(*b);
    if (!s || !g) return out;
    const int n = nx_ * nz_;
    std::vector<float> cost(static_cast<size_t>(n), 1e30f);
    std::vector<int> came(static_cast<size_t>(n), -1);
    using Item = std::pair<float, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    // Straight-line distance in cells, the same unit as the step costs. It does not exceed the
    // real remaining cost beyond rounding, so the search can stop when the goal is first popped.
    auto h = [&](int i) {
        float dx = static_cast<float>(i % nx_ - *g % nx_), dz = static_cast<float>(i / nx_ - *g / nx_);
        return std::sqrt(dx * dx + dz * dz);
    };
    cost[static_cast<size_t>(*s)] = 0.0f;
    open.push({h(*s), *s});
    while (!open.empty()) {
        auto [f, i] = open.top();
        open.pop();
        if (i == *g) break;
        // The queue cannot lower an entry, so a better route pushes a second one. If a cell was
        // queued at cost 3 and later reached at 2.4142, the older entry gives f - h = 3 and is
        // skipped; 1e-4 absorbs float rounding.
        if (f - h(i) > cost[static_cast<size_t>(i)] + 1e-4f) continue;
        int x = i % nx_, z = i / nx_;
        for (int dz = -1; dz <= 1; ++dz)
            for (int dx = -1; dx <= 1; ++dx) {
                if (!dx && !dz) continue;
                int nx = x + dx, nz = z + dz;
                if (nx < 0 || nz < 0 || nx >= nx_ || nz >= nz_) continue;
                int j = nz * nx_ + nx;
                const Cell& cj = cells_[static_cast<size_t>(j)];
                if (!cj.free || std::fabs(cj.floor - cells_[static_cast<size_t>(i)].floor) > kStep) continue;
                // No corner cutting past a blocked cell.
                if (dx && dz &&
                    (!cells_[static_cast<size_t>(z * nx_ + nx)].free || !cells_[static_cast<size_t>(nz * nx_ + x)].free))
                    continue;
                float c = cost[static_cast<size_t>(i)] + ((dx && dz) ? 1.4142f : 1.0f);
                if (c < cost[static_cast<size_t>(j)]) {
                    cost[static_cast<size_t>(j)] = c;
                    came[static_cast<size_t>(j)] = i;
                    open.push({c + h(j), j});
                }
            }
    }
    // A goal without a predecessor was never reached. When both ends fall in the same cell the
    // path is also empty, so callers cannot tell the two cases apart from the result.
    if (*g != *s && came[static_cast<size_t>(*g)] < 0) return out;
    // Follows the predecessors back from the goal, which yields the waypoints in reverse and
    // leaves out the start cell.
    for (int i = *g; i != *s && i >= 0; i = came[static_cast<size_t>(i)]) out.push_back(Centre(i));
    std::reverse(out.begin(), out.end());
    return out;
}

}  // namespace app
