#pragma once
/// Pixels of a canvas texture kept on the CPU: sprites, sprite sheets and font atlases. The GL
/// layer uploads a texture the first time it is drawn and again whenever `version` changes.
#include <cstdint>
#include <memory>
#include <vector>

namespace eng {

struct UiTexture {
    int width = 0;
    int height = 0;
    int channels = 4;              ///< 4 = RGBA8 (straight alpha), 1 = one 8-bit channel (font distance fields)
    std::vector<uint8_t> pixels;   ///< rows from the top, tightly packed
    uint64_t version = 1;          ///< bumped on every change of the pixels
    const uint64_t id;             ///< unique per texture for the life of the process

    UiTexture();
    UiTexture(int w, int h, int c);
    UiTexture(const UiTexture&) = delete;
    UiTexture& operator=(const UiTexture&) = delete;

    /// A 4x4 opaque white texture: images without a sprite draw with it.
    static std::shared_ptr<UiTexture> White();
};

}  // namespace eng
