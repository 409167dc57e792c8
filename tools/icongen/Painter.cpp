/*
 * Rasterises signed distance functions into a float RGBA bitmap and writes it as a PNG. Fill
 * samples the distance at each pixel centre, turns it into coverage and passes the colour to
 * Blend, which composites it over what is already there. The shape functions are independent of
 * the bitmap and return pixels, negative inside, so callers can combine them freely before
 * filling. Values stay in floating point until WritePng rounds them to bytes.
 */
#include "tools/icongen/Painter.h"

#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace icongen {

void Bitmap::Blend(int x, int y, Rgba c, float cover) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    float sa = std::clamp(c.a * cover, 0.0f, 1.0f);
    if (sa <= 0) return;
    Rgba& d = px_[static_cast<size_t>(y) * w_ + x];
    float oa = sa + d.a * (1 - sa);
    if (oa <= 0) return;
    // Colours are stored unpremultiplied, so the weighted sum is divided by the resulting alpha.
    // Half-covered white on an empty pixel gives alpha 0.5 and stays pure white; on opaque black
    // it gives alpha 1 and grey 0.5.
    d.r = (c.r * sa + d.r * d.a * (1 - sa)) / oa;
    d.g = (c.g * sa + d.g * d.a * (1 - sa)) / oa;
    d.b = (c.b * sa + d.b * d.a * (1 - sa)) / oa;
    d.a = oa;
}

void Bitmap::Fill(const std::function<float(float, float)>& sdf, const std::function<Rgba(float, float)>& color) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
            // A centre exactly on the edge gets 0.5, one half a pixel inside gets 1, and one half
            // a pixel outside gets 0.
            float cover = std::clamp(0.5f - sdf(px, py), 0.0f, 1.0f);
            if (cover > 0) Blend(x, y, color(px, py), cover);
        }
}

void Bitmap::Fill(const std::function<float(float, float)>& sdf, Rgba color) {
    Fill(sdf, [color](float, float) { return color; });
}

void Bitmap::Paste(const Bitmap& src, int ox, int oy) {
    for (int y = 0; y < src.h_; ++y)
        for (int x = 0; x < src.w_; ++x) {
            int tx = ox + x, ty = oy + y;
            // Overwrites the target including its alpha, with no blending, and drops whatever
            // falls outside this bitmap.
            if (tx >= 0 && ty >= 0 && tx < w_ && ty < h_) px_[static_cast<size_t>(ty) * w_ + tx] = src.px_[static_cast<size_t>(y) * src.w_ + x];
        }
}

bool Bitmap::WritePng(const std::string& path) const {
    std::vector<uint8_t> bytes(px_.size() * 4);
    auto q = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
    for (size_t i = 0; i < px_.size(); ++i) {
        // Fully transparent pixels take the colour of the shape's edge in white, so bilinear
        // filtering at the border does not pull in black fringes.
        const Rgba& p = px_[i];
        bool clear = p.a <= 0;
        bytes[i * 4 + 0] = clear ? 255 : q(p.r);
        bytes[i * 4 + 1] = clear ? 255 : q(p.g);
        bytes[i * 4 + 2] = clear ? 255 : q(p.b);
        bytes[i * 4 + 3] = q(p.a);
    }
    return stbi_write_png(path.c_str(), w_, h_, 4, bytes.data(), w_ * 4) != 0;
}

Rgba Hex(unsigned rgb, float alpha) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
}

Rgba Mix(Rgba a, Rgba b, float t) {
    // Clamping lets callers pass gradient positions outside the range; the colour stays at the
    // nearer end.
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

float SdCircle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }

float SdRoundBox(float x, float y, float cx, float cy, float hw, float hh, float r) {
    // Inigo Quilez's rounded box: distance to the box shrunk by r, minus r.
    float qx = std::fabs(x - cx) - (hw - r), qy = std::fabs(y - cy) - (hh - r);
    float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    // The first term measures outside the shrunken box and the second inside it, so one of them is
    // zero. The radius must not exceed either half size. For a half width of 47 and radius 32, a
    // point 47 right of the centre gives 32 + 0 - 32 = 0, exactly on the edge.
    return std::hypot(ox, oy) + std::min(std::max(qx, qy), 0.0f) - r;
}

float SdSegment(float x, float y, float ax, float ay, float bx, float by, float thickness) {
    float pax = x - ax, pay = y - ay, bax = bx - ax, bay = by - ay;
    // Position of the nearest point along the segment; clamping it to the ends gives the round
    // caps. The end points must differ, since the squared length is the divisor.
    float h = std::clamp((pax * bax + pay * bay) / (bax * bax + bay * bay), 0.0f, 1.0f);
    return std::hypot(pax - bax * h, pay - bay * h) - thickness * 0.5f;
}

float SdPolygon(float x, float y, const std::vector<std::pair<float, float>>& v) {
    float d = 1e30f;
    bool inside = false;
    // j trails i by one and starts at the last vertex, which closes the outline. An empty list
    // skips the loop and returns the huge start distance, so nothing is filled.
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i++) {
        float ex = v[j].first - v[i].first, ey = v[j].second - v[i].second;
        float wx = x - v[i].first, wy = y - v[i].second;
        float h = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
        d = std::min(d, std::hypot(wx - ex * h, wy - ey * h));
        // The comparison includes one end of the edge and excludes the other, so a ray through a
        // shared vertex is not counted twice.
        bool c1 = y >= v[i].second, c2 = y < v[j].second;
        bool c3 = ex * wy > ey * wx;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) inside = !inside;
    }
    return inside ? -d : d;
}

std::vector<std::pair<float, float>> StarPoints(float cx, float cy, float outer, float inner, int n, float rot) {
    std::vector<std::pair<float, float>> pts;
    for (int i = 0; i < n * 2; ++i) {
        // With y pointing down, -90 degrees puts the first tip at the top. For n = 5 the step is
        // 36 degrees, alternating between tip and notch over ten points.
        float a = (rot - 90.0f + 180.0f * static_cast<float>(i) / static_cast<float>(n)) * 3.14159265f / 180.0f;
        float r = i % 2 == 0 ? outer : inner;
        pts.emplace_back(cx + std::cos(a) * r, cy + std::sin(a) * r);
    }
    return pts;
}

}  // namespace icongen
