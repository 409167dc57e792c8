/*
 * Renders one camera's opaque view: it clears the target, sorts the visible meshes into opaque
 * batches and a transparent list, draws the batches and finally fills the background with sky if
 * the camera asks for it. Run drives the steps in a fixed order, because clearing depends on the
 * GL state it sets first and drawing depends on the runs and uniforms prepared just before. The
 * entry and run lists are members rebuilt for every camera, so they hold nothing of value between
 * calls.
 */
#include "engine/render/passes/OpaquePass.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/GlTarget.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Shaders.h"

namespace eng::render {

bool OpaquePass::Init(std::string* error) {
    return BuildProgram(sky_, "sky", shaders::kSkyVertex, shaders::kSkyFragment, {}, error);
}

void OpaquePass::Run(RenderContext& ctx, const CameraView& view, const Light* sun, const ShadowSetup& shadow,
                     const EnvironmentSettings& env, std::vector<DrawItem>& transparent) {
    const Camera& cam = *view.camera;
    BindRenderTarget(view.target, view.width, view.height);
    // Both the scissor test and the depth mask also limit glClear, so they are reset before Clear;
    // a leftover scissor would clear only part of the target.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    // The light shines along its forward axis. Without a sun a fixed downward direction keeps the
    // vector valid, while the black colour removes its contribution.
    const Vector3 sunDir = sun ? (sun->transform()->rotation().Normalized() * Vector3::Forward()).Normalized()
                               : Vector3(0.3f, -0.9f, 0.3f).Normalized();
    const Color sunColor = sun ? sun->color * sun->intensity : Color::Black();
    Clear(cam, env);
    Collect(ctx, view, transparent);
    SetSceneUniforms(ctx, view, sun, sunDir, sunColor, shadow, env);
    // SetSceneUniforms switched programs directly, so DrawRuns must not rely on one that ctx
    // remembers as bound.
    ctx.ForgetProgram();
    glActiveTexture(GL_TEXTURE0);
    // Unit 0 is the one uShadowMap is set to in SetSceneUniforms.
    glBindTexture(GL_TEXTURE_2D, shadow.active ? shadow.texture : 0);

    glEnable(GL_DEPTH_TEST);
    // Less-or-equal, because the sky lies exactly at the far plane, where the cleared depth has
    // the same value; a strict comparison would reject it.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glFrontFace(GL_CW);  // see the winding rule in Mesh.h
    glCullFace(GL_BACK);
    ctx.DrawRuns(ctx.sceneMeshes, entries_, runs_, RenderContext::RunProgram::Scene);
    if (cam.clearFlags == CameraClearFlags::Skybox) DrawSky(ctx, view, sunDir, sunColor, env);
}

// Depth keeps the colours already in the target, so this camera layers over an earlier one;
// Nothing keeps the depth too, so earlier geometry can still hide its meshes.
void OpaquePass::Clear(const Camera& cam, const EnvironmentSettings& env) const {
    switch (cam.clearFlags) {
        case CameraClearFlags::SolidColor:
            glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Skybox:  // the sky itself is drawn after the opaque geometry
            glClearColor(env.skyHorizonColor.r, env.skyHorizonColor.g, env.skyHorizonColor.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
        case CameraClearFlags::Nothing: break;
    }
}

void OpaquePass::Collect(const RenderContext& ctx, const CameraView& view, std::vector<DrawItem>& transparent) {
    // Opaque meshes go in runs of one mesh and program, near to far inside a run and runs by
    // their nearest mesh, so the depth test still rejects most hidden surfaces early.
    const Frustum frustum = ExtractFrustum(view.viewProj);
    entries_.clear();
    transparent.clear();
    for (uint32_t i = 0; i < ctx.sceneMeshes.size(); ++i) {
        const SceneMesh& m = ctx.sceneMeshes[i];
        if (!SeenBy(m, *view.camera) || !Intersects(frustum, m.bounds)) continue;
        const float distance = Vector3::Distance(m.bounds.center, view.position);
        // The list stores addresses into ctx.sceneMeshes, so that vector must not grow or be
        // reordered until the transparent meshes are drawn. Opaque entries store the index
        // instead.
        if (m.transparent)
            transparent.push_back({&m, distance});
        else
            entries_.push_back({SceneKey(m, RenderContext::VariantOf(m, view.shadowMode)), distance, i});
    }
    GroupIntoRuns(entries_, runs_);
}

void OpaquePass::SetSceneUniforms(RenderContext& ctx, const CameraView& view, const Light* sun, Vector3 sunDir,
                                  Color sunColor, const ShadowSetup& shadow, const EnvironmentSettings& env) const {
    const float amb = std::max(0.0f, env.ambientIntensity);
    std::vector<const Light*> points;
    // Takes the first four live point lights in list order, not the nearest or brightest; later
    // ones are ignored.
    for (const Light* l : Light::allLights())
        if (l->type == LightType::Point && points.size() < 4 && !l->IsDestroyRequested()) points.push_back(l);
    // Uniform values belong to a program object, so each program has to be bound and given the
    // full set.
    for (GlProgram& p : ctx.meshPrograms) {
        p.Use();
        p.Set("uViewProj", view.viewProj);
        p.Set("uCameraPos", view.position);
        p.Set("uSunDir", sunDir);
        p.SetRgb("uSunColor", sunColor);
        p.SetRgb("uAmbientSky", env.ambientSkyColor * amb);
        p.SetRgb("uAmbientGround", env.ambientGroundColor * amb);
        p.Set("uShadowStrength", sun ? Mathf::Clamp01(sun->shadowStrength) : 0.0f);
        p.Set("uShadowBias", sun ? std::max(0.0f, sun->shadowBias) : 0.0f);
        p.Set("uShadowMatrix", shadow.shadowMatrix);
        p.Set("uShadowTexel", Vector2(shadow.texel, shadow.texel));
        p.Set("uShadowMap", 0);
        // Start, end and an on/off flag travel in one vector.
        p.Set("uFog", Vector3(env.fogStartDistance, env.fogEndDistance, env.fog ? 1.0f : 0.0f));
        p.SetRgb("uFogColor", env.fogColor);
        p.Set("uVignette", view.vignette);
        for (size_t i = 0; i < points.size(); ++i) {
            const std::string n = std::to_string(i);
            p.Set(("uPointPos[" + n + "]").c_str(), points[i]->transform()->position());
            p.SetRgb(("uPointColor[" + n + "]").c_str(), points[i]->color * points[i]->intensity);
            // The floor keeps a zero or negative range positive.
            p.Set(("uPointRange[" + n + "]").c_str(), std::max(0.01f, points[i]->range));
        }
        // Array slots past this count keep values from earlier calls, so the count has to be set
        // even when it is zero.
        p.Set("uPointCount", static_cast<int>(points.size()));
    }
}

void OpaquePass::DrawSky(RenderContext& ctx, const CameraView& view, Vector3 sunDir, Color sunColor,
                         const EnvironmentSettings& env) {
    // At the far plane with the depth test on, only pixels no geometry covers are shaded.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    sky_.Use();
    sky_.Set("uInvViewProj", view.viewProj.Inverse());
    sky_.SetRgb("uTop", env.skyTopColor);
    sky_.SetRgb("uHorizon", env.skyHorizonColor);
    sky_.SetRgb("uBottom", env.skyBottomColor);
    sky_.Set("uSunDir", sunDir);
    sky_.SetRgb("uSunColor", sunColor);
    sky_.Set("uVignette", view.vignette);
    glBindVertexArray(ctx.emptyVao);
    // The three vertices carry no attributes, but a core profile still needs a vertex array bound,
    // hence emptyVao.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++ctx.stats.drawCalls;
    // Restored so that later depth clears and draws take effect.
    glDepthMask(GL_TRUE);
}

}  // namespace eng::render
