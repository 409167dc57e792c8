/*
 * Loads TrueType fonts and serves their metrics and distance-field glyphs. Load tries the
 * resources, then the system folder; LoadFile parses the bytes and stores the vertical metrics per
 * em, so a caller's size is a plain multiplier. Glyph draws each code point once and packs it into
 * the atlas in shelves, left to right and then down. Advances and glyphs are cached per code point
 * for the life of the font.
 */
#include "engine/ui/Font.h"

#include <stb_truetype.h>

#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/data/Resources.h"

namespace eng {

struct Font::Impl {
    // The whole file; `info` points into this buffer and reads from it on every query, so it must
    // stay unchanged and live as long as `info`.
    std::vector<unsigned char> bytes;
    stbtt_fontinfo info{};
    float emScale = 0;  ///< font units -> pixels for a 1-pixel em
};

Font::Font() : impl_(std::make_unique<Impl>()) {}
Font::~Font() = default;

const std::filesystem::path& SystemFontFolder() {
    static const std::filesystem::path folder = "/usr/share/fonts/truetype/dejavu";
    return folder;
}

std::shared_ptr<Font> Font::LoadFile(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot open font file " + file.string();
        return nullptr;
    }
    auto font = std::make_shared<Font>();
    font->impl_->bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    auto& b = font->impl_->bytes;
    // Index 0 is the first font when the file is a collection. An empty file is turned into -1
    // here, so the parser is never given an empty buffer.
    int offset = b.empty() ? -1 : stbtt_GetFontOffsetForIndex(b.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&font->impl_->info, b.data(), offset)) {
        if (error) *error = "not a TrueType font: " + file.string();
        return nullptr;
    }
    stbtt_fontinfo& info = font->impl_->info;
    // Makes all stored metrics per em: in a font of 2048 units per em, an ascent of 1536 becomes
    // 0.75, which is 30 at size 40. The descent stays negative, as Descent and LineHeight expect.
    font->impl_->emScale = stbtt_ScaleForMappingEmToPixels(&info, 1.0f);
    int asc = 0, desc = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    font->ascent_ = static_cast<float>(asc) * font->impl_->emScale;
    font->descent_ = static_cast<float>(desc) * font->impl_->emScale;
    font->lineGap_ = static_cast<float>(gap) * font->impl_->emScale;
    font->name_ = file.stem().string();
    // Starts at 512 rows; Glyph doubles the height as needed, while the width stays fixed.
    font->atlas_ = std::make_shared<UiTexture>(kAtlasWidth, 512, 1);
    return font;
}

std::shared_ptr<Font> Font::Load(std::string_view name) {
    std::string path(name);
    // Both spellings become one key: "DejaVuSans" and "Fonts/DejaVuSans" look up the same
    // resource. The substr(6) below takes the prefix off again.
    if (path.rfind("Fonts/", 0) != 0) path = "Fonts/" + path;
    if (auto f = Resources::Load<Font>(path)) return f;
    // The system folder is a fixed location; only plain file names are looked up there.
    std::string bare = path.substr(6);
    // Slashes and dots do not pass, so a name such as "a/b" or "a.ttf" goes straight to the
    // not-found error.
    bool plain = !bare.empty() && bare.find_first_not_of(
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_") == std::string::npos;
    if (plain) {
        // Holds successes only and keeps those fonts loaded until exit. A name that fails is
        // searched for, and logged, again on each call.
        static std::unordered_map<std::string, std::shared_ptr<Font>> systemCache;
        if (auto it = systemCache.find(bare); it != systemCache.end()) return it->second;
        std::filesystem::path file = SystemFontFolder() / (bare + ".ttf");
        if (std::filesystem::exists(file)) {
            std::string err;
            if (auto f = LoadFile(file, &err)) {
                f->path = path;
                systemCache[bare] = f;
                return f;
            }
            Log::Errorf("Font \"{}\" could not be read: {}", name, err);
            return nullptr;
        }
    }
    Log::Errorf("Font not found: \"{}\"", name);
    return nullptr;
}

std::shared_ptr<Font> Font::Default() {
    // Runs once, on first use. A null result is kept too, so a font that becomes available later
    // is not picked up.
    static std::shared_ptr<Font> font = [] {
        auto f = Load("DejaVuSans-Bold");
        if (!f) f = Load("DejaVuSans");
        return f;
    }();
    return font;
}

float Font::Advance(uint32_t cp, float size) const {
    // Cached for a 1-unit em, so one entry serves every size: 0.6 gives 24 at size 40.
    auto it = advanceCache_.find(cp);
    if (it == advanceCache_.end()) {
        int adv = 0, lsb = 0;
        stbtt_GetCodepointHMetrics(&impl_->info, static_cast<int>(cp), &adv, &lsb);
        it = advanceCache_.emplace(cp, static_cast<float>(adv) * impl_->emScale).first;
    }
    return it->second * size;
}

float Font::Kerning(uint32_t a, uint32_t b, float size) const {
    return static_cast<float>(stbtt_GetCodepointKernAdvance(&impl_->info, static_cast<int>(a), static_cast<int>(b))) *
           impl_->emScale * size;
}

// Index 0 is the font's missing-glyph shape, so it means the code point is not covered.
bool Font::HasGlyph(uint32_t cp) const { return stbtt_FindGlyphIndex(&impl_->info, static_cast<int>(cp)) != 0; }

const FontGlyph& Font::Glyph(uint32_t cp) {
    // Blank glyphs are cached as well. The returned reference stays valid as more glyphs are
    // added, since unordered_map does not move its elements.
    if (auto it = glyphs_.find(cp); it != glyphs_.end()) return it->second;
    FontGlyph g;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    float scale = impl_->emScale * kAtlasEm;
    // Distance field (Green, "Improved Alpha-Tested Magnification", SIGGRAPH 2007): 128 on the
    // outline, one step of 128/padding per pixel towards the inside.
    unsigned char* sdf = stbtt_GetCodepointSDF(&impl_->info, scale, static_cast<int>(cp), kAtlasPadding, 128,
                                               128.0f / static_cast<float>(kAtlasPadding), &w, &h, &xoff, &yoff);
    if (sdf && w > 0 && h > 0) {
        // The extra 1 is a gap that keeps neighbours apart when sampled. At shelfX_ 990 a glyph 40
        // wide needs 1031 of 1024 pixels, so a new shelf opens below the tallest glyph of the
        // current one.
        if (shelfX_ + w + 1 > atlas_->width) {
            shelfX_ = 0;
            shelfY_ += shelfHeight_ + 1;
            shelfHeight_ = 0;
        }
        while (shelfY_ + h + 1 > atlas_->height) {
            // Grow downwards: existing rows keep their pixel positions, only v coordinates change,
            // and those are computed from the atlas height at draw time.
            atlas_->height *= 2;
            // Rows are stored one after another at a fixed width, so the added zeros become new
            // rows at the bottom and no pixel moves.
            atlas_->pixels.resize(static_cast<size_t>(atlas_->width) * atlas_->height, 0);
        }
        for (int row = 0; row < h; ++row)
            std::copy(sdf + row * w, sdf + row * w + w,
                      atlas_->pixels.begin() + static_cast<ptrdiff_t>((shelfY_ + row) * atlas_->width + shelfX_));
        // Changes whenever pixels do, so a holder of the texture can tell that its copy is out of
        // date.
        atlas_->version++;
        g.atlasRect = {static_cast<float>(shelfX_), static_cast<float>(shelfY_), static_cast<float>(w), static_cast<float>(h)};
        g.left = static_cast<float>(xoff);
        // The library measures y downwards from the baseline, so -40 becomes a top edge 40 above
        // it.
        g.top = static_cast<float>(-yoff);
        g.empty = false;
        shelfX_ += w + 1;
        // The shelf is as tall as its tallest glyph so far, which sets where the next shelf
        // starts.
        shelfHeight_ = std::max(shelfHeight_, h);
    }
    if (sdf) stbtt_FreeSDF(sdf, nullptr);
    return glyphs_.emplace(cp, g).first->second;
}

}  // namespace eng
