#pragma once
/// The animation of an emoji template: it pops in, rises while facing the main camera, fades
/// out and removes its object. It keeps its height above its parent (the player) in world
/// space, so a tumbling player does not swing it around. Children named "Spin" turn about
/// their own up axis.
///
/// Fading writes the alpha of every renderer's tint below the object; their materials should
/// be transparent for the fade to show.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"

namespace eng {
class Renderer;
}

namespace game {

class EmojiBillboard : public eng::Component {
public:
    float lifetime = 1.6f;     ///< s from appearing to removal
    float popInTime = 0.25f;   ///< s of the scale pop at the start
    float fadeOutTime = 0.5f;  ///< s of fading at the end
    float riseHeight = 0.8f;   ///< m risen over the lifetime
    float spinSpeed = 240.0f;  ///< degrees per second of the "Spin" children
    float wobble = 8.0f;       ///< degrees of side-to-side rocking

    /// Seconds since the emoji appeared.
    float age() const { return age_; }
    /// Current opacity, 0..1.
    float opacity() const { return opacity_; }

    void Start() override;
    void LateUpdate() override;

private:
    void Apply();
    float age_ = 0.0f;
    float opacity_ = 1.0f;
    eng::Vector3 offset_;      ///< from the parent's position, world
    eng::Vector3 baseScale_ = eng::Vector3::One();
    std::vector<eng::Handle<eng::Renderer>> renderers_;
    std::vector<float> baseAlpha_;
    std::vector<eng::Handle<eng::GameObject>> spinners_;
};

}  // namespace game
