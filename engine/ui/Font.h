#pragma once
/// A TrueType font read with stb_truetype: metrics for text layout at any size, and glyphs
/// rendered on demand as signed distance fields into one atlas texture per font, so that one
/// glyph image serves every size and outlines cost nothing extra.
///
/// Fonts are resources by name: "Fonts/DejaVuSans-Bold" resolves to a .ttf under the resource
/// roots (the build copies the DejaVu fonts into the generated resources); a bare name falls
/// back to the system DejaVu folder. Sizes are in canvas units per em.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/data/Asset.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiTexture.h"

namespace eng {

/// One glyph of the distance-field atlas.
struct FontGlyph {
    UiRect atlasRect;   ///< pixels in the atlas, origin at the top left (rows from the top)
    float left = 0;     ///< bitmap left edge from the pen, at the atlas size
    float top = 0;      ///< bitmap top edge above the baseline, at the atlas size
    bool empty = true;  ///< no pixels (a space)
};

class Font : public Asset {
public:
    static constexpr float kAtlasEm = 48.0f;     ///< em size of the distance-field glyphs, pixels
    static constexpr int kAtlasPadding = 6;      ///< distance range around each glyph, pixels
    static constexpr int kAtlasWidth = 1024;

    Font();
    ~Font() override;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    /// Reads a .ttf file; nullptr with `error` if it cannot be read or parsed.
    static std::shared_ptr<Font> LoadFile(const std::filesystem::path& file, std::string* error);
    /// Font by resource name ("Fonts/DejaVuSans" or "DejaVuSans"); nullptr after one error line.
    static std::shared_ptr<Font> Load(std::string_view name);
    /// The labels' default font, DejaVuSans-Bold (nullptr only when no font can be read at all).
    static std::shared_ptr<Font> Default();

    const std::string& familyName() const { return name_; }
    /// Distance above the baseline of the tallest glyphs, for a font size (em) in units.
    float Ascent(float size) const { return ascent_ * size; }
    /// Distance below the baseline (positive), for a font size.
    float Descent(float size) const { return -descent_ * size; }
    /// Baseline-to-baseline distance for a font size.
    float LineHeight(float size) const { return (ascent_ - descent_ + lineGap_) * size; }
    float Advance(uint32_t codepoint, float size) const;
    float Kerning(uint32_t left, uint32_t right, float size) const;
    bool HasGlyph(uint32_t codepoint) const;

    /// The atlas glyph of a code point, rendered on first use (grows the atlas when full).
    const FontGlyph& Glyph(uint32_t codepoint);
    const std::shared_ptr<UiTexture>& atlas() const { return atlas_; }
    /// Distance-field units per atlas pixel, for shaders that draw outlines.
    static float DistancePerPixel() { return 128.0f / 255.0f / static_cast<float>(kAtlasPadding); }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::string name_;
    float ascent_ = 0, descent_ = 0, lineGap_ = 0;  ///< per em
    std::shared_ptr<UiTexture> atlas_;
    std::unordered_map<uint32_t, FontGlyph> glyphs_;
    mutable std::unordered_map<uint32_t, float> advanceCache_;
    int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
};

/// Folder of the system's DejaVu fonts.
const std::filesystem::path& SystemFontFolder();

}  // namespace eng
