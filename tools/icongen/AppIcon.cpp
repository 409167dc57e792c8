#include "tools/icongen/AppIcon.h"

#include <algorithm>
#include <cmath>

namespace icongen {

const std::vector<int>& AppIconSizes() {
    static const std::vector<int> sizes{16, 24, 32, 48, 64, 128, 256, 512};
    return sizes;
}

Bitmap AppIcon(int size) {
    Bitmap b(size, size);
    // Everything is laid out on a 128-unit grid and scaled.
    const float s = static_cast<float>(size) / 128.0f;
    auto at = [s](float x, float y) { return std::pair<float, float>{x * s, y * s}; };

    // The tile: a rounded square, lighter at the top.
    b.Fill([s](float x, float y) { return SdRoundBox(x, y, 64 * s, 64 * s, 60 * s, 60 * s, 24 * s); },
           [s](float, float y) { return Mix(Hex(0x4F8EF7), Hex(0x2452B8), y / (128 * s)); });

    // The box, tipped 15 degrees as if caught mid-throw: a front face, a lighter top and a
    // darker side, corners rotated about the box's centre.
    const float angle = -15.0f * 3.14159265f / 180.0f;
    const float c = std::cos(angle), sn = std::sin(angle);
    auto rot = [&](float x, float y) {
        float dx = x - 62, dy = y - 70;
        return at(62 + dx * c - dy * sn, 70 + dx * sn + dy * c);
    };
    std::vector<std::pair<float, float>> front{rot(30, 50), rot(84, 50), rot(84, 98), rot(30, 98)};
    std::vector<std::pair<float, float>> top{rot(30, 50), rot(48, 34), rot(102, 34), rot(84, 50)};
    std::vector<std::pair<float, float>> side{rot(84, 50), rot(102, 34), rot(102, 82), rot(84, 98)};
    std::vector<std::pair<float, float>> tapeFront{rot(52, 50), rot(62, 50), rot(62, 70), rot(52, 70)};
    std::vector<std::pair<float, float>> tapeTop{rot(52, 50), rot(70, 34), rot(80, 34), rot(62, 50)};
    const float edge = std::max(0.6f, 1.6f * s);  // a dark outline that stays visible at 16 px
    for (const auto* poly : {&front, &top, &side})
        b.Fill([poly, edge](float x, float y) { return SdPolygon(x, y, *poly) - edge; }, Hex(0x5A3413));
    b.Fill([&front](float x, float y) { return SdPolygon(x, y, front); }, Hex(0xC98A4B));
    b.Fill([&top](float x, float y) { return SdPolygon(x, y, top); }, Hex(0xE3AE6E));
    b.Fill([&side](float x, float y) { return SdPolygon(x, y, side); }, Hex(0xA86C34));
    if (size >= 32) {
        b.Fill([&tapeFront](float x, float y) { return SdPolygon(x, y, tapeFront); }, Hex(0xF2D9A6));
        b.Fill([&tapeTop](float x, float y) { return SdPolygon(x, y, tapeTop); }, Hex(0xF7E6C2));
    }
    // Motion strokes behind the box, from larger sizes on (they would be a smudge at 16 px).
    if (size >= 24) {
        const float thick = 5.0f * s;
        b.Fill([=](float x, float y) { return SdSegment(x, y, 12 * s, 56 * s, 22 * s, 54 * s, thick); }, Hex(0xFFFFFF, 0.85f));
        b.Fill([=](float x, float y) { return SdSegment(x, y, 10 * s, 72 * s, 22 * s, 70 * s, thick); }, Hex(0xFFFFFF, 0.85f));
        b.Fill([=](float x, float y) { return SdSegment(x, y, 14 * s, 88 * s, 24 * s, 86 * s, thick); }, Hex(0xFFFFFF, 0.85f));
    }
    return b;
}

}  // namespace icongen
