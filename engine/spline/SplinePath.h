#pragma once
/// A path of cubic Bezier segments in the object's local space, with a speed value for things
/// that travel along it. Points are anchor, handle, handle, anchor, handle, handle, anchor...
/// (3n + 1 points for n segments).
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace eng {

class SplinePath : public Component {
public:
    std::vector<Vector3> points;  ///< local-space control points, 3n + 1 of them
    float speed = 0.0f;           ///< authored travel speed value (units are the user's)

    int SegmentCount() const { return points.size() < 4 ? 0 : static_cast<int>((points.size() - 1) / 3); }
    /// World point at parameter t, clamped to [0, 1] over the whole path; the object's own
    /// position when the path has no segment.
    Vector3 GetPoint(float t) const;
    /// Unit world tangent at t (zero when undefined).
    Vector3 GetDirection(float t) const;
    /// Arc length in world units, by sampling.
    float Length(int samplesPerSegment = 32) const;

private:
    Vector3 LocalPoint(float t) const;
    Vector3 LocalTangent(float t) const;
};

}  // namespace eng
