#pragma once
/// A text label with the inline markup of RichText.h, drawn from the font's distance-field
/// atlas (crisp at any size, with an optional outline) and inline sprites from a sprite sheet.
#include <string>

#include "engine/data/Asset.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/TextLayout.h"

namespace eng {

class Text : public Graphic {
public:
    std::string text;
    AssetPtr<Font> font;                     ///< none: Font::Default() (DejaVuSans-Bold)
    float fontSize = 36.0f;                  ///< canvas units per em
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;                        ///< break lines at the rectangle's width
    bool richText = true;                    ///< interpret the markup
    float lineSpacing = 1.0f;                ///< multiple of the font's line height
    bool enableAutoSizing = false;           ///< shrink (or grow) to fit the rectangle
    float fontSizeMin = 12.0f;               ///< auto sizing lower bound, canvas units
    float fontSizeMax = 72.0f;               ///< auto sizing upper bound, canvas units
    float outlineWidth = 0.0f;               ///< 0..0.45 of the distance range (about 0.1 is a clear outline)
    Color outlineColor = Color::Black();
    AssetPtr<SpriteSheet> spriteSheet;       ///< none: SpriteSheet::Default() ("UI/TextSprites")

    void SetText(std::string t) { text = std::move(t); }
    const std::string& GetText() const { return text; }
    /// The layout for the current rectangle and fields (recomputed only when they change).
    const TextLayoutResult& Layout();
    /// The font size in effect (after auto sizing).
    float EffectiveFontSize();
    /// Width of the text on one line and height of the text wrapped at the current width.
    float PreferredWidth();
    float PreferredHeight();
    Font* ResolvedFont() const;

    void Populate(UiDrawContext& ctx, Vector2 offset, const Color* overrideColor) override;

private:
    struct Key {
        std::string text;
        const Font* font = nullptr;
        float fontSize = 0, lineSpacing = 0, minSize = 0, maxSize = 0, width = -1, height = -1;
        TextAnchor alignment = TextAnchor::UpperLeft;
        bool wrap = false, rich = false, autoSize = false;
        Color color;
        bool operator==(const Key&) const = default;
    };
    Key MakeKey() const;
    Key key_;
    bool haveLayout_ = false;
    float effectiveSize_ = 0;
    TextLayoutResult layout_;
    bool reportedSprite_ = false;
};

}  // namespace eng
