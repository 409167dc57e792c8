#pragma once
/// The canvas as triangles: vertices in screen pixels (origin at the lower left) with texture
/// coordinates and colours, cut into commands that share a texture, a drawing mode and a clip
/// rectangle. Built without GL so that tests can inspect what a screen would draw; the GL layer
/// only uploads and draws it.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiTexture.h"

namespace eng {

struct UiVertex {
    float x = 0, y = 0;  ///< screen pixels
    float u = 0, v = 0;
    uint8_t r = 255, g = 255, b = 255, a = 255;  ///< straight alpha
};

enum class UiDrawMode : uint8_t {
    Textured,       ///< RGBA texture times the vertex colour
    DistanceField,  ///< one-channel glyph distance field: vertex colour inside, outline around
};

struct UiDrawCommand {
    std::shared_ptr<UiTexture> texture;
    UiDrawMode mode = UiDrawMode::Textured;
    bool clipped = false;
    UiRect clip;               ///< screen pixels, used when `clipped`
    Color outlineColor;        ///< DistanceField only
    float outlineWidth = 0;    ///< DistanceField only: outline thickness in distance units (0..0.45)
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

/// State that starts a new command when it changes.
struct UiDrawState {
    std::shared_ptr<UiTexture> texture;
    UiDrawMode mode = UiDrawMode::Textured;
    bool clipped = false;
    UiRect clip;
    Color outlineColor;
    float outlineWidth = 0;
    bool SameAs(const UiDrawCommand& c) const {
        return c.texture == texture && c.mode == mode && c.clipped == clipped && (!clipped || c.clip == clip) &&
               (mode != UiDrawMode::DistanceField || (c.outlineColor == outlineColor && c.outlineWidth == outlineWidth));
    }
};

class UiDrawList {
public:
    std::vector<UiVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<UiDrawCommand> commands;

    void Clear();
    /// Makes later triangles use `state` (continues the last command when it matches).
    void SetState(const UiDrawState& state);
    /// Adds a quad from four corners in order lower-left, upper-left, upper-right, lower-right.
    void AddQuad(const UiVertex& ll, const UiVertex& ul, const UiVertex& ur, const UiVertex& lr);
    void AddTriangle(const UiVertex& a, const UiVertex& b, const UiVertex& c);
    size_t TriangleCount() const { return indices.size() / 3; }

private:
    void Reserve(uint32_t indexCount);
    UiDrawState state_;
    bool stateSet_ = false;
};

/// Packs a colour into the four bytes of a vertex.
inline void SetVertexColor(UiVertex& v, Color c) {
    auto b = [](float f) { return static_cast<uint8_t>(Mathf::Clamp01(f) * 255.0f + 0.5f); };
    v.r = b(c.r);
    v.g = b(c.g);
    v.b = b(c.b);
    v.a = b(c.a);
}

}  // namespace eng
