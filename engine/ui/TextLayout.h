#pragma once
/// Places styled runs in a rectangle: line breaking at spaces (or inside a word too long for a
/// line), alignment, line spacing, fixed-advance runs and inline sprites. Works from font
/// metrics only, so it runs headless; glyph images are looked up when the text is drawn.
#include <memory>
#include <vector>

#include "engine/math/Color.h"
#include "engine/ui/Font.h"
#include "engine/ui/RichText.h"
#include "engine/ui/UiRect.h"

namespace eng {

/// Where a block of text sits in its rectangle.
enum class TextAnchor {
    UpperLeft = 0, UpperCenter = 1, UpperRight = 2,
    MiddleLeft = 3, MiddleCenter = 4, MiddleRight = 5,
    LowerLeft = 6, LowerCenter = 7, LowerRight = 8
};

struct TextLayoutSettings {
    Font* font = nullptr;
    float fontSize = 36.0f;       ///< canvas units per em
    Color color = Color::White();
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    float lineSpacing = 1.0f;     ///< multiple of the font's line height
    UiRect rect;                  ///< element space
};

/// One placed character or inline sprite.
struct PlacedGlyph {
    uint32_t codepoint = 0;  ///< 0 for a sprite
    int sprite = -1;
    Vector2 pen;             ///< baseline origin, element space
    float size = 0;          ///< font size of the glyph
    float xOffset = 0;       ///< extra shift inside a fixed-advance cell
    UiRect box;              ///< sprites: the drawn rectangle
    Color color;
    int line = 0;
};

struct TextLayoutResult {
    std::vector<PlacedGlyph> glyphs;  ///< spaces and line breaks left out
    int lineCount = 0;
    float width = 0;    ///< widest line
    float height = 0;   ///< top of the first line to the bottom of the last
    /// Pen start of each line (x) and its baseline (y), element space.
    std::vector<Vector2> lineOrigins;
};

/// Lays out `runs`; an empty result when there is no font.
TextLayoutResult LayoutText(const std::vector<RichRun>& runs, const TextLayoutSettings& settings);

/// Height of an inline sprite relative to the font size, and its drop below the baseline.
constexpr float kInlineSpriteScale = 1.1f;
constexpr float kInlineSpriteDrop = 0.18f;

}  // namespace eng
