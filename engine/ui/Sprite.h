#pragma once
/// A sprite: a rectangle of a texture with optional nine-slice borders, and a sprite sheet: a
/// strip of square cells indexed from 0 (the text renderer's inline sprites; cell 2 is the coin).
///
/// Files: "<name>.png" (RGBA or any layout stb_image reads); an optional "<name>.png.json" next
/// to it gives {"border": [left, bottom, right, top]} in pixels for nine-slicing. A sheet is a
/// PNG whose width is a whole number of square cells of its height.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/Asset.h"
#include "engine/math/Vector2.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiTexture.h"

namespace eng {

/// Nine-slice borders in texture pixels.
struct SpriteBorder {
    float left = 0, bottom = 0, right = 0, top = 0;
    bool IsZero() const { return left == 0 && bottom == 0 && right == 0 && top == 0; }
};

class Sprite : public Asset {
public:
    std::shared_ptr<UiTexture> texture;
    UiRect textureRect;    ///< pixels of the texture, origin at the texture's lower left
    SpriteBorder border;   ///< nine-slice borders, pixels

    /// Native size in pixels.
    Vector2 size() const { return textureRect.size(); }
    /// Texture coordinates of the sprite's rectangle (u to the right, v downwards from the top row).
    UiRect uv() const;

    static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<UiTexture> texture, UiRect rect = {}, SpriteBorder border = {});
    /// Decodes a PNG (and its optional border file) into a sprite; nullptr with `error` on failure.
    static std::shared_ptr<Sprite> LoadFile(const std::filesystem::path& file, std::string* error);
    /// The sprite at a resource path ("UI/RoundedPanel"), or nullptr after one error line naming it.
    static std::shared_ptr<Sprite> Load(std::string_view resourcePath);
};

class SpriteSheet : public Asset {
public:
    std::shared_ptr<UiTexture> texture;
    std::vector<std::shared_ptr<Sprite>> sprites;

    /// Cell `index`, or nullptr when out of range.
    std::shared_ptr<Sprite> At(int index) const;
    static std::shared_ptr<SpriteSheet> LoadFile(const std::filesystem::path& file, std::string* error);
    /// The sheet at a resource path, or nullptr after one error line naming it.
    static std::shared_ptr<SpriteSheet> Load(std::string_view resourcePath);
    /// The text renderer's default sheet "UI/TextSprites" (loaded once; nullptr if missing).
    static std::shared_ptr<SpriteSheet> Default();
    static constexpr const char* kDefaultPath = "UI/TextSprites";
};

/// Decodes an image file into a new RGBA texture; nullptr with `error` on failure.
std::shared_ptr<UiTexture> LoadTextureFile(const std::filesystem::path& file, std::string* error);

}  // namespace eng
