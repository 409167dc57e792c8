#pragma once
/// Registers the render module with the data layer: the loaders of materials (".mat.json") and
/// meshes (".mesh.json") and the authored fields of MeshRenderer, Camera, Light, ParticleSystem,
/// Outline and RenderSettings. Call once at start-up (safe to call again). Lives in the
/// `tumble_render_types` library, which links the data layer.
namespace eng {

void RegisterRenderTypes();

}  // namespace eng
