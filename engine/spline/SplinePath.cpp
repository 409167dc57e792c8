/*
 * Evaluates a chain of cubic Bezier curves. Locate() turns the path parameter into a segment and a
 * local parameter, LocalPoint() and LocalTangent() apply the cubic and its derivative, and the
 * public methods carry the results into world space. Each segment takes an equal share of the
 * parameter whatever its length, so even steps in t do not give even speed.
 */
#include "engine/spline/SplinePath.h"

#include <algorithm>

#include "engine/core/Transform.h"

namespace eng {

namespace {
// Splits a whole-path parameter into a segment index and a local parameter.
void Locate(float t, int segments, int& segment, float& u) {
    t = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(segments);
    // With 3 segments, t = 0.5 becomes 1.5: segment 1, u = 0.5. At t = 1 the index would be 3,
    // past the end; the cap gives segment 2 with u = 1.
    segment = std::min(static_cast<int>(t), segments - 1);
    u = t - static_cast<float>(segment);
}
}  // namespace

Vector3 SplinePath::LocalPoint(float t) const {
    int n = SegmentCount();
    if (n == 0) return points.empty() ? Vector3::Zero() : points.front();
    int s;
    float u;
    Locate(t, n, s, u);
    // Neighbouring segments share an anchor: point 3s + 3 is also the first point of segment s +
    // 1.
    const Vector3& p0 = points[static_cast<size_t>(3 * s)];
    const Vector3& p1 = points[static_cast<size_t>(3 * s + 1)];
    const Vector3& p2 = points[static_cast<size_t>(3 * s + 2)];
    const Vector3& p3 = points[static_cast<size_t>(3 * s + 3)];
    float v = 1.0f - u;
    return p0 * (v * v * v) + p1 * (3 * v * v * u) + p2 * (3 * v * u * u) + p3 * (u * u * u);
}

Vector3 SplinePath::LocalTangent(float t) const {
    int n = SegmentCount();
    if (n == 0) return Vector3::Zero();
    int s;
    float u;
    Locate(t, n, s, u);
    const Vector3& p0 = points[static_cast<size_t>(3 * s)];
    const Vector3& p1 = points[static_cast<size_t>(3 * s + 1)];
    const Vector3& p2 = points[static_cast<size_t>(3 * s + 2)];
    const Vector3& p3 = points[static_cast<size_t>(3 * s + 3)];
    float v = 1.0f - u;
    return (p1 - p0) * (3 * v * v) + (p2 - p1) * (6 * v * u) + (p3 - p2) * (3 * u * u);
}

Vector3 SplinePath::GetPoint(float t) const {
    if (points.empty()) return transform()->position();
    return transform()->TransformPoint(LocalPoint(t));
}

Vector3 SplinePath::GetDirection(float t) const { return transform()->TransformVector(LocalTangent(t)).Normalized(); }

float SplinePath::Length(int samplesPerSegment) const {
    int n = SegmentCount();
    if (n == 0) return 0.0f;
    // At least one sample per segment, so every anchor is sampled. Chords cut across bends, so a
    // low count falls short of the true length.
    int samples = std::max(1, samplesPerSegment) * n;
    float len = 0.0f;
    Vector3 prev = GetPoint(0.0f);
    for (int i = 1; i <= samples; ++i) {
        Vector3 p = GetPoint(static_cast<float>(i) / static_cast<float>(samples));
        len += Vector3::Distance(prev, p);
        prev = p;
    }
    return len;
}

}  // namespace eng
