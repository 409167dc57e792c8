#pragma once
/// Sits on the camera of a house seen from above: every frame it lowers (or hides) each wall
/// tagged "Wall" that lies in the lower half of the view in nearly the same direction as the
/// watched object (the props and the mover), and raises it again when it no longer does. So
/// that lowered or hidden walls still block the mover and the props, it first puts an
/// invisible box collider in place of each wall.
///
/// With `LineOfSightTest` set, a wall also counts as obstructing when the sight line from the
/// camera to the watched object (its position, and a point `SightHeight` above it) passes
/// through the wall's box as scanned: the direction test alone only catches walls whose centre
/// lies almost exactly on that line, so the mover could stand behind a long wall's end and
/// vanish. In that mode the blocker also stands for the wall's own collider, which is switched
/// off at the scan (a lowered wall would otherwise push its collider into the floor).
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Bounds.h"

namespace eng {
class MeshRenderer;
}

namespace game {

enum class obstructionMoveType { MoveDown = 0, DeactivateObject = 1, DeactiveMeshRenderer = 2, UseTransperancy = 3 };

class CameraObstructionManager : public eng::Component {
public:
    float VectorMatchThreshold = 0.999f;  ///< 0.999..1: minimum cosine between the directions to a wall and to a watched object
    float WallDropdownDistance = 0.5f;    ///< m a wall is lowered
    float WallsMoveSpeed = 2.0f;          ///< authored; the lowering runs at a fixed rate of 1 per second
    std::vector<eng::Handle<eng::Transform>> Walls;
    std::vector<eng::Vector3> WallsStartPositions;
    std::vector<bool> HitWall;
    std::vector<eng::Handle<eng::GameObject>> BlockerBoxes;
    std::vector<eng::Handle<eng::MeshRenderer>> wallMeshes;
    std::vector<float> Opacity;
    eng::Handle<eng::Transform> wallBlockerParent;
    obstructionMoveType ObstructionMoveMethod = obstructionMoveType::MoveDown;
    std::vector<eng::Handle<eng::GameObject>> propsAndPlayer;
    bool LineOfSightTest = false;  ///< authored: also lower walls that cross the sight line
    float SightHeight = 1.0f;      ///< m above the watched object's position also kept in sight

    /// True when the segment from `from` to `to` passes through the box `b` (slab test).
    static bool SegmentCrossesBox(const eng::Vector3& from, const eng::Vector3& to, const eng::Bounds& b);

    void Awake() override;
    void Update() override;
    /// The scan of the walls and watched objects, run 0.5 s after creation.
    void getNonObstructables();

private:
    void checkForObstructions();
    void updateObsticales();

    std::vector<eng::Bounds> wallBounds_;  ///< each wall's box at the scan (where its blocker stands)
    std::vector<bool> hasBounds_;
};

}  // namespace game
