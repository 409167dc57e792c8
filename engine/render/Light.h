#pragma once
/// A light. The renderer uses the brightest enabled directional light as the sun (the only one
/// that casts shadows) and up to four point lights without shadows.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace eng {

enum class LightType {
    Directional = 1,  ///< parallel rays along the object's forward
    Point = 2,        ///< from the object's position, fading to nothing at `range`
};

enum class LightShadows {
    None = 0,
    Hard = 1,  ///< one shadow-map sample
    Soft = 2,  ///< filtered edges
};

class Light : public Component {
public:
    LightType type = LightType::Directional;
    Color color = Color(1.0f, 0.97f, 0.9f, 1.0f);  ///< a slightly warm sun
    float intensity = 1.0f;                        ///< multiplier of color (0..8)
    float range = 10.0f;                           ///< metres, point lights
    LightShadows shadows = LightShadows::Soft;
    float shadowStrength = 0.65f;  ///< 0 = no darkening, 1 = no sun light in shadow
    float shadowBias = 0.02f;      ///< metres pushed along the normal against self-shadowing

    void OnEnable() override;
    void OnDisable() override;

    /// The sun: the enabled directional light of highest intensity (first on ties), or nullptr.
    static Light* sun();
    /// Every enabled light on an active object, in enabling order.
    static const std::vector<Light*>& allLights();
};

}  // namespace eng
