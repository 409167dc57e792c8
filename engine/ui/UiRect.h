#pragma once
/// Plain rectangles of the screen canvas: an axis-aligned area and the four edge offsets that
/// layout groups use as padding.
#include <algorithm>
#include <cstdint>

#include "engine/math/Vector2.h"

namespace eng {

/// Axis-aligned rectangle: (x, y) is the lower-left corner, y grows upwards.
struct UiRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr UiRect() = default;
    constexpr UiRect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    static UiRect MinMax(float xMin, float yMin, float xMax, float yMax) { return {xMin, yMin, xMax - xMin, yMax - yMin}; }

    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 min() const { return {x, y}; }
    Vector2 max() const { return {x + width, y + height}; }
    Vector2 size() const { return {width, height}; }
    Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    /// Inclusive of the lower and left edges, exclusive of the upper and right ones.
    bool Contains(Vector2 p) const { return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height; }
    bool IsEmpty() const { return width <= 0.0f || height <= 0.0f; }
    /// Overlap of two rectangles (empty, with zero size, when they do not overlap).
    static UiRect Intersect(const UiRect& a, const UiRect& b) {
        float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
        float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
        if (x1 <= x0 || y1 <= y0) return {x0, y0, 0.0f, 0.0f};
        return {x0, y0, x1 - x0, y1 - y0};
    }
    bool operator==(const UiRect&) const = default;
};

/// Offsets from the four edges of a rectangle, in canvas units.
struct RectOffset {
    int32_t left = 0;
    int32_t right = 0;
    int32_t top = 0;
    int32_t bottom = 0;
    int32_t horizontal() const { return left + right; }
    int32_t vertical() const { return top + bottom; }
    bool operator==(const RectOffset&) const = default;
};

enum class RectAxis { Horizontal = 0, Vertical = 1 };

}  // namespace eng
