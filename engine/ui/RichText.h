#pragma once
/// Inline markup of text labels, parsed into styled runs:
///
///   <size=80%> ... </size>       size relative to the label's font size (100% is the label's)
///   <size=40> ... </size>        absolute size in canvas units
///   <color=#ffff00ff> </color>   colour as #rgb, #rrggbb or #rrggbbaa, or a name (red, green,
///                                blue, yellow, white, black, orange, purple)
///   <mspace=0.7em> </mspace>     every character advances by the same amount (em or units)
///   <sprite index=2>, <sprite=2> an inline sprite of the label's sprite sheet
///
/// Size, colour and spacing tags nest; a closing tag returns to the enclosing value, and one
/// with nothing to close is dropped. Anything that is not a well-formed known tag (an unknown
/// name, a bad value, a '<' without '>') is shown as plain text, exactly as written.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"

namespace eng {

/// A stretch of text (or one inline sprite) in one style.
struct RichRun {
    std::string text;                 ///< UTF-8; empty for a sprite run
    int sprite = -1;                  ///< sprite index for an inline sprite, else -1
    float sizePercent = 100.0f;       ///< relative size, used when sizeUnits is 0
    float sizeUnits = 0.0f;           ///< absolute size in canvas units, 0 for none
    std::optional<Color> color;       ///< none: the label's colour
    float mspace = 0.0f;              ///< fixed advance, 0 for none
    bool mspaceEm = false;            ///< mspace is in em of the current size (else canvas units)

    /// Font size of this run for a label whose size is `baseSize`.
    float ResolveSize(float baseSize) const { return sizeUnits > 0 ? sizeUnits : baseSize * sizePercent / 100.0f; }
    bool SameStyle(const RichRun& o) const {
        return sprite < 0 && o.sprite < 0 && sizePercent == o.sizePercent && sizeUnits == o.sizeUnits &&
               color == o.color && mspace == o.mspace && mspaceEm == o.mspaceEm;
    }
};

class RichText {
public:
    /// Runs of `text`; with `enabled` false the whole text is one plain run.
    static std::vector<RichRun> Parse(std::string_view text, bool enabled = true);
    /// The text without its markup (inline sprites dropped).
    static std::string StripTags(std::string_view text);
    /// Code points of UTF-8 text; a malformed byte reads as U+FFFD.
    static std::vector<uint32_t> DecodeUtf8(std::string_view text);
};

}  // namespace eng
