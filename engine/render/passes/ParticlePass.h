#pragma once
/// Internal to RenderSystem: one particle system as camera-facing quads, one instanced call,
/// sorted far to near unless additive. Blending is left as the transparent pass set it.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/passes/RenderContext.h"

namespace eng {

class ParticleSystem;

namespace render {

class ParticlePass {
public:
    ParticlePass() = default;
    ~ParticlePass();
    ParticlePass(const ParticlePass&) = delete;
    ParticlePass& operator=(const ParticlePass&) = delete;

    bool Init(std::string* error);
    void Draw(RenderContext& ctx, const ParticleSystem& ps, const CameraView& view, const EnvironmentSettings& env);

private:
    struct Instance {
        float position[3];
        float size;
        float color[4];
        float rotation;
    };

    GlProgram programs_[6];  // by ParticleShape
    GLuint vao_ = 0, quad_ = 0, instances_ = 0;
    std::vector<Instance> scratch_;
    std::vector<std::pair<float, uint32_t>> order_;
};

}  // namespace render
}  // namespace eng
