#pragma once
/// Internal to the renderer: GLSL 3.30 sources of every program it uses.
#include <string>
#include <vector>

namespace eng::shaders {

/// The source with the shared functions put in where it names them ("@VIGNETTE@") and a
/// `#define` for each entry of `defines` (the program's variant).
std::string Expand(const char* source, const std::vector<std::string>& defines = {});

/// Meshes: lit (sun with filtered shadows, hemispheric ambient, point lights, soft specular,
/// rim, fog) or unlit, with emission. Scene programs darken the corners themselves (vignette),
/// which saves a full-screen pass.
extern const char* const kMeshVertex;
extern const char* const kMeshFragment;
/// Depth only, into the sun's shadow map.
extern const char* const kShadowVertex;
extern const char* const kShadowFragment;
/// A triangle covering the screen; passes vUv (0..1) and vNdc (-1..1).
extern const char* const kFullscreenVertex;
/// Vertical sky gradient with a soft sun glow, drawn at the far plane behind the geometry.
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
/// Camera-facing particle quads, one instance per particle, shapes drawn procedurally.
extern const char* const kParticleVertex;
extern const char* const kParticleFragment;
/// Stretches the 3D scene's own smaller target over the window (with kFullscreenVertex).
extern const char* const kUpscaleFragment;
/// Outline: silhouettes into a mask, then a rim where the dilated mask is set and the mask is not.
extern const char* const kMaskFragment;
extern const char* const kOutlineFragment;
/// Coloured lines (debug) and coloured 2D quads in pixels (frame stats text).
extern const char* const kLineVertex;
extern const char* const kLineFragment;
extern const char* const kScreenVertex;

}  // namespace eng::shaders
