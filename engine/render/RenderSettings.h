#pragma once
/// The look of a scene: ambient light, sky, fog, vignette and shadow range. A scene sets it with
/// one RenderSettings component; without one the defaults below apply (a bright, clear day).
#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace eng {

struct EnvironmentSettings {
    /// Hemispheric ambient: surfaces facing up get the sky colour, facing down the ground colour.
    Color ambientSkyColor = Color(0.44f, 0.49f, 0.57f, 1.0f);
    Color ambientGroundColor = Color(0.27f, 0.25f, 0.23f, 1.0f);
    float ambientIntensity = 1.0f;  ///< multiplier of both ambient colours (0..4)

    /// Sky gradient of cameras that clear to the skybox.
    Color skyTopColor = Color(0.36f, 0.62f, 0.92f, 1.0f);
    Color skyHorizonColor = Color(0.80f, 0.90f, 0.98f, 1.0f);
    Color skyBottomColor = Color(0.62f, 0.66f, 0.70f, 1.0f);

    bool fog = true;
    Color fogColor = Color(0.80f, 0.90f, 0.98f, 1.0f);
    float fogStartDistance = 40.0f;  ///< metres from the camera where fog begins
    float fogEndDistance = 160.0f;   ///< metres where only fog remains

    float vignette = 0.18f;  ///< 0..1: how much the screen corners darken

    float shadowDistance = 45.0f;  ///< metres from the camera that shadows cover
    int shadowResolution = 2048;   ///< texels per side of the sun's shadow map (256..4096)
};

class RenderSettings : public Component {
public:
    EnvironmentSettings environment;

    void OnEnable() override;
    void OnDisable() override;

    /// The settings of the first enabled RenderSettings component, else the defaults.
    static const EnvironmentSettings& Active();
};

}  // namespace eng
