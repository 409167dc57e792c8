#include "engine/render/passes/ShadowPass.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shaders.h"

namespace eng::render {

bool ShadowPass::Init(std::string* error) {
    return BuildProgram(program_, "shadow", shaders::kShadowVertex, shaders::kShadowFragment, {}, error);
}

ShadowSetup ShadowPass::Run(RenderContext& ctx, const Camera* camera, const Light* sun,
                            const EnvironmentSettings& env) {
    ShadowSetup s;
    if (!camera || !sun || sun->shadows == LightShadows::None || sun->shadowStrength <= 0.0f) return s;
    const int size = std::clamp(std::min(env.shadowResolution, ctx.quality.maxShadowResolution), 256, 4096);
    const Quaternion rot = sun->transform()->rotation().Normalized();
    Vector3 lo, hi;
    if (!FitRegion(ctx, *camera, Quaternion::Inverse(rot), env, lo, hi)) return s;
    // The map keeps its place while what the camera needs stays inside it, so the casters at
    // rest can stay in a cached map and shadow edges keep still as the camera follows the game.
    const ShadowFitBox& box = cache_.Fit(rot, lo, hi, size);
    const float backReach = 60.0f;  // casters up to this far towards the sun still cast
    const Vector3 eye = rot * Vector3(box.centreX, box.centreY, box.nearZ - backReach - 1.0f);
    const Matrix4x4 lightView = Matrix4x4::View(eye, rot);
    const Matrix4x4 proj =
        Matrix4x4::Ortho(-box.half, box.half, -box.half, box.half, 0.5f, box.farZ - box.nearZ + backReach + 2.0f);
    s.lightViewProj = proj * lightView;
    Matrix4x4 bias = Matrix4x4::TRS(Vector3(0.5f, 0.5f, 0.5f), Quaternion::Identity(), Vector3(0.5f, 0.5f, 0.5f));
    s.shadowMatrix = bias * s.lightViewProj;
    s.texel = 1.0f / static_cast<float>(size);
    s.mode = sun->shadows == LightShadows::Soft && ctx.quality.filteredShadows ? 2 : 1;
    s.active = true;
    EnsureMaps(ctx, size);
    const uint64_t signature = SortCasters(ctx, box, size, s.lightViewProj);
    s.texture = UpdateMaps(ctx, s, size, signature);
    return s;
}

bool ShadowPass::FitRegion(const RenderContext& ctx, const Camera& camera, const Quaternion& toLight,
                           const EnvironmentSettings& env, Vector3& lo, Vector3& hi) const {
    // The region that gets shadows, in the sun's frame (x, y across its rays, z along them):
    // the square around a sphere holding the view up to shadowDistance (its size does not change
    // as the camera turns), cut down to the receivers the camera sees.
    const float nearD = camera.nearClipPlane;
    const float farD = std::max(nearD + 0.1f, std::min(camera.farClipPlane, env.shadowDistance));
    Vector3 corners[8];
    int k = 0;
    for (float d : {nearD, farD})
        for (float x : {0.0f, 1.0f})
            for (float y : {0.0f, 1.0f}) corners[k++] = camera.ViewportToWorldPoint({x, y, d});
    Vector3 centre;
    for (const Vector3& c : corners) centre += c;
    centre /= 8.0f;
    float radius = 0.0f;
    for (const Vector3& c : corners) radius = std::max(radius, Vector3::Distance(c, centre));
    const Vector3 sphere = toLight * centre;
    lo = Vector3(sphere.x - radius, sphere.y - radius, 1e30f);
    hi = Vector3(sphere.x + radius, sphere.y + radius, -1e30f);
    Vector3 seenLo(1e30f, 1e30f, 1e30f), seenHi(-1e30f, -1e30f, -1e30f);
    const Frustum view = ExtractFrustum(camera.projectionMatrix() * camera.worldToCameraMatrix());
    bool anyReceiver = false;
    for (const SceneMesh& m : ctx.sceneMeshes) {
        const Bounds& b = m.bounds;
        if (!m.renderer->receiveShadows || !SeenBy(m, camera) || !Intersects(view, b) ||
            Vector3::Distance(b.center, centre) > radius + b.extents.Magnitude())
            continue;
        anyReceiver = true;
        Vector3 bLo, bHi;
        TurnedBox(b, toLight, bLo, bHi);
        seenLo = Vector3::Min(seenLo, bLo);
        seenHi = Vector3::Max(seenHi, bHi);
    }
    if (!anyReceiver) return false;
    lo = Vector3(std::max(lo.x, seenLo.x), std::max(lo.y, seenLo.y), seenLo.z);
    hi = Vector3(std::min(hi.x, seenHi.x), std::min(hi.y, seenHi.y), seenHi.z);
    // The sun's projection runs along its rays, so a caster's shadow falls inside the caster's
    // own outline in this frame: only those outlines need texels. Flat meshes (floors, rugs)
    // leave no shadow on anything and would otherwise stretch the map over the whole ground.
    Vector3 castLo(1e30f, 1e30f, 1e30f), castHi(-1e30f, -1e30f, -1e30f);
    for (const SceneMesh& m : ctx.sceneMeshes) {
        const Bounds& b = m.bounds;
        if (!m.renderer->castShadows || m.transparent || std::min({b.extents.x, b.extents.y, b.extents.z}) < 0.005f)
            continue;
        Vector3 cLo, cHi;
        TurnedBox(b, toLight, cLo, cHi);
        if (cHi.x < lo.x || cLo.x > hi.x || cHi.y < lo.y || cLo.y > hi.y) continue;
        castLo = Vector3::Min(castLo, cLo);
        castHi = Vector3::Max(castHi, cHi);
    }
    lo = Vector3(std::max(lo.x, castLo.x), std::max(lo.y, castLo.y), std::min(lo.z, castLo.z));
    hi = Vector3(std::min(hi.x, castHi.x), std::min(hi.y, castHi.y), hi.z);
    return hi.x > lo.x && hi.y > lo.y;
}

uint64_t ShadowPass::SortCasters(RenderContext& ctx, const ShadowFitBox& box, int size,
                                 const Matrix4x4& lightViewProj) {
    // Casters that kept their pose for a while go to the cached map; the rest are drawn over a
    // copy of it every frame.
    const Frustum lightFrustum = ExtractFrustum(lightViewProj);
    moving_.clear();
    restingEntries_.clear();
    uint64_t signature = ShadowCache::Mix(box.version, static_cast<uint64_t>(size));
    // Round primitives cast at the detail the map's texels need, not the camera's: the camera
    // moving then leaves the cached casters as they are.
    const float texelsPerMetre = static_cast<float>(size) / (2.0f * box.half);
    for (uint32_t i = 0; i < ctx.sceneMeshes.size(); ++i) {
        SceneMesh& m = ctx.sceneMeshes[i];
        if (!m.renderer->castShadows || m.transparent || !Intersects(lightFrustum, m.bounds)) continue;
        if (!m.renderer->mesh) {
            const float reach = std::max({m.bounds.extents.x, m.bounds.extents.y, m.bounds.extents.z});
            m.casterMesh = Mesh::Primitive(m.renderer->primitive,
                                           Mesh::PrimitiveDetailFor(m.renderer->primitive, reach * texelsPerMetre))
                               .get();
        }
        const uint64_t pose =
            ShadowCache::PoseHash(m.casterMesh->uniqueId(), m.casterMesh->version(), m.doubleSided, m.model);
        ++ctx.stats.shadowCasters;
        if (cache_.IsSettled(m.renderer->InstanceId(), pose)) {
            restingEntries_.push_back({CasterKey(m), 0.0f, i});
            signature = ShadowCache::Mix(signature, pose);
        } else {
            moving_.push_back({CasterKey(m), 0.0f, i});
        }
    }
    return signature;
}

GLuint ShadowPass::UpdateMaps(RenderContext& ctx, const ShadowSetup& s, int size, uint64_t signature) {
    // The cached map is (re)made once the casters at rest have stayed the same for two frames, so
    // a scene where they keep changing pays nothing for the cache.
    const bool cacheHolds = !restingEntries_.empty() && signature == restingSignature_;
    const bool cacheNow = !restingEntries_.empty() && !cacheHolds && signature == lastFrameSignature_;
    lastFrameSignature_ = signature;
    if (cacheNow) {
        DrawCasters(ctx, resting_, true, restingEntries_, s.lightViewProj);
        restingSignature_ = signature;
    }
    if (!cacheHolds && !cacheNow) {
        moving_.insert(moving_.end(), restingEntries_.begin(), restingEntries_.end());
        DrawCasters(ctx, live_, true, moving_, s.lightViewProj);
        liveBase_ = 0;
        return live_.depthTexture();
    }
    if (moving_.empty()) return resting_.depthTexture();
    // Only the texels the moving casters cover, now and in the frame before, go back to the
    // cached depths: copying a whole map costs a software rasteriser milliseconds.
    const std::array<int, 4> dirty = MovingTexels(ctx, s.shadowMatrix, size);
    std::array<int, 4> restore = {0, 0, size, size};
    if (liveBase_ == restingSignature_)
        restore = {std::min(dirty[0], liveDirty_[0]), std::min(dirty[1], liveDirty_[1]),
                   std::max(dirty[2], liveDirty_[2]), std::max(dirty[3], liveDirty_[3])};
    if (restore[2] > restore[0] && restore[3] > restore[1]) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, resting_.framebuffer());
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, live_.framebuffer());
        glBlitFramebuffer(restore[0], restore[1], restore[2], restore[3], restore[0], restore[1], restore[2],
                          restore[3], GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    }
    DrawCasters(ctx, live_, false, moving_, s.lightViewProj);
    liveBase_ = restingSignature_;
    liveDirty_ = dirty;
    return live_.depthTexture();
}

std::array<int, 4> ShadowPass::MovingTexels(const RenderContext& ctx, const Matrix4x4& shadowMatrix, int size) const {
    std::array<int, 4> dirty = {size, size, 0, 0};
    for (const BatchEntry& e : moving_) {
        const Bounds& b = ctx.sceneMeshes[e.item].bounds;
        for (int c = 0; c < 8; ++c) {
            const Vector3 p(c & 1 ? b.Max().x : b.Min().x, c & 2 ? b.Max().y : b.Min().y,
                            c & 4 ? b.Max().z : b.Min().z);
            const Vector3 t = shadowMatrix.MultiplyPoint3x4(p) * static_cast<float>(size);
            dirty[0] = std::min(dirty[0], static_cast<int>(std::floor(t.x)) - 2);
            dirty[1] = std::min(dirty[1], static_cast<int>(std::floor(t.y)) - 2);
            dirty[2] = std::max(dirty[2], static_cast<int>(std::ceil(t.x)) + 2);
            dirty[3] = std::max(dirty[3], static_cast<int>(std::ceil(t.y)) + 2);
        }
    }
    for (int& v : dirty) v = std::clamp(v, 0, size);
    return dirty;
}

void ShadowPass::EnsureMaps(const RenderContext& ctx, int size) {
    const auto format = ctx.quality.compactShadowMaps ? GlRenderTarget::DepthFormat::CompareTexture16
                                                      : GlRenderTarget::DepthFormat::CompareTexture;
    live_.SetDepthFormat(format);
    resting_.SetDepthFormat(format);
    const bool liveMade = live_.Ensure(size, size);
    const bool restingMade = resting_.Ensure(size, size);
    if (liveMade || restingMade) restingSignature_ = liveBase_ = 0;
}

void ShadowPass::DrawCasters(RenderContext& ctx, const GlRenderTarget& map, bool clear,
                             std::vector<BatchEntry>& casters, const Matrix4x4& lightViewProj) {
    map.Bind();
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    if (clear) glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Closed meshes cast with their far side (faces turned away from the sun): lit faces then
    // cannot shadow themselves, and a floor facing the sun costs nothing. Double-sided materials
    // cast with both faces.
    glFrontFace(GL_CW);
    glCullFace(GL_FRONT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.0f, 2.0f);
    program_.Use();
    program_.Set("uLightViewProj", lightViewProj);
    GroupIntoRuns(casters, runs_);
    ctx.DrawRuns(ctx.sceneMeshes, casters, runs_, RenderContext::RunProgram::Casters);
    ctx.stats.shadowCastersDrawn += static_cast<int>(casters.size());
    glDisable(GL_POLYGON_OFFSET_FILL);
    glCullFace(GL_BACK);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

}  // namespace eng::render
