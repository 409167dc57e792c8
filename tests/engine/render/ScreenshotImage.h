#pragma once
// Reading back the PNG a windowed test rendered, and where such pictures go. The test file
// provides stb_image's implementation (or links a library that does).
#include <stb/stb_image.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

namespace eng::testing {

struct ScreenshotImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    /// Pixel at screen coordinates (origin lower left, as the camera and the canvas measure).
    Color At(float x, float y) const {
        int px = std::clamp(static_cast<int>(x), 0, width - 1);
        int py = std::clamp(height - 1 - static_cast<int>(y), 0, height - 1);
        const uint8_t* p = &rgb[(static_cast<size_t>(py) * width + px) * 3];
        return Color::FromBytes(p[0], p[1], p[2]);
    }
    Color At(Vector2 p) const { return At(p.x, p.y); }
};

/// The PNG's pixels; empty (width 0) when it cannot be read.
inline ScreenshotImage LoadScreenshot(const std::filesystem::path& file) {
    ScreenshotImage img;
    int channels = 0;
    unsigned char* data = stbi_load(file.string().c_str(), &img.width, &img.height, &channels, 3);
    if (data) {
        img.rgb.assign(data, data + static_cast<size_t>(img.width) * img.height * 3);
        stbi_image_free(data);
    }
    return img;
}

/// Where test pictures go: TUMBLE_TEST_OUTPUT if set (to look at them), else a temporary
/// folder named after the test program (`name`) and its process.
inline std::filesystem::path ScreenshotOutputDir(const std::string& name) {
    const char* env = std::getenv("TUMBLE_TEST_OUTPUT");
    std::filesystem::path dir = env ? std::filesystem::path(env)
                                    : std::filesystem::temp_directory_path() /
                                          ("tumble-" + name + "-test-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace eng::testing
