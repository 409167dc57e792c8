#pragma once
/// A layered walkability grid of a level for the player bot, made from the physics world.
/// Each column of the grid may hold several walkable floors, one above the other (a ground
/// floor under a loft, a ramp over a garden): every upward-facing "Ground"-layer surface that is
/// not steeper than `maxSlope`, with room for the mover's body above it, is a node. Neighbouring
/// nodes connect when their floors differ by at most a step, so a ramp joins two storeys while a
/// ledge does not. Paths are found with A* over the 8 neighbours. The grid owns only its cells;
/// it keeps no pointer into the scene and must be rebuilt when static geometry changes.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Vector3.h"

namespace game {

class NavGrid {
public:
    struct Settings {
        float cellSize = 0.3f;     ///< m, side of a column
        float stepHeight = 0.3f;   ///< m, the highest floor change between neighbouring cells
        float maxSlope = 35.0f;    ///< degrees, steepest floor the mover walks on
        float bodyRadius = 0.25f;  ///< m, clearance a cell needs at knee and chest height
        int maxFloors = 4;         ///< walkable floors kept per column, highest first
        /// Skips a cell's clearance queries when no fixed collider's box comes near it; the grid
        /// is the same either way (off: every cell is asked, for checking the shortcut).
        bool cullClearance = true;
    };

    /// Scans the "Ground"-layer colliders (inside `focus` when given); false when there is none.
    bool Build(const Settings& settings, std::optional<eng::Bounds> focus = std::nullopt);
    bool Build() { return Build(Settings{}); }
    bool empty() const { return nodes_.empty(); }

    /// Waypoints (cell centres at floor height) from `from` to `to`, `from` excluded; empty when
    /// no path exists. Each end is placed on the floor under it (the highest floor not above
    /// it by more than half a metre) and snaps to the nearest free cell of that storey; the far
    /// end to the nearest from which `to` is in sight (not behind a wall): none, no path.
    std::vector<eng::Vector3> Path(eng::Vector3 from, eng::Vector3 to) const;
    /// Walking length of Path in metres, or nullopt when there is none.
    std::optional<float> PathLength(eng::Vector3 from, eng::Vector3 to) const;
    /// Whether the floor under `p` has room for the mover.
    bool IsFree(eng::Vector3 p) const;
    /// Height of the floor under `p` (see Path), or nullopt outside the grid or over no floor.
    std::optional<float> FloorUnder(eng::Vector3 p) const;
    /// Number of walkable floors found in the column of `p` (free or not).
    int FloorsAt(eng::Vector3 p) const;

    /// The storey around `height` as text rows, north (+z) at the top: '.' a free floor, '#' a
    /// blocked one, '/' only floors of other heights, ' ' no floor. For traces and tests.
    std::string Picture(float height) const;

private:
    struct Node {
        float floor = 0.0f;
        float x = 0.0f, z = 0.0f;  ///< m, the column's centre
        bool free = false;
        bool edge = false;  ///< free, but beside a blocked cell or a drop
    };
    /// A node's free neighbours a move can reach, in the order dz then dx from -1 to 1 (the
    /// cell itself left out); -1 for none, and for a diagonal that would cut a corner.
    using Links = std::array<int, 8>;
    struct Column {
        int first = 0;  ///< index of the column's first node; nodes run from the highest floor down
        int count = 0;
    };
    /// The boxes of the fixed colliders, listed by the columns whose clearance spheres they
    /// could reach: a sphere that meets none of them is clear without asking the physics.
    /// This holds while the physics world has each collider's present shape, as it does after
    /// SyncTransforms (a collider resized since the last step would reach it only at the next).
    class Clearance {
    public:
        static Clearance Near(const NavGrid& grid, float radius);
        /// Whether a sphere of the radius at `centre`, on the centre line of `column`, may meet one.
        bool MayMeet(int column, eng::Vector3 centre) const;

    private:
        struct Box {
            eng::Vector3 min, max;
        };
        float radius_ = 0.0f;
        std::vector<Box> boxes_;
        std::vector<int> first_;  ///< per column, its first entry in items_; one more at the end
        std::vector<int> items_;  ///< indices into boxes_
    };
    std::optional<int> ColumnOf(eng::Vector3 p) const;
    std::optional<int> NodeAt(eng::Vector3 p) const;
    /// Node of column (x, z) whose floor is within a step of `floor`, nearest first.
    std::optional<int> Neighbour(int x, int z, float floor, bool freeOnly) const;
    /// Fills `links_` and marks the edge cells.
    void Link();
    /// Nearest free node of the same storey within `maxRing` cells; with `seen`, only one from
    /// which that point is in plain sight.
    std::optional<int> NearestFree(int node, int maxRing = 8, std::optional<eng::Vector3> seen = std::nullopt) const;
    std::optional<int> Approach(int node, eng::Vector3 target) const;
    std::optional<int> Start(int node, eng::Vector3 from) const;
    bool Sees(int node, eng::Vector3 target) const;
    std::vector<int> Search(int start, int goal) const;
    /// The A* search itself, uncached.
    std::vector<int> Flood(int start, int goal) const;
    eng::Vector3 Centre(int node) const;

    Settings settings_;
    float minX_ = 0, minZ_ = 0;
    int nx_ = 0, nz_ = 0;
    std::vector<Column> columns_;
    std::vector<Node> nodes_;
    std::vector<int> columnOfNode_;
    std::vector<Links> links_;
    std::vector<int> region_;  ///< per node: nodes of different regions have no path between them
    // Search's working arrays, kept between searches so that a path costs no allocation of
    // node-sized arrays; Search is only ever run from one thread at a time.
    struct Open {
        float f;  ///< cost so far plus the estimate to the goal
        int node;
        float h;  ///< the estimate itself
    };
    mutable std::vector<float> cost_;
    mutable std::vector<int> came_;
    mutable std::vector<Open> open_;
    struct Remembered {
        int start, goal;
        std::vector<int> path;
    };
    static constexpr size_t kRemembered = 8;
    mutable std::vector<Remembered> remembered_;  ///< the last searches, newest last
};

}  // namespace game
