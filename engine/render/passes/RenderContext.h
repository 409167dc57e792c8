#pragma once
/// Internal to RenderSystem: what the passes of one frame share. The context owns the GPU copies
/// of meshes, the mesh programs and the frame's list of drawn mesh renderers; each pass owns its
/// own programs, buffers and targets (see the pass headers beside this one).
#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Matrix4x4.h"
#include "engine/render/GlProgram.h"
#include "engine/render/MeshBatches.h"
#include "engine/render/RenderSystem.h"

namespace eng {

class Camera;
class Mesh;
class MeshRenderer;
class Renderer;
struct EnvironmentSettings;

namespace render {

struct Plane {
    float a, b, c, d;
};
using Frustum = std::array<Plane, 6>;

/// The six planes of a view-projection matrix (pointing inwards).
Frustum ExtractFrustum(const Matrix4x4& viewProj);
/// False when `b` lies wholly outside one of the planes.
bool Intersects(const Frustum& f, const Bounds& b);
/// The box around `b` in a frame turned by `toFrame`.
void TurnedBox(const Bounds& b, const Quaternion& toFrame, Vector3& lo, Vector3& hi);
/// Drawn at all, and by `cam` when given (its culling mask holds the renderer's layer).
bool Visible(const Renderer& r, const Camera* cam);

/// Builds a program from the renderer's shader sources with `defines`; false with the reason in `error`.
bool BuildProgram(GlProgram& program, const std::string& name, const char* vertex, const char* fragment,
                  const std::vector<std::string>& defines, std::string* error);

/// A mesh renderer as drawn this frame, worked out once for the shadow pass and every camera.
struct SceneMesh {
    const MeshRenderer* renderer;
    const Mesh* mesh;
    Matrix4x4 model;
    Bounds bounds;
    bool transparent;
    bool doubleSided;
    MeshInstance instance;
    const Mesh* casterMesh;  ///< in the shadow map: round primitives at a detail for its texels
};

/// True when `cam`'s culling mask holds the mesh's layer.
bool SeenBy(const SceneMesh& m, const Camera& cam);

/// A transparent mesh a camera sees, with its distance for the back-to-front order.
struct DrawItem {
    const SceneMesh* item;
    float distance;
};

/// What the shadow pass hands the cameras.
struct ShadowSetup {
    bool active = false;
    int mode = 0;        ///< 1: one sample, 2: four filtered samples
    GLuint texture = 0;  ///< the map to sample
    Matrix4x4 lightViewProj;
    Matrix4x4 shadowMatrix;
    float texel = 0.0f;
};

/// One camera's view, as every pass drawing for it needs it.
struct CameraView {
    const Camera* camera = nullptr;
    Matrix4x4 viewProj;
    Vector3 position;
    Vector3 vignette;           ///< 1 / target width, 1 / target height, strength
    int shadowMode = 0;         ///< the shadow setup's mode, 0 without shadows
    GLuint target = 0;          ///< framebuffer the camera draws into
    int width = 0, height = 0;  ///< of the target, in pixels
};

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    uint64_t version = 0;
    int64_t lastUsedFrame = 0;
};

/// Batch keys: the mesh above four bits of draw state (mesh ids are process-unique and small).
uint64_t SceneKey(const SceneMesh& m, int variant);
uint64_t CasterKey(const SceneMesh& m);

class RenderContext {
public:
    // Mesh programs by variant (see kMeshFragment): unlit, lit, shadowed, softly shadowed.
    enum MeshVariant { kUnlit = 0, kLit = 1, kShadowed = 2, kSoftShadowed = 3, kMeshVariants = 4 };
    enum class RunProgram { Scene, Bound, Casters };

    RenderContext() = default;
    ~RenderContext();
    RenderContext(const RenderContext&) = delete;
    RenderContext& operator=(const RenderContext&) = delete;

    bool Init(std::string* error);

    /// Every drawn mesh renderer with its matrix, bounds and instance data; `camera` (with the
    /// target's height in pixels) picks the detail of round primitives.
    void GatherScene(const Camera* camera, int heightPx);
    static int VariantOf(const SceneMesh& m, int shadowMode);
    /// The GPU copy of `mesh`, uploaded again when the mesh changed.
    GpuMesh& Upload(const Mesh& mesh);
    /// Draws `list` (indices into `items`) grouped by `groups`, one instanced call per run. Scene
    /// runs pick their mesh program from the key; Bound runs use the program already in use, and
    /// Casters runs too, with each item's caster mesh.
    void DrawRuns(const std::vector<SceneMesh>& items, const std::vector<BatchEntry>& list,
                  const std::vector<BatchRun>& groups, RunProgram program);
    /// Forgets which mesh program is in use (after a pass used its own).
    void ForgetProgram() { currentVariant_ = -1; }
    /// Gives back the GPU memory of meshes no renderer used for a while (every 600 frames).
    void ReleaseIdleMeshes();

    RenderQuality quality;
    int64_t frame = 0;
    RenderStats stats;
    float pixelScale = 1.0f;  ///< of the 3D scene's target against the window, this frame
    GlProgram meshPrograms[kMeshVariants];
    GLuint emptyVao = 0;  ///< for draws that make their vertices in the shader
    std::vector<SceneMesh> sceneMeshes;

private:
    bool initialised_ = false;
    GLint meshDoubleSidedLoc_[kMeshVariants]{};
    int currentVariant_ = -1;
    std::unordered_map<uint64_t, GpuMesh> meshes_;
    GLuint meshInstanceBuffer_ = 0;
    std::vector<MeshInstance> instanceData_;
};

}  // namespace render
}  // namespace eng
