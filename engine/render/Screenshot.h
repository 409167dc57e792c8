#pragma once
/// Internal to the renderer (and its tests): reading the current framebuffer and writing PNGs.
#include <cstdint>
#include <string>
#include <vector>

namespace eng {

/// Reads `width` x `height` RGB pixels of the bound read framebuffer, rows from the top down.
std::vector<uint8_t> ReadFramebufferRgb(int width, int height);
/// Writes RGB pixels (rows from the top down) as a PNG; false with a reason in `error`.
bool WritePngRgb(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb,
                 std::string* error);

}  // namespace eng
