/*
 * Turns image files into textures and cuts those into sprites, either one sprite for a whole image
 * or a row of square cells. LoadTextureFile does the decoding for both LoadFile functions, and
 * FromTexture builds each sprite. Sprites hold the texture by shared pointer, so the cells of a
 * sheet share one set of pixels. The LoadFile functions report failure through `error` and a null
 * result, while the Load functions go through Resources and log a missing asset.
 */
#include "engine/ui/Sprite.h"

#include <stb_image.h>

#include <atomic>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"
#include "engine/data/Resources.h"

namespace eng {

namespace {
// Both constructors draw from this counter, so each newly constructed texture gets its own id,
// even when several threads load at once. Counting starts at 1, so 0 is not handed out at the
// start.
std::atomic<uint64_t> g_nextTextureId{1};
}

UiTexture::UiTexture() : id(g_nextTextureId++) {}
UiTexture::UiTexture(int w, int h, int c)
    : width(w), height(h), channels(c), pixels(static_cast<size_t>(w) * h * c, 0), id(g_nextTextureId++) {}

std::shared_ptr<UiTexture> UiTexture::White() {
    // Built on the first call and shared from then on, so callers must not change its pixels.
    static std::shared_ptr<UiTexture> white = [] {
        auto t = std::make_shared<UiTexture>(4, 4, 4);
        std::fill(t->pixels.begin(), t->pixels.end(), uint8_t{255});
        return t;
    }();
    return white;
}

UiRect Sprite::uv() const {
    // Without a usable texture the result covers the full 0..1 range with v flipped, the same as a
    // sprite that fills its texture, and the divisions below are avoided.
    if (!texture || texture->width <= 0 || texture->height <= 0) return {0, 1, 1, -1};
    // Example: in a texture 100 pixels high, a rectangle with y 0 and height 25 gives v = 1 and a
    // height of -0.25, so v runs from 1 at the sprite's bottom edge to 0.75 at its top.
    float tw = static_cast<float>(texture->width), th = static_cast<float>(texture->height);
    // Rows are stored from the top while the rectangle is measured from the bottom, so v runs
    // downwards: the map from "fraction up the sprite" to v has a negative slope.
    return {textureRect.x / tw, 1.0f - textureRect.y / th, textureRect.width / tw, -textureRect.height / th};
}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<UiTexture> texture, UiRect rect, SpriteBorder border) {
    auto s = std::make_shared<Sprite>();
    // An empty rectangle stands for the whole texture. This has to come before the move below,
    // which leaves `texture` null.
    if (rect.IsEmpty() && texture) rect = {0, 0, static_cast<float>(texture->width), static_cast<float>(texture->height)};
    s->texture = std::move(texture);
    s->textureRect = rect;
    s->border = border;
    return s;
}

std::shared_ptr<UiTexture> LoadTextureFile(const std::filesystem::path& file, std::string* error) {
    int w = 0, h = 0, n = 0;
    // The last argument makes stb_image deliver four channels whatever the file holds; `n`
    // receives the file's own count and is not used.
    unsigned char* data = stbi_load(file.string().c_str(), &w, &h, &n, 4);
    if (!data) {
        if (error) *error = std::string("cannot decode image: ") + stbi_failure_reason();
        return nullptr;
    }
    auto tex = std::make_shared<UiTexture>();
    tex->width = w;
    tex->height = h;
    tex->channels = 4;
    // The pixels are copied into the texture, so stb_image's buffer can be freed right after. The
    // cast makes the product a size_t from the first factor on, which avoids int overflow for
    // large images.
    tex->pixels.assign(data, data + static_cast<size_t>(w) * h * 4);
    stbi_image_free(data);
    return tex;
}

std::shared_ptr<Sprite> Sprite::LoadFile(const std::filesystem::path& file, std::string* error) {
    auto tex = LoadTextureFile(file, error);
    if (!tex) return nullptr;
    SpriteBorder border;
    std::filesystem::path side = file;
    // Appends to the full name, so "panel.png" becomes "panel.png.json"; replace_extension would
    // give "panel.json". A missing file just means zero borders, but one that is present and
    // unreadable fails the whole load.
    side += ".json";
    if (std::filesystem::exists(side)) {
        std::string text, where;
        if (!eng::ReadWholeFile(side, text, error)) return nullptr;
        // The limits are checked on the raw text, before the parser has to build anything from it.
        if (std::string limit = eng::JsonLimits::Check(text, &where); !limit.empty()) {
            if (error) *error = side.string() + ": " + where + ": " + limit;
            return nullptr;
        }
        // With exceptions turned off, a syntax error comes back as a discarded value, which the
        // next line tests.
        nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
        if (j.is_discarded() || !j.is_object()) {
            if (error) *error = "sprite border file is not a JSON object: " + side.string();
            return nullptr;
        }
        if (auto it = j.find("border"); it != j.end()) {
            if (!it->is_array() || it->size() != 4 || !(*it)[0].is_number()) {
                if (error) *error = "\"border\" must be [left, bottom, right, top] in " + side.string();
                return nullptr;
            }
            border = {(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>(), (*it)[3].get<float>()};
        }
    }
    return FromTexture(std::move(tex), {}, border);
}

std::shared_ptr<Sprite> Sprite::Load(std::string_view resourcePath) {
    auto s = Resources::Load<Sprite>(resourcePath);
    if (!s) Log::Errorf("Sprite not found: \"{}\"", resourcePath);
    return s;
}

std::shared_ptr<Sprite> SpriteSheet::At(int index) const {
    if (index < 0 || index >= static_cast<int>(sprites.size())) return nullptr;
    return sprites[static_cast<size_t>(index)];
}

std::shared_ptr<SpriteSheet> SpriteSheet::LoadFile(const std::filesystem::path& file, std::string* error) {
    auto tex = LoadTextureFile(file, error);
    if (!tex) return nullptr;
    // The height test comes first because the remainder by zero is undefined.
    if (tex->height <= 0 || tex->width % tex->height != 0) {
        if (error) *error = "a sprite sheet is a row of square cells; width " + std::to_string(tex->width) +
                            " is not a multiple of height " + std::to_string(tex->height);
        return nullptr;
    }
    auto sheet = std::make_shared<SpriteSheet>();
    sheet->texture = tex;
    float cell = static_cast<float>(tex->height);
    // A 256 by 64 image gives four cells of 64 pixels, and cell 2 starts at x = 128.
    for (int i = 0; i < tex->width / tex->height; ++i)
        sheet->sprites.push_back(Sprite::FromTexture(tex, {cell * static_cast<float>(i), 0, cell, cell}));
    return sheet;
}

std::shared_ptr<SpriteSheet> SpriteSheet::Load(std::string_view resourcePath) {
    auto s = Resources::Load<SpriteSheet>(resourcePath);
    if (!s) Log::Errorf("Sprite sheet not found: \"{}\"", resourcePath);
    return s;
}

std::shared_ptr<SpriteSheet> SpriteSheet::Default() {
    // Looked up once per process: a missing sheet is reported once, not on every label.
    static bool tried = false;
    static std::shared_ptr<SpriteSheet> sheet;
    if (!tried) {
        // Set before the lookup and whatever its outcome, so a null result is kept too and later
        // calls do not search again.
        tried = true;
        sheet = Load(kDefaultPath);
    }
    return sheet;
}

}  // namespace eng
