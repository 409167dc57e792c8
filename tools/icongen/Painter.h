#pragma once
// A tiny anti-aliased painter for the generated interface icons: shapes are signed distance
// functions in pixels (negative inside), and a pixel is covered by how far its centre lies
// inside the edge, clamped to [0, 1]: one pixel of smooth edge at any size.
#include <functional>
#include <string>
#include <vector>

namespace icongen {

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;
};

/// Straight-alpha RGBA image, rows from the top, coordinates y-down.
class Bitmap {
public:
    Bitmap(int w, int h) : w_(w), h_(h), px_(static_cast<size_t>(w) * h) {}
    int width() const { return w_; }
    int height() const { return h_; }
    /// Source-over blend of `c` with extra coverage `cover` (0..1).
    void Blend(int x, int y, Rgba c, float cover);
    /// Fills the shape `sdf(x, y)` with `color(x, y)`.
    void Fill(const std::function<float(float, float)>& sdf, const std::function<Rgba(float, float)>& color);
    void Fill(const std::function<float(float, float)>& sdf, Rgba color);
    /// Copies `src` into this bitmap at (x, y).
    void Paste(const Bitmap& src, int x, int y);
    bool WritePng(const std::string& path) const;

private:
    int w_, h_;
    std::vector<Rgba> px_;
};

Rgba Hex(unsigned rgb, float alpha = 1.0f);
Rgba Mix(Rgba a, Rgba b, float t);

float SdCircle(float x, float y, float cx, float cy, float r);
float SdRoundBox(float x, float y, float cx, float cy, float halfW, float halfH, float radius);
/// Distance to a segment minus half its thickness (a capsule).
float SdSegment(float x, float y, float ax, float ay, float bx, float by, float thickness);
/// Signed distance to a closed polygon (even-odd inside test).
float SdPolygon(float x, float y, const std::vector<std::pair<float, float>>& pts);
/// Points of a star with `n` tips around (cx, cy).
std::vector<std::pair<float, float>> StarPoints(float cx, float cy, float outer, float inner, int n, float rotationDeg);

}  // namespace icongen
