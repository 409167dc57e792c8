/*
 * Inverts the map from an element's plane to the screen and combines colour, tint and fades into
 * vertex colours.
 */
#include "engine/ui/Graphic.h"

#include <cmath>

namespace eng {

bool Affine2::Invert(Affine2& out) const {
    float det = Determinant();
    if (std::fabs(det) < 1e-6f) return false;
    float inv = 1.0f / det;
    // out must be a different object, because a is read again after out.a is written.
    out.a = d * inv;
    out.b = -b * inv;
    out.c = -c * inv;
    out.d = a * inv;
    out.tx = -(out.a * tx + out.b * ty);
    out.ty = -(out.c * tx + out.d * ty);
    return true;
}

Color Graphic::FinalColor(const UiDrawContext& ctx, const Color* overrideColor) const {
    Color c = overrideColor ? *overrideColor : color * stateTint_;
    c.a *= fadeAlpha_ * ctx.alpha;
    // The override replaces the tinted colour, but the graphic's own alpha still counts, so a
    // shadow fades with it.
    if (overrideColor) c.a *= color.a * stateTint_.a;
    return c;
}

UiVertex Graphic::MakeVertex(const UiDrawContext& ctx, Vector2 p, Vector2 uv, Color c) {
    UiVertex v;
    Vector2 s = ctx.toScreen.Apply(p);
    v.x = s.x;
    v.y = s.y;
    v.u = uv.x;
    v.v = uv.y;
    SetVertexColor(v, c);
    return v;
}

}  // namespace eng
