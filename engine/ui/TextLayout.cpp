/*
 * Turns styled runs into placed glyphs by way of one flat list of measured items. Line breaking
 * cuts that list into index ranges, a metrics pass sizes each range, and placement walks the
 * ranges from the top down, with y growing upward. Breaking, measuring and placing share one
 * kerning helper, so the pen positions agree with the widths used for wrapping and alignment.
 */
#include "engine/ui/TextLayout.h"

#include <algorithm>

namespace eng {

namespace {

struct Item {
    uint32_t cp = 0;
    int sprite = -1;
    float size = 0;
    float advance = 0;
    float xOffset = 0;
    bool fixed = false;  ///< fixed advance: no kerning
    Color color;
};

// The ideographic space U+3000 counts as a break point too; a no-break space does not, so it is
// placed like a letter.
bool IsSpace(uint32_t cp) { return cp == ' ' || cp == '\t' || cp == 0x3000; }

}  // namespace

TextLayoutResult LayoutText(const std::vector<RichRun>& runs, const TextLayoutSettings& s) {
    TextLayoutResult out;
    Font* font = s.font;
    if (!font) return out;

    std::vector<Item> items;
    for (const RichRun& run : runs) {
        float size = run.ResolveSize(s.fontSize);
        Color color = run.color ? *run.color : s.color;
        if (run.sprite >= 0) {
            Item it;
            it.sprite = run.sprite;
            it.size = size;
            // The extra 0.08 leaves 0.04 em clear on each side of the box built below: at size 36
            // the pen moves 42.48 and the 39.6 wide box starts 1.44 in.
            it.advance = size * (kInlineSpriteScale + 0.08f);
            it.color = Color::White();
            items.push_back(it);
            continue;
        }
        float fixed = run.mspace > 0 ? (run.mspaceEm ? run.mspace * size : run.mspace) : 0.0f;
        for (uint32_t cp : RichText::DecodeUtf8(run.text)) {
            Item it;
            it.cp = cp;
            it.size = size;
            it.color = color;
            if (cp == '\n') {
                items.push_back(it);
                continue;
            }
            float adv = font->Advance(cp == '\t' ? ' ' : cp, size) * (cp == '\t' ? 4.0f : 1.0f);
            if (fixed > 0) {
                it.fixed = true;
                // Centres the character in its cell: an advance of 14 in a cell of 20 shifts it by
                // 3, and one wider than the cell gets a negative shift.
                it.xOffset = (fixed - adv) * 0.5f;
                adv = fixed;
            }
            it.advance = adv;
            items.push_back(it);
        }
    }

    // Greedy line breaking: a line ends at a newline, or before the word that would cross the
    // right edge; a single word wider than the line is cut where it crosses.
    struct Line {
        // Half-open range of item indices; the newline that ends a line belongs to no range.
        size_t begin, end;
    };
    std::vector<Line> lines;
    const float maxWidth = s.wrap ? s.rect.width : 1e30f;
    auto kern = [&](size_t i) -> float {
        if (i == 0) return 0.0f;
        const Item& a = items[i - 1];
        const Item& b = items[i];
        // A pair is kerned only when both are plain characters of one size, since the font takes a
        // single size per pair.
        if (a.fixed || b.fixed || a.sprite >= 0 || b.sprite >= 0 || a.cp == '\n' || a.size != b.size) return 0.0f;
        return font->Kerning(a.cp, b.cp, b.size);
    };
    size_t lineStart = 0, lastBreak = 0;
    bool hasBreak = false;
    float x = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const Item& it = items[i];
        if (it.cp == '\n' && it.sprite < 0) {
            lines.push_back({lineStart, i});
            lineStart = i + 1;
            hasBreak = false;
            x = 0;
            continue;
        }
        float adv = it.advance + (i > lineStart ? kern(i) : 0.0f);
        bool space = it.sprite < 0 && IsSpace(it.cp);
        // Spaces may hang over the edge without breaking. Requiring i > lineStart keeps at least
        // one item on each wrapped line, however narrow the rectangle, and the 0.01 absorbs
        // rounding when the text fits exactly.
        if (!space && i > lineStart && x + adv > maxWidth + 0.01f) {
            size_t cut = hasBreak ? lastBreak : i;
            lines.push_back({lineStart, cut});
            lineStart = cut;
            hasBreak = false;
            x = 0;
            // The start of the current word moves down with the cut, so its width is measured
            // again. With advances of 10 and a width of 50, "ab cdef" overflows at e, cuts after
            // the space, and restarts with x = 20 for "cd".
            for (size_t k = lineStart; k < i; ++k) x += items[k].advance + (k > lineStart ? kern(k) : 0.0f);
            adv = it.advance + (i > lineStart ? kern(i) : 0.0f);
        }
        x += adv;
        if (space) {
            lastBreak = i + 1;
            hasBreak = true;
        }
    }
    // Added even when there are no items, so metrics.front() and back() below have an element;
    // text ending in a newline gets an empty last line.
    lines.push_back({lineStart, items.size()});

    // Line metrics from the largest size on each line (an empty line uses the label's size).
    struct Metrics {
        float ascent, descent, height, width;
    };
    std::vector<Metrics> metrics;
    for (const Line& l : lines) {
        float maxSize = 0;
        float width = 0, trailing = 0;
        for (size_t k = l.begin; k < l.end; ++k) {
            maxSize = std::max(maxSize, items[k].size);
            float adv = items[k].advance + (k > l.begin ? kern(k) : 0.0f);
            width += adv;
            bool space = items[k].sprite < 0 && IsSpace(items[k].cp);
            // Spaces at the end are subtracted from the width, so they do not push centred or
            // right-aligned text sideways; any other item resets the count.
            trailing = space ? trailing + adv : 0.0f;
        }
        if (maxSize <= 0) maxSize = s.fontSize;
        metrics.push_back({font->Ascent(maxSize), font->Descent(maxSize), font->LineHeight(maxSize) * s.lineSpacing,
                           width - trailing});
    }

    // The first line contributes no line height, only its ascent: with ascent 30, descent 8 and
    // height 40, three lines total 30 + 8 + 80 = 118.
    float total = metrics.front().ascent + metrics.back().descent;
    for (size_t k = 1; k < metrics.size(); ++k) total += metrics[k].height;
    float widest = 0;
    for (const Metrics& m : metrics) widest = std::max(widest, m.width);

    // The anchor values form a grid of three columns: MiddleRight is 5, giving column 2 and row 1.
    int col = static_cast<int>(s.alignment) % 3;
    int row = static_cast<int>(s.alignment) / 3;
    float top = row == 0 ? s.rect.yMax() : row == 1 ? s.rect.center().y + total * 0.5f : s.rect.yMin() + total;

    float baseline = top - metrics.front().ascent;
    for (size_t li = 0; li < lines.size(); ++li) {
        // Steps down by the height of the line being entered, matching the sum in total when lines
        // differ in size.
        if (li > 0) baseline -= metrics[li].height;
        const Line& l = lines[li];
        float w = metrics[li].width;
        float penX = col == 0 ? s.rect.xMin() : col == 1 ? s.rect.center().x - w * 0.5f : s.rect.xMax() - w;
        out.lineOrigins.push_back({penX, baseline});
        for (size_t k = l.begin; k < l.end; ++k) {
            const Item& it = items[k];
            if (k > l.begin) penX += kern(k);
            if (it.sprite >= 0) {
                PlacedGlyph g;
                g.sprite = it.sprite;
                g.pen = {penX, baseline};
                g.size = it.size;
                float h = it.size * kInlineSpriteScale;
                g.box = {penX + it.size * 0.04f, baseline - it.size * kInlineSpriteDrop, h, h};
                g.color = it.color;
                g.line = static_cast<int>(li);
                out.glyphs.push_back(g);
            } else if (!IsSpace(it.cp)) {
                PlacedGlyph g;
                g.codepoint = it.cp;
                g.pen = {penX, baseline};
                g.size = it.size;
                g.xOffset = it.xOffset;
                g.color = it.color;
                g.line = static_cast<int>(li);
                out.glyphs.push_back(g);
            }
            // Spaces yield no glyph but still move the pen.
            penX += it.advance;
        }
    }
    out.lineCount = static_cast<int>(lines.size());
    out.width = widest;
    out.height = total;
    return out;
}

}  // namespace eng
