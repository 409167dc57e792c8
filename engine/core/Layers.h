#pragma once
/// Named tags and layers. Layers are 0..31 and combine into masks; the names are data
/// (the project's layer table), with the built-in ones always present.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

struct LayerMask {
    uint32_t value = 0xFFFFFFFFu;
    constexpr LayerMask() = default;
    constexpr explicit LayerMask(uint32_t v) : value(v) {}
    static constexpr LayerMask Everything() { return LayerMask(0xFFFFFFFFu); }
    static constexpr LayerMask Nothing() { return LayerMask(0u); }
    constexpr bool Contains(int layer) const { return layer >= 0 && layer < 32 && (value >> layer) & 1u; }
    /// Mask of the named layers (unknown names are left out).
    static LayerMask GetMask(std::initializer_list<std::string_view> names);
    /// The layer's number, or -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    static std::string LayerToName(int layer);
};

class Tags {
public:
    /// Tags every project knows ("Untagged", "Player", "MainCamera", ...) plus the game's own.
    static bool Exists(std::string_view tag);
    static void Add(std::string_view tag);
    static const std::vector<std::string>& All();
};

class Layers {
public:
    /// Names layer `index` (0..31).
    static void Set(int index, std::string_view name);
    static const std::vector<std::string>& Names();  ///< 32 entries, "" for unnamed
};

}  // namespace eng
