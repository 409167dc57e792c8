#pragma once
/// Surface description shared by renderers: base colour, emission, transparency and a set of
/// named float and colour properties. Materials are assets (".mat.json" files, or made in code).
///
/// Named properties the shaders read:
///   "_BaseColor" (alias "_Color")  the base colour (alpha is opacity for transparent modes)
///   "_EmissionColor"               colour of the glow
///   "EmissionAmount"               0..1, drives the glow intensity through `emissionRange`
/// Any other name is stored and read back, so game code may keep its own values here.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/data/Asset.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"

namespace eng {

/// How a surface is composited.
enum class RenderMode {
    Opaque = 0,       ///< depth-written, alpha ignored
    Transparent = 1,  ///< alpha blended, sorted back to front, no depth write
    Additive = 2,     ///< adds its colour (glows, light shafts), no depth write
};

/// Lighting model.
enum class ShaderKind {
    Lit = 0,    ///< sun with shadows, sky/ground ambient, soft specular, fog
    Unlit = 1,  ///< base colour only (plus emission), still fogged
};

class Material : public Asset {
public:
    Material() = default;
    explicit Material(Color baseColor) : color(baseColor) {}
    /// A copy with the same values (used for per-renderer instances).
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    std::string name;
    ShaderKind shader = ShaderKind::Lit;
    RenderMode renderMode = RenderMode::Opaque;
    Color color = Color(0.85f, 0.85f, 0.85f, 1.0f);        ///< "_BaseColor"
    Color emissionColor = Color(1.0f, 0.95f, 0.8f, 1.0f);  ///< "_EmissionColor", a warm white
    /// Glow intensity at EmissionAmount 0 (x) and 1 (y); the default (0, 1) brightens with the
    /// amount, (1, 0) glows at 0 and settles to the plain surface at 1.
    Vector2 emissionRange = Vector2(0.0f, 1.0f);
    float smoothness = 0.25f;  ///< 0..1: width and strength of the specular highlight
    bool doubleSided = false;  ///< draw back faces too (thin walls, leaves, planes seen from below)

    void SetFloat(std::string_view property, float value);
    /// The float property, or `fallback` when it was never set.
    float GetFloat(std::string_view property, float fallback = 0.0f) const;
    void SetColor(std::string_view property, Color value);
    /// "_BaseColor"/"_Color" and "_EmissionColor" map to the fields above.
    Color GetColor(std::string_view property) const;
    bool HasProperty(std::string_view property) const;

    /// Glow intensity for an EmissionAmount value (linear between the two ends of emissionRange).
    float EmissionIntensity(float amount) const;
    bool IsTransparent() const { return renderMode != RenderMode::Opaque; }

    /// The material renderers use when they have none: a light grey lit surface.
    static std::shared_ptr<Material> Default();
    /// Parses a ".mat.json" text (see engine/render/README.md). On failure returns nullptr and
    /// sets `error` to "<file>: <json path>: <what was expected>".
    static std::shared_ptr<Material> FromJson(std::string_view text, const std::string& fileName, std::string* error);

private:
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, Color, std::less<>> colors_;
};

/// Per-renderer overrides of material properties, applied without touching the shared material.
class MaterialPropertyBlock {
public:
    void SetColor(std::string_view property, Color value);
    void SetFloat(std::string_view property, float value);
    bool HasColor(std::string_view property) const;
    bool HasFloat(std::string_view property) const;
    Color GetColor(std::string_view property, Color fallback = Color::White()) const;
    float GetFloat(std::string_view property, float fallback = 0.0f) const;
    void Clear();
    bool IsEmpty() const { return floats_.empty() && colors_.empty(); }

private:
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, Color, std::less<>> colors_;
};

}  // namespace eng
