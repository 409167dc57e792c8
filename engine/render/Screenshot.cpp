/*
 * Copies the framebuffer into a tightly packed RGB buffer and encodes such a buffer as a PNG. Both
 * functions use the same layout, width * 3 bytes per row from the top down, so the first one's
 * result can go straight into the second.
 */
#include "engine/render/Screenshot.h"

#include <epoxy/gl.h>
#include <fmt/format.h>

#include <cstring>

// Static linkage keeps this copy of the writer private, so other modules may embed their own.
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wshadow"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace eng {

std::vector<uint8_t> ReadFramebufferRgb(int width, int height) {
    const size_t row = static_cast<size_t>(width) * 3;
    std::vector<uint8_t> pixels(row * static_cast<size_t>(height));
    // By default GL pads rows to multiples of 4 bytes: a width of 5 needs 15 bytes but would take
    // 16, and the rows would no longer fit the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    // GL returns the bottom row first; images start at the top.
    std::vector<uint8_t> swap(row);
    // Swaps rows from the outside in; with a height of 5, rows 0 and 4, then 1 and 3, while row 2
    // stays.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = pixels.data() + static_cast<size_t>(y) * row;
        uint8_t* b = pixels.data() + static_cast<size_t>(height - 1 - y) * row;
        std::memcpy(swap.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, swap.data(), row);
    }
    return pixels;
}

bool WritePngRgb(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
                 std::string* error) {
    // The signs are tested first, since a negative size would become huge in the cast to size_t.
    if (width <= 0 || height <= 0 || rgb.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 3) {
        if (error) *error = fmt::format("no {}x{} image to write", width, height);
        return false;
    }
    if (!stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3)) {
        if (error) *error = fmt::format("cannot write {}", path);
        return false;
    }
    return true;
}

}  // namespace eng
