/*
 * Turns a sprite, or a plain white texture, into triangles inside the element's rectangle.
 * Populate settles the rectangle, colour and draw state first, and returns early when nothing
 * would be visible. A radial fill then emits a fan of triangles around the centre and is done. The
 * other modes build a list of quads, one or up to nine when sliced, cut that list to the filled
 * part if needed, and emit what is left.
 */
#include "engine/ui/Image.h"

#include <cmath>
#include <vector>

namespace eng {

namespace {

struct Quad {
    UiRect pos;  ///< element space
    UiRect uv;   ///< linear map: uv.x + f * uv.width for a fraction f across pos
};

// Keeps the part of a quad inside `c`, with texture coordinates cut in proportion.
bool ClipQuad(Quad& q, const UiRect& c) {
    // Position and texture are cut by the same fractions: a quad over x 0..10 clipped to 0..4
    // gives fx0 = 0 and fx1 = 0.4, so it keeps the first 40% of its uv width. A quad wholly
    // outside is left unchanged and reported as false.
    UiRect p = UiRect::Intersect(q.pos, c);
    if (p.IsEmpty()) return false;
    float fx0 = q.pos.width != 0 ? (p.x - q.pos.x) / q.pos.width : 0;
    float fx1 = q.pos.width != 0 ? (p.xMax() - q.pos.x) / q.pos.width : 1;
    float fy0 = q.pos.height != 0 ? (p.y - q.pos.y) / q.pos.height : 0;
    float fy1 = q.pos.height != 0 ? (p.yMax() - q.pos.y) / q.pos.height : 1;
    q.uv = {q.uv.x + fx0 * q.uv.width, q.uv.y + fy0 * q.uv.height, (fx1 - fx0) * q.uv.width, (fy1 - fy0) * q.uv.height};
    q.pos = p;
    return true;
}

// Shrinks one side and centres the result. A square sprite in a 200 x 100 rectangle gives w = 100,
// moved in by 50. Sizes of zero or less return the rectangle as it is.
UiRect FitAspect(const UiRect& r, Vector2 spriteSize) {
    if (spriteSize.x <= 0 || spriteSize.y <= 0 || r.width <= 0 || r.height <= 0) return r;
    float aspect = spriteSize.x / spriteSize.y;
    if (r.width / r.height > aspect) {
        float w = r.height * aspect;
        return {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
    }
    float h = r.width / aspect;
    return {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
}

// Point on the boundary of the square [-1, 1]^2 in direction `deg` (an L-infinity circle), so
// that straight steps between consecutive multiples of 45 degrees stay on one edge.
Vector2 SquarePoint(float deg) {
    float rad = deg * Mathf::Deg2Rad;
    float cx = std::cos(rad), sy = std::sin(rad);
    // The larger of the two is at least about 0.7 for a unit vector, so the division is safe from
    // zero. 45 degrees gives (1, 1), a corner.
    float m = std::max(std::fabs(cx), std::fabs(sy));
    return {cx / m, sy / m};
}

}  // namespace

void Image::Populate(UiDrawContext& ctx, Vector2 offset, const Color* overrideColor) {
    RectTransform* rt = rectTransform();
    if (!rt) return;
    UiRect r = rt->rect();
    r.x += offset.x;
    r.y += offset.y;
    if (r.IsEmpty()) return;
    Color c = FinalColor(ctx, overrideColor);
    if (c.a <= 0.0f) return;

    Sprite* s = sprite.get();
    UiDrawState state;
    state.texture = s && s->texture ? s->texture : UiTexture::White();
    state.clipped = ctx.clipped;
    state.clip = ctx.clip;
    ctx.list->SetState(state);
    // Without a sprite v runs downwards, from 1 at the bottom edge to 0 at the top; the negative
    // height works because uv is only interpolated.
    UiRect uv = s ? s->uv() : UiRect{0, 1, 1, -1};

    if (preserveAspect && s && type != ImageType::Sliced && s->border.IsZero()) r = FitAspect(r, s->size());

    if (type == ImageType::Filled && fillMethod == FillMethod::Radial360) {
        float amount = Mathf::Clamp01(fillAmount);
        if (amount <= 0.0f) return;
        // Degrees run counter-clockwise from the right, so bottom is -90, right 0, top 90 and left
        // 180.
        float start = fillOrigin == 1 ? 0.0f : fillOrigin == 2 ? 90.0f : fillOrigin == 3 ? 180.0f : -90.0f;
        float dir = fillClockwise ? -1.0f : 1.0f;
        float sweep = amount * 360.0f;
        std::vector<float> angles{start};
        // Every 45-degree step between start and end, so that the fan follows the corners.
        float first = std::floor(start / 45.0f) * 45.0f;
        // The range of k covers a full turn both ways, and t, the distance travelled from start,
        // picks the steps strictly inside the sweep. A clockwise quarter from the bottom has start
        // -90 and sweep 90, keeps -135 and ends at -180, which makes two triangles.
        for (int k = -8; k <= 16; ++k) {
            float a = first + 45.0f * static_cast<float>(k);
            float t = (a - start) * dir;
            if (t > 1e-3f && t < sweep - 1e-3f) angles.push_back(a);
        }
        // Clockwise steps were collected in the reverse of travel order, and the fan joins
        // neighbours in the list, so they are sorted by distance from start.
        std::sort(angles.begin() + 1, angles.end(), [&](float x, float y) { return (x - start) * dir < (y - start) * dir; });
        angles.push_back(start + dir * sweep);
        Vector2 center = r.center();
        // The unit square is stretched to the rectangle, so diagonal steps land on its corners
        // even when it is not square.
        auto local = [&](Vector2 n) { return Vector2{center.x + n.x * r.width * 0.5f, center.y + n.y * r.height * 0.5f}; };
        auto uvAt = [&](Vector2 n) { return Vector2{uv.x + (n.x + 1) * 0.5f * uv.width, uv.y + (n.y + 1) * 0.5f * uv.height}; };
        UiVertex vc = MakeVertex(ctx, center, uvAt({0, 0}), c);
        for (size_t i = 0; i + 1 < angles.size(); ++i) {
            Vector2 n0 = SquarePoint(angles[i]), n1 = SquarePoint(angles[i + 1]);
            ctx.list->AddTriangle(vc, MakeVertex(ctx, local(n0), uvAt(n0), c), MakeVertex(ctx, local(n1), uvAt(n1), c));
        }
        return;
    }

    std::vector<Quad> quads;
    // A filled bar with a bordered sprite fills the nine-sliced shape, so a rounded bar keeps
    // its rounded start instead of stretching the corners along its length.
    bool slice = s && !s->border.IsZero() && (type == ImageType::Sliced || type == ImageType::Filled);
    if (slice) {
        float ppu = pixelsPerUnitMultiplier > 0 ? pixelsPerUnitMultiplier : 1.0f;
        SpriteBorder b = s->border;
        float bl = b.left / ppu, br = b.right / ppu, bb = b.bottom / ppu, bt = b.top / ppu;
        // Borders wider than the rectangle shrink together, as rounded corners must.
        if (bl + br > r.width && bl + br > 0) {
            // Borders of 30 and 30 in a width of 40 give k = 2/3, so each becomes 20 and the
            // middle column has no width left.
            float k = r.width / (bl + br);
            bl *= k;
            br *= k;
        }
        if (bb + bt > r.height && bb + bt > 0) {
            float k = r.height / (bb + bt);
            bb *= k;
            bt *= k;
        }
        Vector2 ss = s->size();
        float xs[4] = {r.x, r.x + bl, r.xMax() - br, r.xMax()};
        float ys[4] = {r.y, r.y + bb, r.yMax() - bt, r.yMax()};
        // Texture cuts use the sprite's own border sizes, not the scaled ones, so a shrunken
        // corner still shows its whole piece of texture.
        float us[4] = {uv.x, uv.x + b.left / ss.x * uv.width, uv.x + (1 - b.right / ss.x) * uv.width, uv.x + uv.width};
        float vs[4] = {uv.y, uv.y + b.bottom / ss.y * uv.height, uv.y + (1 - b.top / ss.y) * uv.height, uv.y + uv.height};
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                UiRect p = UiRect::MinMax(xs[i], ys[j], xs[i + 1], ys[j + 1]);
                if (p.IsEmpty()) continue;
                quads.push_back({p, {us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]}});
            }
    } else {
        quads.push_back({r, uv});
    }

    if (type == ImageType::Filled) {
        float f = Mathf::Clamp01(fillAmount);
        if (f <= 0.0f) return;
        // The fill is measured along the whole shape, not per slice: a width of 200 at 0.25 from
        // the right keeps the last 50 units and cuts whichever slices cross that edge.
        UiRect fill = r;
        if (fillMethod == FillMethod::Horizontal) {
            fill.width = r.width * f;
            if (fillOrigin == 1) fill.x = r.xMax() - fill.width;
        } else {
            fill.height = r.height * f;
            if (fillOrigin == 1) fill.y = r.yMax() - fill.height;
        }
        std::vector<Quad> kept;
        for (Quad q : quads)
            if (ClipQuad(q, fill)) kept.push_back(q);
        quads.swap(kept);
    }

    for (const Quad& q : quads) {
        const UiRect& p = q.pos;
        const UiRect& t = q.uv;
        ctx.list->AddQuad(MakeVertex(ctx, {p.x, p.y}, {t.x, t.y}, c), MakeVertex(ctx, {p.x, p.yMax()}, {t.x, t.y + t.height}, c),
                          MakeVertex(ctx, {p.xMax(), p.yMax()}, {t.x + t.width, t.y + t.height}, c),
                          MakeVertex(ctx, {p.xMax(), p.y}, {t.x + t.width, t.y}, c));
    }
}

}  // namespace eng
