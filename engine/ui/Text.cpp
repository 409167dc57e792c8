/*
 * Lays out a label's marked-up text and turns it into textured quads. Layout parses and places the
 * text and caches the result under a key of its inputs, so drawing an unchanged label does no
 * layout work. Populate takes the placed glyphs, brings them into the font atlas, then emits quads
 * for glyphs and inline sprites.
 */
#include "engine/ui/Text.h"

#include "engine/core/Log.h"

namespace eng {

Font* Text::ResolvedFont() const {
    if (font) return font.get();
    // The fallback is looked up once and kept alive by this static, so the raw pointer handed out
    // stays valid.
    static std::shared_ptr<Font> fallback = Font::Default();
    return fallback.get();
}

// Holds the values Layout depends on; an input added there must be added here too, or the label
// keeps a stale layout. Outline and sprite sheet are absent because Populate reads them when
// drawing.
Text::Key Text::MakeKey() const {
    Key k;
    k.text = text;
    k.font = ResolvedFont();
    k.fontSize = fontSize;
    k.lineSpacing = lineSpacing;
    k.minSize = fontSizeMin;
    k.maxSize = fontSizeMax;
    if (RectTransform* rt = rectTransform()) {
        UiRect r = rt->rect();
        k.width = r.width;
        k.height = r.height;
    }
    k.alignment = alignment;
    k.wrap = wrap;
    k.rich = richText;
    k.autoSize = enableAutoSizing;
    // Colour does not move glyphs, but the layout gets it and Populate reads each glyph's colour
    // from the result.
    k.color = color;
    return k;
}

const TextLayoutResult& Text::Layout() {
    Key k = MakeKey();
    if (haveLayout_ && k == key_) return layout_;
    key_ = k;
    haveLayout_ = true;
    TextLayoutSettings s;
    s.font = ResolvedFont();
    s.fontSize = fontSize;
    s.color = color;
    s.alignment = alignment;
    s.wrap = wrap;
    s.lineSpacing = lineSpacing;
    if (RectTransform* rt = rectTransform()) s.rect = rt->rect();
    std::vector<RichRun> runs = RichText::Parse(text, richText);
    if (enableAutoSizing && s.font) {
        // Largest size in [min, max] whose layout fits the rectangle: the fit is monotonic in
        // the size, so bisection finds it in a few layouts.
        auto fits = [&](float size) {
            TextLayoutSettings t = s;
            t.fontSize = size;
            TextLayoutResult r = LayoutText(runs, t);
            // The 0.01 absorbs rounding. Width counts only without wrapping, since wrapped lines
            // are broken to fit and overflow shows as height.
            return r.height <= s.rect.height + 0.01f && (wrap || r.width <= s.rect.width + 0.01f);
        };
        float lo = fontSizeMin, hi = std::max(fontSizeMin, fontSizeMax);
        // Trying the largest size first spares the search for text that has room.
        if (fits(hi)) {
            lo = hi;
        } else {
            // lo moves up only to sizes that fit, so a text too large even at the minimum ends at
            // the minimum and overflows. A range of 10 to 40 needs 7 halvings to get under 0.25.
            for (int i = 0; i < 12 && hi - lo > 0.25f; ++i) {
                float mid = (lo + hi) * 0.5f;
                (fits(mid) ? lo : hi) = mid;
            }
        }
        s.fontSize = lo;
    }
    effectiveSize_ = s.fontSize;
    layout_ = LayoutText(runs, s);
    return layout_;
}

float Text::EffectiveFontSize() {
    // Runs first because the layout is what sets effectiveSize_.
    Layout();
    return effectiveSize_;
}

// Measures at the nominal font size without wrapping, apart from the cache, so neither the current
// rectangle nor auto-sizing affects the answer.
float Text::PreferredWidth() {
    TextLayoutSettings s;
    s.font = ResolvedFont();
    s.fontSize = fontSize;
    s.wrap = false;
    s.lineSpacing = lineSpacing;
    return LayoutText(RichText::Parse(text, richText), s).width;
}

float Text::PreferredHeight() { return Layout().height; }

void Text::Populate(UiDrawContext& ctx, Vector2 offset, const Color* overrideColor) {
    Font* f = ResolvedFont();
    if (!f) return;
    const TextLayoutResult& lay = Layout();
    if (lay.glyphs.empty()) return;
    Color base = FinalColor(ctx, overrideColor);
    float alphaFactor = fadeAlpha() * ctx.alpha;
    Color tint = stateTint();

    // Render every glyph first: the atlas may grow, and texture coordinates depend on its size.
    for (const PlacedGlyph& g : lay.glyphs)
        if (g.sprite < 0) f->Glyph(g.codepoint);
    const std::shared_ptr<UiTexture>& atlas = f->atlas();
    float aw = static_cast<float>(atlas->width), ah = static_cast<float>(atlas->height);

    std::shared_ptr<SpriteSheet> sheet = spriteSheet ? spriteSheet : SpriteSheet::Default();
    UiDrawState glyphState;
    glyphState.texture = atlas;
    glyphState.mode = UiDrawMode::DistanceField;
    glyphState.clipped = ctx.clipped;
    glyphState.clip = ctx.clip;
    Color oc = outlineColor;
    // The outline fades with the text: a label alpha of 0.5 under a context alpha of 0.5 leaves a
    // quarter of the outline's own alpha, before any fade.
    oc.a *= alphaFactor * color.a;
    // A shadow pass draws the outlined shape in the shadow colour.
    glyphState.outlineColor = overrideColor ? base : oc;
    glyphState.outlineWidth = outlineWidth;

    for (const PlacedGlyph& g : lay.glyphs) {
        Color c;
        // An override paints all glyphs in one colour, ignoring colour tags and the state tint.
        if (overrideColor) {
            c = base;
        } else {
            c = g.color * tint;
            c.a *= alphaFactor;
        }
        if (g.sprite >= 0) {
            std::shared_ptr<Sprite> sp = sheet ? sheet->At(g.sprite) : nullptr;
            if (!sp) {
                // Logged once per label, since this runs on each draw; the sprite is skipped and
                // the rest of the text still appears.
                if (!reportedSprite_) {
                    reportedSprite_ = true;
                    Log::Errorf("Text sprite {} not found in sprite sheet \"{}\" (text \"{}\")", g.sprite,
                                sheet ? sheet->path : std::string(SpriteSheet::kDefaultPath), text);
                }
                continue;
            }
            UiDrawState ss;
            ss.texture = sp->texture;
            ss.clipped = ctx.clipped;
            ss.clip = ctx.clip;
            // Sprites and glyphs use different textures, so each quad sets its own state and the
            // two can alternate within a line.
            ctx.list->SetState(ss);
            // Inline sprites keep their own colours; only the label's alpha applies.
            Color sc = overrideColor ? c : Color(tint.r, tint.g, tint.b, c.a * (g.color.a));
            UiRect b = g.box;
            b.x += offset.x;
            b.y += offset.y;
            UiRect t = sp->uv();
            ctx.list->AddQuad(MakeVertex(ctx, {b.x, b.y}, {t.x, t.y}, sc), MakeVertex(ctx, {b.x, b.yMax()}, {t.x, t.y + t.height}, sc),
                              MakeVertex(ctx, {b.xMax(), b.yMax()}, {t.x + t.width, t.y + t.height}, sc),
                              MakeVertex(ctx, {b.xMax(), b.y}, {t.x + t.width, t.y}, sc));
            continue;
        }
        const FontGlyph& fg = f->Glyph(g.codepoint);
        // A glyph with no shape has nothing to draw; its advance is already in the pen positions.
        if (fg.empty) continue;
        ctx.list->SetState(glyphState);
        // Converts atlas measures to label units: a run at twice the atlas em size gives 2.
        float k = g.size / Font::kAtlasEm;
        float x0 = g.pen.x + g.xOffset + fg.left * k + offset.x;
        float y1 = g.pen.y + fg.top * k + offset.y;
        float x1 = x0 + fg.atlasRect.width * k;
        float y0 = y1 - fg.atlasRect.height * k;
        float u0 = fg.atlasRect.x / aw, u1 = (fg.atlasRect.x + fg.atlasRect.width) / aw;
        // Atlas rows count from the top, so v0 goes with the upper edge y1 and v1 with y0.
        float v0 = fg.atlasRect.y / ah, v1 = (fg.atlasRect.y + fg.atlasRect.height) / ah;
        ctx.list->AddQuad(MakeVertex(ctx, {x0, y0}, {u0, v1}, c), MakeVertex(ctx, {x0, y1}, {u0, v0}, c),
                          MakeVertex(ctx, {x1, y1}, {u1, v0}, c), MakeVertex(ctx, {x1, y0}, {u1, v1}, c));
    }
}

}  // namespace eng
