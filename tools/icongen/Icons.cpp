/*
 * Draws the interface images from signed distance shapes, each one a stack of fills painted back
 * to front on a bitmap that starts transparent. Plain control shapes have fixed sizes and are
 * mostly white, while the coloured motifs take a centre and radius and scale with them. One helper
 * gives a motif its own square bitmap, which serves both as a separate icon and as a cell of the
 * text sprite sheet. The order of fills matters throughout, because later ones cover earlier ones.
 */
#include "tools/icongen/Icons.h"

#include <algorithm>
#include <cmath>

namespace icongen {

namespace {

// Half extents of 47 around 48 span 1 to 95, which leaves a pixel on each side for the smooth
// edge.
Bitmap RoundedPanel() {
    Bitmap b(96, 96);
    b.Fill([](float x, float y) { return SdRoundBox(x, y, 48, 48, 47, 47, 32); }, Hex(0xFFFFFF));
    return b;
}

// White face over a darker lip along the bottom: tinted by the button colour, the lip reads as
// the button's thickness.
Bitmap RoundedButton() {
    // The lip spans y 1 to 95 and the face 1 to 85, so ten rows of the darker colour stay visible
    // at the bottom.
    Bitmap b(96, 96);
    b.Fill([](float x, float y) { return SdRoundBox(x, y, 48, 48, 47, 47, 30); }, Hex(0xB8B8B8));
    b.Fill([](float x, float y) { return SdRoundBox(x, y, 48, 43, 47, 42, 30); },
           [](float, float y) { return Mix(Hex(0xFFFFFF), Hex(0xEDEDED), (y - 4) / 80); });
    // A soft highlight band near the top edge.
    b.Fill([](float x, float y) { return SdRoundBox(x, y, 48, 16, 38, 8, 8); }, Hex(0xFFFFFF, 0.35f));
    return b;
}

Bitmap Circle() {
    Bitmap b(128, 128);
    b.Fill([](float x, float y) { return SdCircle(x, y, 64, 64, 62); }, Hex(0xFFFFFF));
    return b;
}

// The faint disc reaches radius 118 and the band covers 114 to 126, so they overlap and no gap
// shows between them.
Bitmap Ring() {
    Bitmap b(256, 256);
    b.Fill([](float x, float y) { return SdCircle(x, y, 128, 128, 118); }, Hex(0xFFFFFF, 0.16f));
    b.Fill([](float x, float y) { return std::fabs(SdCircle(x, y, 128, 128, 120)) - 6; }, Hex(0xFFFFFF));
    return b;
}

// The keyboard and gamepad focus: a rounded band with a dark rim inside and out, so that it
// reads on light and dark buttons alike (nine-sliced around any control).
Bitmap FocusRing() {
    // Taking the absolute distance turns the box outline into a band of that half width. The dark
    // one is 13 pixels wide and the white one on top 8, which leaves a 2.5 pixel rim on either
    // side.
    Bitmap b(96, 96);
    b.Fill([](float x, float y) { return std::fabs(SdRoundBox(x, y, 48, 48, 41, 41, 30)) - 6.5f; }, Hex(0x000000, 0.45f));
    b.Fill([](float x, float y) { return std::fabs(SdRoundBox(x, y, 48, 48, 41, 41, 30)) - 4.0f; }, Hex(0xFFFFFF));
    return b;
}

Bitmap Check(int size) {
    Bitmap b(size, size);
    float s = static_cast<float>(size) / 128.0f;
    auto sd = [s](float x, float y) {
        // The smaller distance joins both strokes into one shape; they share the point (52, 94) on
        // a 128-unit grid, so the corner comes out round.
        return std::min(SdSegment(x, y, 26 * s, 68 * s, 52 * s, 94 * s, 20 * s), SdSegment(x, y, 52 * s, 94 * s, 102 * s, 36 * s, 20 * s));
    };
    b.Fill(sd, Hex(0xFFFFFF));
    return b;
}

// Layers go from the lower edge up to the shine. The edge disc reaches r * 1.02 below the centre,
// slightly past the nominal radius, so the caller has to leave a margin.
void DrawCoin(Bitmap& b, float cx, float cy, float r) {
    b.Fill([=](float x, float y) { return SdCircle(x, y, cx, cy + r * 0.06f, r * 0.96f); }, Hex(0xB86E00));  // the edge below
    b.Fill([=](float x, float y) { return SdCircle(x, y, cx, cy, r * 0.94f); }, Hex(0xE89A0C));
    b.Fill([=](float x, float y) { return SdCircle(x, y, cx, cy, r * 0.78f); },
           [=](float, float y) { return Mix(Hex(0xFFE066), Hex(0xFFC21A), (y - (cy - r)) / (2 * r)); });
    b.Fill([=](float x, float y) { return std::fabs(SdCircle(x, y, cx, cy, r * 0.66f)) - r * 0.035f; }, Hex(0xF0A30A, 0.9f));
    auto star = StarPoints(cx, cy + r * 0.02f, r * 0.44f, r * 0.2f, 5, 0);
    // Subtracting a constant grows the shape by that many pixels; it does not scale with r.
    b.Fill([star](float x, float y) { return SdPolygon(x, y, star) - 1.0f; }, Hex(0xE8900A));
    // Shine: a crescent along the upper left.
    b.Fill([=](float x, float y) {
        // The maximum with a negated distance cuts the second circle out of the face. Towards the
        // upper left that circle ends about 0.57 r from the centre, leaving a crescent out to 0.78
        // r; towards the lower right it ends beyond the face, so nothing remains.
        return std::max(SdCircle(x, y, cx, cy, r * 0.78f), -SdCircle(x, y, cx + r * 0.16f, cy + r * 0.16f, r * 0.8f));
    }, Hex(0xFFFFFF, 0.55f));
}

void DrawStar(Bitmap& b, float cx, float cy, float r) {
    // Both stars share a centre and nearly the same ratio of inner to outer radius, so the dark
    // rim follows the outline evenly.
    auto outer = StarPoints(cx, cy + r * 0.06f, r * 0.98f, r * 0.46f, 5, 0);
    auto inner = StarPoints(cx, cy + r * 0.06f, r * 0.8f, r * 0.37f, 5, 0);
    b.Fill([outer](float x, float y) { return SdPolygon(x, y, outer) - 2.0f; }, Hex(0xE08A00));
    b.Fill([inner](float x, float y) { return SdPolygon(x, y, inner) - 1.0f; },
           [=](float, float y) { return Mix(Hex(0xFFF07A), Hex(0xFFC400), (y - (cy - r)) / (2 * r)); });
}

void DrawHeart(Bitmap& b, float cx, float cy, float r) {
    // k scales the lobes and the triangle but not the lobe centres or the triangle's top edge. The
    // lobes meet at the centre line only while 0.33 * k is at least 0.3, which both values used
    // below satisfy.
    auto heart = [=](float x, float y, float k) {
        float lobe = r * 0.33f * k;
        float d1 = SdCircle(x, y, cx - r * 0.3f, cy - r * 0.22f, lobe);
        float d2 = SdCircle(x, y, cx + r * 0.3f, cy - r * 0.22f, lobe);
        std::vector<std::pair<float, float>> tri{{cx - r * 0.6f * k, cy - r * 0.08f}, {cx + r * 0.6f * k, cy - r * 0.08f},
                                                 {cx, cy + r * 0.72f * k}};
        return std::min({d1, d2, SdPolygon(x, y, tri) - r * 0.06f});
    };
    b.Fill([=](float x, float y) { return heart(x, y, 1.25f); }, Hex(0xB0182C));
    b.Fill([=](float x, float y) { return heart(x, y, 1.05f); }, Hex(0xFF3B53));
    b.Fill([=](float x, float y) { return SdCircle(x, y, cx - r * 0.34f, cy - r * 0.3f, r * 0.12f); }, Hex(0xFFFFFF, 0.6f));
}

void DrawLock(Bitmap& b, float cx, float cy, float r) {
    b.Fill([=](float x, float y) {
        // A ring cut by a half plane: only the part above cy - r * 0.05 is kept, as the arch of
        // the shackle.
        float ring = std::fabs(SdCircle(x, y, cx, cy - r * 0.2f, r * 0.4f)) - r * 0.11f;
        return std::max(ring, y - (cy - r * 0.05f));
    }, Hex(0x8A94A6));
    // The legs are as thick as the ring (0.22 r) and sit at its radius, so they continue the arch.
    // Their lower ends are hidden by the body, whose top is at cy - r * 0.14, so the body must be
    // filled after them.
    b.Fill([=](float x, float y) { return SdSegment(x, y, cx - r * 0.4f, cy - r * 0.2f, cx - r * 0.4f, cy + r * 0.1f, r * 0.22f); }, Hex(0x8A94A6));
    b.Fill([=](float x, float y) { return SdSegment(x, y, cx + r * 0.4f, cy - r * 0.2f, cx + r * 0.4f, cy + r * 0.1f, r * 0.22f); }, Hex(0x8A94A6));
    b.Fill([=](float x, float y) { return SdRoundBox(x, y, cx, cy + r * 0.38f, r * 0.68f, r * 0.52f, r * 0.16f); },
           [=](float, float y) { return Mix(Hex(0xFFCB3D), Hex(0xF29A00), (y - cy) / r); });
    b.Fill([=](float x, float y) {
        return std::min(SdCircle(x, y, cx, cy + r * 0.3f, r * 0.13f), SdSegment(x, y, cx, cy + r * 0.3f, cx, cy + r * 0.55f, r * 0.11f));
    }, Hex(0x7A4A00));
}

void DrawGem(Bitmap& b, float cx, float cy, float r) {
    std::vector<std::pair<float, float>> outer{{cx - r * 0.85f, cy - r * 0.3f}, {cx - r * 0.45f, cy - r * 0.75f},
                                               {cx + r * 0.45f, cy - r * 0.75f}, {cx + r * 0.85f, cy - r * 0.3f},
                                               {cx, cy + r * 0.85f}};
    // The base colour also serves as the line between the facets: the upper one ends at cy - r *
    // 0.3 and the lower starts at cy - r * 0.22, leaving a strip of 0.08 r uncovered.
    b.Fill([outer](float x, float y) { return SdPolygon(x, y, outer) - 1.5f; }, Hex(0x1B8FB8));
    std::vector<std::pair<float, float>> top{{cx - r * 0.68f, cy - r * 0.3f}, {cx - r * 0.38f, cy - r * 0.64f},
                                             {cx + r * 0.38f, cy - r * 0.64f}, {cx + r * 0.68f, cy - r * 0.3f}};
    std::vector<std::pair<float, float>> low{{cx - r * 0.68f, cy - r * 0.22f}, {cx + r * 0.68f, cy - r * 0.22f}, {cx, cy + r * 0.68f}};
    b.Fill([top](float x, float y) { return SdPolygon(x, y, top); }, Hex(0x8EEBFF));
    b.Fill([low](float x, float y) { return SdPolygon(x, y, low); }, Hex(0x3CC6F0));
}

Bitmap Single(void (*draw)(Bitmap&, float, float, float), int size) {
    Bitmap b(size, size);
    float h = static_cast<float>(size) * 0.5f;
    // The factor keeps a margin for parts that pass r. At 128 pixels r is 60.16, so the coin's
    // edge reaches 61.4 of the 64 available.
    draw(b, h, h, h * 0.94f);
    return b;
}

}  // namespace

std::vector<Icon> MakeIcons() {
    std::vector<Icon> icons;
    icons.push_back({"RoundedPanel", RoundedPanel(), {36, 36, 36, 36}});
    // The bottom border is larger because the face ends above the lip, which moves its lower
    // corners up. The highlight ends at y = 24, inside the top border of 36.
    icons.push_back({"RoundedButton", RoundedButton(), {36, 40, 36, 36}});
    icons.push_back({"Circle", Circle(), {0, 0, 0, 0}});
    icons.push_back({"Ring", Ring(), {0, 0, 0, 0}});
    // The band's corners end 37 pixels in (7 to the outline plus radius 30), so a border of 40
    // keeps them out of the stretched parts.
    icons.push_back({"FocusRing", FocusRing(), {40, 40, 40, 40}});
    icons.push_back({"Check", Check(128), {0, 0, 0, 0}});
    icons.push_back({"Coin", Single(DrawCoin, 128), {0, 0, 0, 0}});
    icons.push_back({"Star", Single(DrawStar, 128), {0, 0, 0, 0}});
    icons.push_back({"Heart", Single(DrawHeart, 128), {0, 0, 0, 0}});
    icons.push_back({"Lock", Single(DrawLock, 128), {0, 0, 0, 0}});
    icons.push_back({"Gem", Single(DrawGem, 128), {0, 0, 0, 0}});

    // The text renderer's inline sprites: 0 star, 1 heart, 2 coin, 3 lock, 4 gem.
    const int cell = 128;
    Bitmap sheet(cell * 5, cell);
    // The position in this array is the sprite index, so it must keep the numbering above; the
    // coin at index 2 lands at x = 256.
    void (*cells[])(Bitmap&, float, float, float) = {DrawStar, DrawHeart, DrawCoin, DrawLock, DrawGem};
    for (int i = 0; i < 5; ++i) sheet.Paste(Single(cells[i], cell), i * cell, 0);
    icons.push_back({"TextSprites", std::move(sheet), {0, 0, 0, 0}});
    return icons;
}

}  // namespace icongen
