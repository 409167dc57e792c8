#pragma once
/// Internal to the renderer: GLSL 3.30 sources of every program it uses.
namespace eng::shaders {

/// Meshes: lit (sun with filtered shadows, hemispheric ambient, point lights, soft specular,
/// rim, fog) or unlit, with emission.
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
/// Depth only, into the sun's shadow map.
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
/// A triangle covering the screen; passes vUv (0..1) and vNdc (-1..1).
extern const char* const kFullscreenVertex;
/// Vertical sky gradient with a soft sun glow.
extern const char* const kSkyFragment;
/// Darkens the screen corners (drawn with multiplicative blending).
extern const char* const kVignetteFragment;
/// Camera-facing particle quads, one instance per particle, shapes drawn procedurally.
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
/// Outline: silhouettes into a mask, then a rim where the dilated mask is set and the mask is not.
extern const char* const kMaskFragment;
extern const char* const kOutlineFragment;
/// Coloured lines (debug) and coloured 2D quads in pixels (frame stats text).
extern const char* const kLineVertex;
extern const char* const kLineFragment;
extern const char* const kScreenVertex;

}  // namespace eng::shaders
