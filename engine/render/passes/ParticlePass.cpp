/*
 * Packs the visible particles of one system into per-instance records and draws them in one
 * instanced call over a shared quad. Init builds the programs and records the vertex layout in a
 * vertex array, so it has to succeed before Draw is called. Draw gathers into scratch_ and order_,
 * which it clears first, puts the records in depth order when the blend mode needs it, then
 * streams them into the instance buffer.
 */
#include "engine/render/passes/ParticlePass.h"

#include <fmt/format.h>

#include <algorithm>
#include <cstddef>

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shaders.h"

namespace eng::render {

ParticlePass::~ParticlePass() {
    // Without a vertex array Init never got as far as creating buffers, so there is nothing to
    // delete and no GL call is made.
    if (!vao_) return;
    glDeleteVertexArrays(1, &vao_);
    GLuint buffers[] = {quad_, instances_};
    glDeleteBuffers(2, buffers);
}

bool ParticlePass::Init(std::string* error) {
    for (int shape = 0; shape < 6; ++shape)
        if (!BuildProgram(programs_[shape], fmt::format("particle {}", shape), shaders::kParticleVertex,
                          shaders::kParticleFragment, {fmt::format("SHAPE_{}", shape)}, error))
            return false;
    // One quad shared by every instance, instance data streamed each frame.
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    // The corner order suits a triangle strip: the first three make one triangle, and the last
    // three make the other across the shared diagonal.
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    glGenBuffers(1, &quad_);
    glBindBuffer(GL_ARRAY_BUFFER, quad_);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glGenBuffers(1, &instances_);
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    const GLsizei stride = sizeof(Instance);
    glEnableVertexAttribArray(1);
    // Four floats are read from position, so the w component is the size field that follows it in
    // Instance; keep the two adjacent.
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Instance, position)));
    // A divisor of 1 advances the attribute once per instance, while the corner in attribute 0
    // still advances per vertex.
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Instance, color)));
    glVertexAttribDivisor(2, 1);
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Instance, rotation)));
    glVertexAttribDivisor(3, 1);
    glBindVertexArray(0);
    return true;
}

void ParticlePass::Draw(RenderContext& ctx, const ParticleSystem& ps, const CameraView& view,
                        const EnvironmentSettings& env) {
    const auto& parts = ps.particles();
    if (parts.empty()) return;
    const Camera& cam = *view.camera;
    const Vector3 camPos = cam.transform()->position();
    const Quaternion camRot = cam.transform()->rotation().Normalized();
    const Vector3 forward = camRot * Vector3::Forward();
    scratch_.clear();
    order_.clear();
    for (uint32_t i = 0; i < parts.size(); ++i) {
        const Particle& p = parts[i];
        float size = ps.CurrentSize(p);
        Color c = ps.CurrentColor(p);
        if (size <= 0.0f || c.a <= 0.0f) continue;
        Vector3 w = ps.WorldPosition(p);
        // The quad's rotation is given clockwise on screen, as authors think of spinning sprites.
        scratch_.push_back({{w.x, w.y, w.z}, size, {c.r, c.g, c.b, c.a}, -p.rotation * Mathf::Deg2Rad});
        // The sort key is depth along the view direction, not straight distance. The index counts
        // kept particles: if particle 0 is skipped, particle 1 is stored with index 0.
        order_.emplace_back(Vector3::Dot(w - camPos, forward), static_cast<uint32_t>(scratch_.size() - 1));
    }
    if (scratch_.empty()) return;
    const bool additive = ps.render.blend == ParticleBlend::Additive;
    if (!additive) {
        // Alpha blending needs the far particles first.
        std::sort(order_.begin(), order_.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        // Sorting the small pairs first means each larger record is copied just once, into its
        // final place.
        std::vector<Instance> sorted;
        sorted.reserve(scratch_.size());
        for (const auto& [d, idx] : order_) sorted.push_back(scratch_[idx]);
        scratch_.swap(sorted);
    }
    GlProgram& program = programs_[std::clamp(static_cast<int>(ps.render.shape), 0, 5)];
    program.Use();
    program.Set("uViewProj", view.viewProj);
    // The camera's right and up axes in world space let the vertex shader spread the quads facing
    // the view.
    program.Set("uCamRight", camRot * Vector3::Right());
    program.Set("uCamUp", camRot * Vector3::Up());
    program.Set("uCameraPos", camPos);
    program.Set("uFog", Vector3(env.fogStartDistance, env.fogEndDistance, env.fog ? 1.0f : 0.0f));
    program.SetRgb("uFogColor", env.fogColor);
    program.Set("uVignette", view.vignette);
    // Additive blending adds colour weighted by alpha and leaves the target's own alpha as it was.
    if (additive)
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    // The vertex array refers to the buffer by name, so new storage of another size needs no new
    // attribute pointers.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(scratch_.size() * sizeof(Instance)), scratch_.data(),
                 GL_STREAM_DRAW);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(scratch_.size()));
    ++ctx.stats.drawCalls;
    ctx.stats.particles += static_cast<int>(scratch_.size());
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

}  // namespace eng::render
