#pragma once
/// A walkability grid of a level for the player bot, made once per level from the physics
/// world: cells on the ground ("Ground" layer) with no static solid collider at body height.
/// Paths are found with A* over the 8 neighbours; a move between two cells is allowed when
/// both are free and their floors differ by less than a stair step.
#include <optional>
#include <vector>

#include "engine/math/Vector3.h"

namespace app {

class NavGrid {
public:
    /// Scans the ground under the union of the Ground-layer colliders; false when there is none.
    bool Build(float cellSize = 0.4f);
    bool empty() const { return cells_.empty(); }

    /// Waypoints (cell centres at floor height) from `from` to `to`, `from` excluded; empty when
    /// no path exists. The ends snap to the nearest free cell.
    std::vector<eng::Vector3> Path(eng::Vector3 from, eng::Vector3 to) const;
    bool IsFree(eng::Vector3 p) const;

private:
    struct Cell {
        bool free = false;
        float floor = 0.0f;
    };
    std::optional<int> IndexOf(eng::Vector3 p) const;
    std::optional<int> NearestFree(int index, int maxRing = 8) const;
    eng::Vector3 Centre(int index) const;

    float size_ = 0.4f;
    float minX_ = 0, minZ_ = 0;
    int nx_ = 0, nz_ = 0;
    std::vector<Cell> cells_;
};

}  // namespace app
