/*
 * Holds a colour as four floats, blends and combines such values, and builds them from bytes or
 * hex text. Hex parsing strips an optional #, checks each digit, turns digit pairs into bytes and
 * passes them to FromBytes, which does the scaling to floats. Nothing here holds shared state, and
 * the arithmetic does not clamp its results.
 */
#pragma once
/// Linear RGBA colour with components in [0, 1].
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/math/Mathf.h"

namespace eng {

struct Color {
    float r = 0.0f, g = 0.0f, b = 0.0f, a = 1.0f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Blue() { return {0, 0, 1, 1}; }
    static constexpr Color Yellow() { return {1, 0.92f, 0.016f, 1}; }
    static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }

    static Color Lerp(Color x, Color y, float t) {
        t = Mathf::Clamp01(t);
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    /// From 0..255 channels.
    static constexpr Color FromBytes(uint8_t r8, uint8_t g8, uint8_t b8, uint8_t a8 = 255) {
        return {r8 / 255.0f, g8 / 255.0f, b8 / 255.0f, a8 / 255.0f};
    }
    /// Parses "#rgb", "#rrggbb" or "#rrggbbaa" (the leading # is optional); nothing for other text.
    static std::optional<Color> FromHex(std::string_view hex);

    // Alpha is scaled along with the colour: Gray() * 2 gives 1, 1, 1 with alpha 2. Clamp
    // afterwards where values must stay in range.
    Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    // Exact float comparison, so colours that differ only by rounding count as different.
    bool operator==(Color o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(Color o) const { return !(*this == o); }
};

inline std::optional<Color> Color::FromHex(std::string_view hex) {
    if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    // Reject bad digits before decoding, because byteAt and d would turn nibble's -1 into a wrong
    // byte. Empty text passes this loop and fails on its length below.
    for (char c : hex)
        if (nibble(c) < 0) return std::nullopt;
    auto byteAt = [&](size_t i) { return static_cast<uint8_t>(nibble(hex[i]) * 16 + nibble(hex[i + 1])); };
    if (hex.size() == 3) {
        // Multiplying by 17 repeats the digit: 8 becomes 136, which is 0x88, and f becomes 255.
        auto d = [&](size_t i) { return static_cast<uint8_t>(nibble(hex[i]) * 17); };
        return FromBytes(d(0), d(1), d(2));
    }
    if (hex.size() == 6) return FromBytes(byteAt(0), byteAt(2), byteAt(4));
    if (hex.size() == 8) return FromBytes(byteAt(0), byteAt(2), byteAt(4), byteAt(6));
    return std::nullopt;
}

}  // namespace eng
