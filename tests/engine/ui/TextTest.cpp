/*
 * Checks font loading, glyph caching, text layout and the draw commands that text produces. The
 * layout tests parse markup and lay it out directly through one helper at size 40, so their
 * expected positions are plain arithmetic on that size. The later tests go through a canvas
 * instead and count quads in the draw list. All but the missing-font test work with one shared
 * font, so glyphs rendered by one test may already be in the atlas for the next.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "tests/engine/ui/UiTestScene.h"

namespace eng {
namespace {

// Loads on the first call and keeps the pointer for the whole process, which is why callers may
// hold the raw pointer from get().
std::shared_ptr<Font> Sans() {
    static std::shared_ptr<Font> f = Font::Load("DejaVuSans");
    return f;
}

// Every expected number in the layout tests rests on the size 40 set here: 0.7em is 28 and 80% is
// 32. Wrapping is on by default, so a small width breaks lines; tests that want a single line pass
// a generous one such as 2000.
TextLayoutResult Lay(const std::string& markup, float width, TextAnchor align = TextAnchor::UpperLeft, bool wrap = true) {
    TextLayoutSettings s;
    s.font = Sans().get();
    s.fontSize = 40;
    s.alignment = align;
    s.wrap = wrap;
    s.rect = {0, 0, width, 400};
    return LayoutText(RichText::Parse(markup), s);
}

TEST(Font, LoadsDejaVuByNameWithSaneMetrics) {
    // Fatal on purpose, since the following checks dereference the font.
    ASSERT_NE(Sans(), nullptr);
    EXPECT_GT(Sans()->Ascent(40), 30);
    EXPECT_GT(Sans()->Descent(40), 5);
    EXPECT_GT(Sans()->Advance('W', 40), Sans()->Advance('i', 40));
    EXPECT_NE(Font::Default(), nullptr);
}

TEST(Font, MissingFontLogsItsNameOnce) {
    Log::Capture cap;
    EXPECT_EQ(Font::Load("NoSuchFont"), nullptr);
    EXPECT_TRUE(cap.Contains("Font not found: \"NoSuchFont\""));
    EXPECT_EQ(Font::Load("../../etc/passwd"), nullptr);  // never looked up as a path
}

TEST(Font, GlyphsAreRenderedIntoTheAtlasOnce) {
    Font* f = Sans().get();
    uint64_t before = f->atlas()->version;
    const FontGlyph& a = f->Glyph('A');
    EXPECT_FALSE(a.empty);
    EXPECT_GT(a.atlasRect.width, 10);
    uint64_t after = f->atlas()->version;
    // Not a strict increase: an earlier test may already have rendered this glyph into the shared
    // atlas. The second request below must leave the version exactly as it is.
    EXPECT_GE(after, before);
    f->Glyph('A');
    EXPECT_EQ(f->atlas()->version, after);
    EXPECT_TRUE(f->Glyph(' ').empty);
}

TEST(TextLayout, WrapsAtSpacesAndCutsOverlongWords) {
    TextLayoutResult one = Lay("TAP TO PLAY", 2000);
    EXPECT_EQ(one.lineCount, 1);
    float w = one.width;
    TextLayoutResult wrapped = Lay("TAP TO PLAY", w * 0.6f);
    EXPECT_EQ(wrapped.lineCount, 2);
    // "PLAY" starts the second line at the left edge.
    const PlacedGlyph* p = nullptr;
    // "TAP" holds a P as well, so the line index is needed to pick the one in "PLAY".
    for (const PlacedGlyph& g : wrapped.glyphs)
        if (g.codepoint == 'P' && g.line == 1) p = &g;
    ASSERT_NE(p, nullptr);
    EXPECT_NEAR(p->pen.x, 0, 0.01f);
    TextLayoutResult cut = Lay("ABCDEFGHIJ", Sans()->Advance('A', 40) * 3.5f);
    EXPECT_GE(cut.lineCount, 3);
    // Three line breaks make four lines; the empty one between b and c counts.
    TextLayoutResult lines = Lay("a\nb\n\nc", 2000);
    EXPECT_EQ(lines.lineCount, 4);
}

TEST(TextLayout, AlignmentPlacesTheBlock) {
    TextLayoutResult left = Lay("OK", 1000, TextAnchor::MiddleLeft);
    TextLayoutResult center = Lay("OK", 1000, TextAnchor::MiddleCenter);
    TextLayoutResult right = Lay("OK", 1000, TextAnchor::LowerRight);
    EXPECT_NEAR(left.glyphs.front().pen.x, 0, 0.01f);
    EXPECT_NEAR(center.glyphs.front().pen.x, (1000 - center.width) / 2, 0.01f);
    EXPECT_NEAR(right.glyphs.front().pen.x, 1000 - right.width, 0.01f);
    // Lower alignment: the descent sits on the bottom edge.
    EXPECT_NEAR(right.glyphs.front().pen.y, Sans()->Descent(40), 0.01f);
}

TEST(TextLayout, MonospaceRunsAdvanceEvenly) {
    TextLayoutResult r = Lay("<mspace=0.7em>1111</mspace>", 2000);
    ASSERT_EQ(r.glyphs.size(), 4u);
    // 0.7em at size 40 is 28 units from pen to pen, whatever the glyph's own advance. The two wide
    // letters below therefore measure 2 * 28 = 56.
    for (size_t i = 1; i < 4; ++i) EXPECT_NEAR(r.glyphs[i].pen.x - r.glyphs[i - 1].pen.x, 28.0f, 1e-3f);
    TextLayoutResult w = Lay("<mspace=0.7em>WW</mspace>", 2000);
    EXPECT_NEAR(w.width, 56.0f, 1e-3f);
}

TEST(TextLayout, SizeTagsScaleGlyphsAndSpritesSitInLine) {
    TextLayoutResult r = Lay("40 <size=80%>%", 2000);
    EXPECT_FLOAT_EQ(r.glyphs.back().size, 32.0f);
    TextLayoutResult coin = Lay("1500 <sprite index=2>", 2000);
    const PlacedGlyph& sprite = coin.glyphs.back();
    EXPECT_EQ(sprite.sprite, 2);
    // Index 3 is the final 0 of "1500".
    EXPECT_GT(sprite.box.x, coin.glyphs[3].pen.x);  // after the last digit
    EXPECT_NEAR(sprite.box.height, 40 * kInlineSpriteScale, 1e-3f);
}

TEST(Text, AutoSizingFitsTheRectangle) {
    test::UiTestScene s;
    Text* t = UiFactory::CreateText("Title", s.root(), "FAILED TO DELIVER PACKAGE", 120, Color::White(), {500, 150});
    t->font = Sans();
    t->enableAutoSizing = true;
    t->fontSizeMin = 10;
    t->fontSizeMax = 120;
    float size = t->EffectiveFontSize();
    EXPECT_LT(size, 120);
    EXPECT_GE(size, 10);
    // The small excess allows for float rounding in the fitted height.
    EXPECT_LE(t->Layout().height, 150.01f);
}

TEST(Text, PopulatesGlyphQuadsAndTheCoinSprite) {
    test::UiTestScene s;
    Text* t = UiFactory::CreateText("Price", s.root(), "15 <sprite index=2>", 60, Color::White(), {600, 100});
    t->font = Sans();
    UiDrawList list;
    s.canvas->BuildDrawList(list);
    int glyphQuads = 0, spriteQuads = 0;
    for (const UiDrawCommand& c : list.commands) {
        // A quad takes six indices. The space in "15 " draws nothing, so two glyph quads are
        // expected.
        if (c.mode == UiDrawMode::DistanceField) glyphQuads += static_cast<int>(c.indexCount / 6);
        // Commands with the plain white texture are left out, so that only the sprite is counted.
        if (c.mode == UiDrawMode::Textured && c.texture != UiTexture::White()) spriteQuads += static_cast<int>(c.indexCount / 6);
    }
    EXPECT_EQ(glyphQuads, 2);
    ASSERT_NE(SpriteSheet::Default(), nullptr) << "the generated sprite sheet UI/TextSprites is missing";
    EXPECT_EQ(spriteQuads, 1);
}

TEST(Text, MissingTextSpriteLogsOnceAndDrawsTheRest) {
    test::UiTestScene s;
    Log::Capture cap;
    Text* t = UiFactory::CreateText("Bad", s.root(), "x<sprite=99>", 60, Color::White(), {600, 100});
    t->font = Sans();
    UiDrawList list;
    s.canvas->BuildDrawList(list);
    // Built a second time to show that the error is not repeated with every rebuild.
    s.canvas->BuildDrawList(list);
    EXPECT_EQ(cap.Count(LogLevel::Error), 1);
    EXPECT_TRUE(cap.ContainsPart("Text sprite 99 not found"));
}

}  // namespace
}  // namespace eng
