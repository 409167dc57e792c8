/*
 * Draws each frame with OpenGL: the 3D scene, then overlays, statistics and requested screenshots.
 * Render() sets up GL on its first call with a window, gathers the drawn meshes once, fits and
 * draws the sun's shadow map for one camera, then draws every camera from that same list into the
 * window or into a smaller target stretched over it. Opaque meshes go out as instanced runs, while
 * transparent meshes and particle systems follow one at a time from far to near. Impl holds the GL
 * objects, the cached shadow map and scratch lists that the passes overwrite in turn, so the order
 * of the passes matters.
 */
#include "engine/render/RenderSystem.h"

#include <epoxy/gl.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/GlProgram.h"
#include "engine/render/Light.h"
#include "engine/render/MeshBatches.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Screenshot.h"
#include "engine/render/ShadowCache.h"
#include "engine/render/Shaders.h"
#include "engine/render/Window.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_easy_font.h>
#pragma GCC diagnostic pop

namespace eng {

namespace {

using SteadyClock = std::chrono::steady_clock;

// A mesh vertex as it lies in the GPU buffer, 12 + 12 + 4 = 28 bytes without padding. Upload()
// fills it and describes the same layout to GL through offsetof, so a new field reaches the shader
// only with an attribute added there.
struct MeshVertex {
    float position[3];
    float normal[3];
    uint8_t color[4];
};

// The GL copy of one mesh. `version` is the mesh version last copied, an `indexCount` of 0 means
// there is nothing to draw, and `lastUsedFrame` lets Render() free copies that lie idle.
struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    uint64_t version = 0;
    int64_t lastUsedFrame = 0;
};

// `size` must stay right behind `position`, because Init() feeds the two to the shader as one
// attribute of four floats. `rotation` is in radians.
struct ParticleInstance {
    float position[3];
    float size;
    float color[4];
    float rotation;
};

// Two of these in a row make one debug line, both carrying the colour of that line.
struct LineVertex {
    float position[3];
    float color[4];
};

// DrawStats() reads the output of stb_easy_font through this type, so its 16 bytes (three floats,
// then four colour bytes) must keep matching the vertex format of that library.
struct ScreenVertex {
    float position[3];
    uint8_t color[4];
};

// A point lies on the inner side when a*x + b*y + c*z + d is 0 or more. The normals are not scaled
// to unit length, so only the sign of that sum has a meaning, not its size as a distance.
struct Plane {
    float a, b, c, d;
};
using Frustum = std::array<Plane, 6>;

// Gribb and Hartmann: the planes of a view-projection matrix are sums and differences of its rows.
Frustum ExtractFrustum(const Matrix4x4& vp) {
    // A clip coordinate is one matrix row times the point: x comes from row 0 and w from row 3. A
    // point is in view when -w <= x <= w, and the same for y and z, so w + x >= 0 gives the plane
    // row 3 plus row 0, and w - x >= 0 gives row 3 minus row 0.
    auto row = [&](int r) { return std::array<float, 4>{vp(r, 0), vp(r, 1), vp(r, 2), vp(r, 3)}; };
    auto r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    Frustum f;
    auto make = [](const std::array<float, 4>& a, const std::array<float, 4>& b, float s) {
        return Plane{a[0] + s * b[0], a[1] + s * b[1], a[2] + s * b[2], a[3] + s * b[3]};
    };
    // Left, right, bottom, top, near and far. Intersects() walks all six, so nothing depends on
    // this order.
    f[0] = make(r3, r0, 1.0f);
    f[1] = make(r3, r0, -1.0f);
    f[2] = make(r3, r1, 1.0f);
    f[3] = make(r3, r1, -1.0f);
    f[4] = make(r3, r2, 1.0f);
    f[5] = make(r3, r2, -1.0f);
    return f;
}

// Tests the box corner that lies farthest along each plane's normal. For the plane x >= -5 (a = 1,
// d = 5) a box with centre x = -6 and extent 2 gives -1 + 2 = 1 and stays; with centre -8 it gives
// -3 + 2 = -1 and is out. A box just outside an edge of the view can still pass, which costs a
// draw but loses nothing visible.
bool Intersects(const Frustum& f, const Bounds& b) {
    for (const Plane& p : f) {
        float dist = p.a * b.center.x + p.b * b.center.y + p.c * b.center.z + p.d;
        float reach = std::fabs(p.a) * b.extents.x + std::fabs(p.b) * b.extents.y + std::fabs(p.c) * b.extents.z;
        if (dist + reach < 0.0f) return false;
    }
    return true;
}

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f)); }

// A mesh renderer as drawn this frame, worked out once for the shadow pass and every camera.
struct SceneMesh {
    // Neither pointer owns anything. Both must stay valid until the frame in which GatherScene()
    // stored them has been drawn.
    const MeshRenderer* renderer;
    const Mesh* mesh;
    Matrix4x4 model;
    Bounds bounds;
    bool transparent;
    bool doubleSided;
    MeshInstance instance;
    const Mesh* casterMesh;  // in the shadow map: round primitives at a detail for its texels
};

// `item` points into sceneMeshes, so that list must not grow or be cleared while draw items are in
// use.
struct DrawItem {
    const SceneMesh* item;
    float distance;  // from the camera, for sorting
};

// The box around `b` in a frame turned by `toFrame` (the sun's frame for the shadow fit).
void TurnedBox(const Bounds& b, const Quaternion& toFrame, Vector3& lo, Vector3& hi) {
    // The box starts inside out, so the first corner sets both ends whatever its coordinates are.
    lo = Vector3(1e30f, 1e30f, 1e30f);
    hi = Vector3(-1e30f, -1e30f, -1e30f);
    // The three low bits of i choose the corner: i = 5 (binary 101) takes the largest x, the
    // smallest y and the largest z. All eight are needed, since after the turn any of them can be
    // the outermost.
    for (int i = 0; i < 8; ++i) {
        Vector3 p = toFrame * Vector3(i & 1 ? b.Max().x : b.Min().x, i & 2 ? b.Max().y : b.Min().y,
                                      i & 4 ? b.Max().z : b.Min().z);
        lo = Vector3::Min(lo, p);
        hi = Vector3::Max(hi, p);
    }
}

// An entry of the back-to-front queue in RenderCamera(). A null `mesh` is what marks a particle
// system there, so exactly one of the two pointers is set.
struct TransparentItem {
    float distance;
    const DrawItem* mesh;          // or
    const ParticleSystem* system;  // one of the two
};

// What the shadow pass hands to every camera. While `active` is false the cameras choose programs
// without shadows and bind no map. `mode` is 1 for plain and 2 for soft shadows, and `texel` is
// one map texel in texture coordinates, for example 1/2048.
struct ShadowSetup {
    bool active = false;
    int mode = 0;
    GLuint texture = 0;  // the map to sample
    Matrix4x4 lightViewProj;
    Matrix4x4 shadowMatrix;
    float texel = 0.0f;
};

}  // namespace

// The GL objects and working lists of the renderer. The lists are members so that their memory is
// kept from one frame to the next; their contents are refilled by the pass that uses them.
struct RenderSystem::Impl {
    RenderQuality quality;
    // Set by SetQuality(). Without it the first Render() with a window derives the quality from
    // the name of the GL renderer.
    bool qualityChosen = false;
    // True from the moment Init() is entered, even if it then fails, while `ready` needs success.
    // The first prevents a second attempt and tells the destructor that GL objects may exist; the
    // second gates all drawing.
    bool initialised = false;
    bool ready = false;
    // Counts the frames rendered with a window. Upload() stamps each mesh with it, and the
    // clean-up at the end of Render() compares against those stamps.
    int64_t frame = 0;

    // Mesh programs by variant (see kMeshFragment): unlit, lit, shadowed, softly shadowed.
    enum MeshVariant { kUnlit = 0, kLit = 1, kShadowed = 2, kSoftShadowed = 3, kMeshVariants = 4 };
    GlProgram meshPrograms[kMeshVariants];
    GlProgram particlePrograms[6];  // by ParticleShape
    GlProgram shadowProgram, skyProgram, maskProgram, outlineProgram, lineProgram, screenProgram, upscaleProgram;
    GLint meshDoubleSidedLoc[kMeshVariants]{};
    // The mesh program that DrawRuns() last put in use, or -1 when unknown. Code that switches to
    // another program must set it back to -1 before the next Scene run, or that run may draw with
    // the wrong program.
    int currentVariant = -1;

    // Keyed by Mesh::uniqueId(). The reference that Upload() returns stays good while other meshes
    // are added, because an unordered_map does not move its elements when it grows; only the
    // clean-up in Render() erases.
    std::unordered_map<uint64_t, GpuMesh> meshes;
    // Has no attributes. The sky, outline and upscale passes draw three vertices without any
    // vertex data, but a core GL context still wants a vertex array bound for that.
    GLuint emptyVao = 0;
    // One buffer for the instance data of every mesh draw, refilled by each DrawRuns() call.
    GLuint meshInstanceBuffer = 0;
    // The shadow map that is sampled, and the cached one holding only the casters at rest.
    GLuint shadowFbo = 0, shadowTexture = 0;
    GLuint restingFbo = 0, restingTexture = 0;
    int shadowSize = 0;
    ShadowCache shadowCache;
    uint64_t restingSignature = 0;    // of what the cached map holds (0: nothing valid)
    uint64_t lastFrameSignature = 0;  // of the casters at rest in the previous frame
    // The sampled map is the cached one plus the moving casters drawn over it in `liveDirty`
    // (texels x0, y0, x1, y1) when `liveBase` equals restingSignature.
    uint64_t liveBase = 0;
    std::array<int, 4> liveDirty{};
    // The 3D scene's own target when it is drawn below the window's resolution.
    float sceneScale = 0.0f;  // chosen this frame (0: not yet), logged when it changes
    bool scaleForced = false;  // by TUMBLE_RENDER_SCALE
    GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
    int sceneWidth = 0, sceneHeight = 0;
    GLuint maskFbo = 0, maskTexture = 0;
    int maskWidth = 0, maskHeight = 0;
    GLuint particleVao = 0, particleQuad = 0, particleInstances = 0;
    GLuint lineVao = 0, lineVbo = 0;
    GLuint screenVao = 0, screenVbo = 0, screenIbo = 0;

    std::vector<std::pair<int, OverlayDraw>> overlays;
    int nextOverlay = 1;

    struct PendingShot {
        std::string path;
        ScreenshotDone done;
    };
    std::vector<PendingShot> shots;

    RenderStats stats;
    SteadyClock::time_point lastRender{};

    // Filled once per frame by GatherScene(). Batch entries hold indices into it and `transparent`
    // holds pointers into it, so it has to stay unchanged until the last camera is drawn.
    std::vector<SceneMesh> sceneMeshes;
    std::vector<DrawItem> transparent;
    // Scratch for the shadow, camera and outline passes alike. Each refills `entries` and `runs`
    // before drawing, so nothing may count on their contents once another pass has run.
    std::vector<BatchEntry> entries, restingEntries;
    std::vector<BatchRun> runs;
    std::vector<MeshInstance> instanceData;
    std::vector<SceneMesh> maskItems;
    float pixelScale = 1.0f;  // of the 3D scene's target against the window, this frame
    std::vector<ParticleInstance> instanceScratch;
    std::vector<std::pair<float, uint32_t>> particleOrder;

    ~Impl();
    bool Init();
    GpuMesh& Upload(const Mesh& mesh);
    void EnsureShadowMap(int size);
    void EnsureMask(int w, int h);
    void EnsureSceneTarget(int w, int h);
    ShadowSetup RenderShadows(const Camera* camera, const Light* sun, const EnvironmentSettings& env);
    void DrawCasters(GLuint fbo, bool clear, std::vector<BatchEntry>& casters, const Matrix4x4& lightViewProj);
    void RenderCamera(const Camera& cam, GLuint target, int w, int h, const Light* sun, const ShadowSetup& shadow,
                      const EnvironmentSettings& env, bool drawDebug);
    // Every drawn mesh renderer with its matrix, bounds and instance data; `camera` (with the
    // target's height in pixels) picks the detail of round primitives.
    void GatherScene(const Camera* camera, int heightPx);
    enum class RunProgram { Scene, Bound, Casters };
    static int VariantOf(const SceneMesh& m, int shadowMode);
    // Draws `entries` (indices into `items`) grouped by `runs`, one instanced call per run. Scene
    // runs pick their mesh program from the key; Bound runs use the program already in use, and
    // Casters runs too, with each item's caster mesh.
    void DrawRuns(const std::vector<SceneMesh>& items, const std::vector<BatchEntry>& list,
                  const std::vector<BatchRun>& groups, RunProgram program);
    void DrawParticles(const ParticleSystem& ps, const Camera& cam, const Matrix4x4& viewProj, const EnvironmentSettings& env,
                       Vector3 vignette);
    // Outline widths are in window pixels; `target` is `pixelScale` times the window's size.
    void DrawOutlines(const Camera& cam, const Matrix4x4& viewProj, GLuint target, int w, int h);
    void DrawDebugLines(const Matrix4x4& viewProj);
    void DrawStats(int w, int h, const std::string& renderer);
    void SetOverlayState(int w, int h);
};

// Without an earlier Init() it makes no GL call, which is what a renderer without a window needs.
// Otherwise the GL context must still be current here. Names that are still 0, such as a scene
// target that was never needed, are ignored by the glDelete functions.
RenderSystem::Impl::~Impl() {
    if (!initialised) return;
    for (auto& [id, m] : meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    GLuint vaos[] = {emptyVao, particleVao, lineVao, screenVao};
    glDeleteVertexArrays(4, vaos);
    GLuint buffers[] = {particleQuad, particleInstances, lineVbo, screenVbo, screenIbo};
    glDeleteBuffers(5, buffers);
    glDeleteBuffers(1, &meshInstanceBuffer);
    GLuint textures[] = {shadowTexture, restingTexture, maskTexture, sceneColor};
    glDeleteTextures(4, textures);
    glDeleteRenderbuffers(1, &sceneDepth);
    GLuint fbos[] = {shadowFbo, restingFbo, maskFbo, sceneFbo};
    glDeleteFramebuffers(4, fbos);
}

// Builds all programs before making any buffer and stops at the first that fails, with `ready`
// left false. Render() then skips the drawing but still answers screenshot requests and swaps the
// window.
bool RenderSystem::Impl::Init() {
    initialised = true;
    std::string error;
    struct Build {
        GlProgram* program;
        std::string name;
        const char* vs;
        const char* fs;
        std::vector<std::string> defines;
    };
    // The four mesh variants share one pair of sources and differ only in their defines, each
    // adding one to the list of the variant before it. Their places must agree with the
    // MeshVariant values, since VariantOf() results index this array.
    std::vector<Build> builds = {
        {&meshPrograms[kUnlit], "mesh", shaders::kMeshVertex, shaders::kMeshFragment, {}},
        {&meshPrograms[kLit], "mesh lit", shaders::kMeshVertex, shaders::kMeshFragment, {"LIT"}},
        {&meshPrograms[kShadowed], "mesh shadowed", shaders::kMeshVertex, shaders::kMeshFragment, {"LIT", "SHADOWED"}},
        {&meshPrograms[kSoftShadowed], "mesh soft", shaders::kMeshVertex, shaders::kMeshFragment,
         {"LIT", "SHADOWED", "SOFT_SHADOWED"}},
        {&shadowProgram, "shadow", shaders::kShadowVertex, shaders::kShadowFragment, {}},
        {&skyProgram, "sky", shaders::kSkyVertex, shaders::kSkyFragment, {}},
        {&maskProgram, "mask", shaders::kMeshVertex, shaders::kMaskFragment, {}},
        {&outlineProgram, "outline", shaders::kFullscreenVertex, shaders::kOutlineFragment, {}},
        {&upscaleProgram, "upscale", shaders::kFullscreenVertex, shaders::kUpscaleFragment, {}},
        {&lineProgram, "line", shaders::kLineVertex, shaders::kLineFragment, {}},
        {&screenProgram, "screen", shaders::kScreenVertex, shaders::kLineFragment, {}},
    };
    // One particle program per shape, picked by a define, so that SHAPE_0 to SHAPE_5 match the
    // indices DrawParticles() uses.
    for (int shape = 0; shape < 6; ++shape)
        builds.push_back({&particlePrograms[shape], fmt::format("particle {}", shape), shaders::kParticleVertex,
                          shaders::kParticleFragment, {fmt::format("SHAPE_{}", shape)}});
    for (const Build& b : builds) {
        if (!b.program->Build(b.name.c_str(), shaders::Expand(b.vs, b.defines).c_str(),
                              shaders::Expand(b.fs, b.defines).c_str(), &error)) {
            Log::Error("Renderer cannot start: " + error);
            return false;
        }
    }
    // Looked up once, because DrawRuns() sets this uniform for each run.
    for (int v = 0; v < kMeshVariants; ++v) meshDoubleSidedLoc[v] = meshPrograms[v].Loc("uDoubleSided");

    glGenVertexArrays(1, &emptyVao);
    glGenBuffers(1, &meshInstanceBuffer);

    // Particles: one quad shared by every instance, instance data streamed each frame.
    glGenVertexArrays(1, &particleVao);
    glBindVertexArray(particleVao);
    // The corners are in triangle strip order: vertices 0, 1, 2 and then 1, 2, 3 cover the unit
    // square around the origin.
    const float corners[] = {-0.5f, -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f};
    glGenBuffers(1, &particleQuad);
    glBindBuffer(GL_ARRAY_BUFFER, particleQuad);
    glBufferData(GL_ARRAY_BUFFER, sizeof(corners), corners, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    // The vertex array remembers which buffer was bound at this call, so the corner buffer must be
    // bound now and the instance buffer only afterwards.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    glGenBuffers(1, &particleInstances);
    glBindBuffer(GL_ARRAY_BUFFER, particleInstances);
    const GLsizei stride = sizeof(ParticleInstance);
    glEnableVertexAttribArray(1);
    // Four floats starting at `position` also take in `size`, which follows it directly.
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ParticleInstance, position)));
    // A divisor of 1 moves the attribute on once per particle instead of once per corner.
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ParticleInstance, color)));
    glVertexAttribDivisor(2, 1);
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ParticleInstance, rotation)));
    glVertexAttribDivisor(3, 1);

    glGenVertexArrays(1, &lineVao);
    glBindVertexArray(lineVao);
    glGenBuffers(1, &lineVbo);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex), reinterpret_cast<void*>(offsetof(LineVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex), reinterpret_cast<void*>(offsetof(LineVertex, color)));

    glGenVertexArrays(1, &screenVao);
    glBindVertexArray(screenVao);
    glGenBuffers(1, &screenVbo);
    glBindBuffer(GL_ARRAY_BUFFER, screenVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(ScreenVertex), reinterpret_cast<void*>(offsetof(ScreenVertex, position)));
    glEnableVertexAttribArray(1);
    // The GL_TRUE scales the colour bytes from 0..255 to 0..1, so the shader gets the same range
    // as from the float colours of the debug lines.
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(ScreenVertex), reinterpret_cast<void*>(offsetof(ScreenVertex, color)));
    // Text comes as quads; one index list turns up to 4096 of them into triangles.
    std::vector<uint32_t> quadIndices;
    // Quad 1, for example, has vertices 4 to 7 and gives the triangles 4, 5, 6 and 4, 6, 7.
    // DrawStats() cuts its text off at the same 4096 quads, so the two numbers must change
    // together.
    for (uint32_t q = 0; q < 4096; ++q)
        quadIndices.insert(quadIndices.end(), {q * 4, q * 4 + 1, q * 4 + 2, q * 4, q * 4 + 2, q * 4 + 3});
    glGenBuffers(1, &screenIbo);
    // This binding is recorded in screenVao, which must therefore still be bound. DrawStats()
    // relies on it and binds only the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, screenIbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadIndices.size() * 4), quadIndices.data(), GL_STATIC_DRAW);
    // Unbound so that a later index buffer binding cannot change screenVao by accident.
    glBindVertexArray(0);

    ready = true;
    return true;
}

// Returns the GL copy of a mesh, making it on first use and refilling it when the mesh has a new
// version. It leaves the vertex array and array buffer bindings changed whenever it copies, so
// callers bind their own afterwards.
GpuMesh& RenderSystem::Impl::Upload(const Mesh& mesh) {
    GpuMesh& g = meshes[mesh.uniqueId()];
    // Stamped before the early return, so that a mesh which is drawn but does not change also
    // counts as used.
    g.lastUsedFrame = frame;
    // The second test covers a new entry, whose version 0 could equal that of the mesh although no
    // buffers exist yet.
    if (g.version == mesh.version() && g.vao) return g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, color)));
        // Per-instance data (MeshInstance); DrawRuns points these at each run's instances.
        for (GLuint a = 3; a <= 10; ++a) {
            // Attributes 3 to 10 are enabled here once, but have no buffer until DrawRuns() points
            // them at a place in meshInstanceBuffer.
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
    } else {
        // The index buffer comes back with the vertex array, but the array buffer binding is not
        // part of that state and has to be set again.
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    }
    std::string why;
    const bool valid = mesh.Validate(&why);
    if (!valid) Log::Errorf("Mesh {} cannot be drawn: {}", mesh.path.empty() ? "(made in code)" : mesh.path, why);
    // An invalid mesh is uploaded empty and still gets its version recorded below. The error is
    // therefore logged once per version instead of every frame, and DrawRuns() skips the mesh
    // because its index count is 0.
    std::vector<MeshVertex> vertices(valid ? mesh.vertices().size() : 0);
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vector3& p = mesh.vertices()[i];
        // Normals and colours may be missing or shorter than the positions: the vertices left over
        // point up and are white.
        Vector3 n = i < mesh.normals().size() ? mesh.normals()[i] : Vector3::Up();
        Color c = i < mesh.colors().size() ? mesh.colors()[i] : Color::White();
        vertices[i] = {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}};
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)), vertices.data(), GL_STATIC_DRAW);
    const auto& idx = mesh.triangles();
    // Fills the index buffer of whichever vertex array is bound, so both branches above must have
    // bound g.vao.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, valid ? static_cast<GLsizeiptr>(idx.size() * 4) : 0, valid ? idx.data() : nullptr,
                 GL_STATIC_DRAW);
    g.indexCount = valid ? static_cast<GLsizei>(idx.size()) : 0;
    g.version = mesh.version();
    return g;
}

// Makes the two depth maps, or gives them new storage when the size changes. Both always have the
// same size, which the copy between them in RenderShadows() needs.
void RenderSystem::Impl::EnsureShadowMap(int size) {
    if (shadowFbo && shadowSize == size) return;
    if (!shadowFbo) {
        glGenFramebuffers(1, &shadowFbo);
        glGenTextures(1, &shadowTexture);
        glGenFramebuffers(1, &restingFbo);
        glGenTextures(1, &restingTexture);
    }
    shadowSize = size;
    // New storage holds no usable depths. With both signatures at 0 the next frames first draw all
    // casters afresh and then rebuild the cached map.
    restingSignature = liveBase = 0;
    for (auto [fbo, texture] : {std::pair{shadowFbo, shadowTexture}, {restingFbo, restingTexture}}) {
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Outside the map reads the border at the far depth: lit, with no test in the shader.
        const float border[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
        glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
        // With comparison on, a sample returns the outcome of "reference depth <= stored depth"
        // instead of the depth, and linear filtering blends those outcomes between texels.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
        // These framebuffers have no colour attachment, so drawing and reading colour are switched
        // off for them.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Keeps one colour and depth target for the scene below window resolution and gives it new storage
// when the size changes. Linear filtering smooths the picture when Render() stretches it over the
// window.
void RenderSystem::Impl::EnsureSceneTarget(int w, int h) {
    if (sceneFbo && sceneWidth == w && sceneHeight == h) return;
    if (!sceneFbo) {
        glGenFramebuffers(1, &sceneFbo);
        glGenTextures(1, &sceneColor);
        glGenRenderbuffers(1, &sceneDepth);
    }
    sceneWidth = w;
    sceneHeight = h;
    glBindTexture(GL_TEXTURE_2D, sceneColor);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColor, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Keeps a one-channel silhouette target of the size the camera draws at. It has no depth buffer,
// so every part of an outlined object marks it, whatever stands in front.
void RenderSystem::Impl::EnsureMask(int w, int h) {
    if (maskFbo && maskWidth == w && maskHeight == h) return;
    if (!maskFbo) {
        glGenFramebuffers(1, &maskFbo);
        glGenTextures(1, &maskTexture);
    }
    maskWidth = w;
    maskHeight = h;
    glBindTexture(GL_TEXTURE_2D, maskTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, w, h, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // The rim pass also samples beside its own pixel, and clamping stops those samples from
    // wrapping round to the opposite edge of the screen.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindFramebuffer(GL_FRAMEBUFFER, maskFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, maskTexture, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

namespace {

// A null camera leaves out the layer test, so that only isDrawn() decides.
bool Visible(const Renderer& r, const Camera* cam) {
    if (!r.isDrawn()) return false;
    return !cam || cam->cullingMask.Contains(r.gameObject()->layer());
}

// For gathered meshes, which have already passed isDrawn(); only the layer is still open, as it
// depends on the camera.
bool SeenBy(const SceneMesh& m, const Camera& cam) { return cam.cullingMask.Contains(m.renderer->gameObject()->layer()); }

}  // namespace

// Fills sceneMeshes for the whole frame. `camera` only sets the detail of round primitives and may
// be null; layers and view are left to the later passes, because the list serves all cameras and
// the shadow map.
void RenderSystem::Impl::GatherScene(const Camera* camera, int heightPx) {
    sceneMeshes.clear();
    // Round primitives take the coarsest detail level that still looks round from the main
    // camera: a software rasteriser shades whole blocks of pixels per triangle, so many tiny
    // triangles cost far more than the pixels they cover.
    Vector3 eye;
    float pixelsPerMetre = 0.0f;  // at one metre (perspective) or anywhere (orthographic)
    if (camera) {
        eye = camera->transform()->position();
        const float halfHeight = 0.5f * static_cast<float>(heightPx);
        // Pixels covered by one metre. At a height of 720 and a 60 degree view this is 360 /
        // tan(30 degrees) = 623.5 at one metre distance; an orthographic size of 5 gives 360 / 5 =
        // 72 at any distance. The clamps keep a zero size or an extreme angle from dividing by
        // zero.
        pixelsPerMetre = camera->orthographic
                             ? halfHeight / std::max(1e-3f, camera->orthographicSize)
                             : halfHeight / std::tan(Mathf::Clamp(camera->fieldOfView, 1.0f, 179.0f) * 0.5f * Mathf::Deg2Rad);
    }
    for (Renderer* r : Renderer::All()) {
        auto* mr = dynamic_cast<MeshRenderer*>(r);
        if (!mr || !mr->isDrawn()) continue;
        const Matrix4x4 model = mr->transform()->localToWorldMatrix();
        const Mesh* drawn = &mr->drawnMesh();
        // Only renderers without a mesh of their own draw a primitive, so a mesh set by the user
        // is never swapped for another detail level.
        if (!mr->mesh && camera) {
            const Bounds world = MeshRenderer::WorldBounds(drawn->bounds(), model);
            const float radius = std::max({world.extents.x, world.extents.y, world.extents.z});
            // Measured to the near side of the object, with a small floor for a camera inside it.
            // With the 623.5 above, a sphere of radius 0.5 whose centre is 10 m away counts as 0.5
            // * 623.5 / 9.5 = 32.8 pixels.
            const float distance = camera->orthographic ? 1.0f : std::max(1e-3f, Vector3::Distance(world.center, eye) - radius);
            const int level = Mesh::PrimitiveDetailFor(mr->primitive, radius * pixelsPerMetre / distance);
            if (level > 0) drawn = Mesh::Primitive(mr->primitive, level).get();
        }
        const Mesh& mesh = *drawn;
        const Material& m = mr->drawnMaterial();
        Color c = mr->EffectiveColor();
        // The alpha of an opaque material must not carry through to the instance colour.
        if (!m.isTransparent()) c.a = 1.0f;
        // The glow adds to the lit colour, so an intensity of 1 takes a surface close to white.
        const Color glow = mr->EffectiveEmissionColor() * (m.EmissionIntensity(mr->EffectiveEmissionAmount()) * 0.8f);
        // The bounds are worked out again here, since `mesh` may now be another detail level than
        // the one measured above. The caster mesh starts out the same and may be replaced by
        // RenderShadows().
        sceneMeshes.push_back({mr, &mesh, model, MeshRenderer::WorldBounds(mesh.bounds(), model), m.isTransparent(),
                               m.doubleSided, PackInstance(model, c, glow, m.smoothness), &mesh});
    }
}

namespace {
// Batch keys: the mesh above four bits of draw state (mesh ids are process-unique and small).
uint64_t SceneKey(const SceneMesh& m, int variant) {
    // Mesh id 5 with variant 2 and both sides drawn gives 80 + 4 + 1 = 85. DrawRuns() takes this
    // apart again with `key & 1` and `(key >> 1) & 7`, so there is room for eight variants.
    return (m.mesh->uniqueId() << 4) | (static_cast<uint64_t>(variant) << 1) | (m.doubleSided ? 1u : 0u);
}
// The variant bits stay 0, because the shadow and mask passes draw all their runs with a single
// program.
uint64_t CasterKey(const SceneMesh& m) { return (m.casterMesh->uniqueId() << 4) | (m.doubleSided ? 1u : 0u); }
}  // namespace

// Unlit materials win over everything else. A mesh that does not receive shadows gets the plain
// lit program even while the map is active.
int RenderSystem::Impl::VariantOf(const SceneMesh& m, int shadowMode) {
    if (m.renderer->drawnMaterial().shader == ShaderKind::Unlit) return kUnlit;
    if (shadowMode > 0 && m.renderer->receiveShadows) return shadowMode == 2 ? kSoftShadowed : kShadowed;
    return kLit;
}

// Uploads the instances of all runs at once, in run order, then draws each run from its own part
// of the buffer. `list` must be the one that `groups` was made from, since the runs are ranges in
// it, and its item numbers must be indices into `items`.
void RenderSystem::Impl::DrawRuns(const std::vector<SceneMesh>& items, const std::vector<BatchEntry>& list,
                                  const std::vector<BatchRun>& groups, RunProgram program) {
    if (groups.empty()) return;
    instanceData.clear();
    for (const BatchRun& run : groups)
        for (uint32_t i = run.first; i < run.first + run.count; ++i) instanceData.push_back(items[list[i].item].instance);
    glBindBuffer(GL_ARRAY_BUFFER, meshInstanceBuffer);
    // Giving the buffer new storage each time leaves the data of earlier draws alone, so there is
    // no wait for draws still under way.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceData.size() * sizeof(MeshInstance)), instanceData.data(),
                 GL_STREAM_DRAW);
    size_t offset = 0;
    for (const BatchRun& run : groups) {
        // Runs of 3, 2 and 4 instances start at 0, 3 and 5. The offset moves on before the check
        // for an empty mesh, since a skipped run still takes its place in the buffer.
        const size_t base = offset;
        offset += run.count;
        // One entry can speak for the whole run, because everything in it shares the key and with
        // it the mesh and the sidedness.
        const SceneMesh& first = items[list[run.first].item];
        GpuMesh& g = Upload(program == RunProgram::Casters ? *first.casterMesh : *first.mesh);
        if (!g.indexCount) continue;
        const bool doubleSided = (run.key & 1u) != 0;
        if (program == RunProgram::Scene) {
            const int variant = static_cast<int>((run.key >> 1) & 7u);
            if (variant != currentVariant) {
                meshPrograms[variant].Use();
                currentVariant = variant;
            }
            glUniform1i(meshDoubleSidedLoc[variant], doubleSided ? 1 : 0);
        }
        if (doubleSided) glDisable(GL_CULL_FACE);
        else glEnable(GL_CULL_FACE);
        glBindVertexArray(g.vao);
        // Upload() may have bound a vertex buffer of its own, and glVertexAttribPointer records
        // whatever is bound at the time of the call.
        glBindBuffer(GL_ARRAY_BUFFER, meshInstanceBuffer);
        const GLsizei stride = sizeof(MeshInstance);
        // The start of the run goes into the attribute pointers, which therefore have to be set
        // again for every run, even when the mesh stays the same.
        auto at = [&](size_t field) { return reinterpret_cast<void*>(base * sizeof(MeshInstance) + field); };
        // Three rows of four floats for the model matrix in attributes 3 to 5, and three rows of
        // three for the normals in 6 to 8; together with colour and emission these are the
        // attributes that Upload() enabled.
        for (GLuint row = 0; row < 3; ++row) {
            glVertexAttribPointer(3 + row, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, model) + row * 16));
            glVertexAttribPointer(6 + row, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, normal) + row * 12));
        }
        glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, color)));
        glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, emission)));
        glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(run.count));
        ++stats.drawCalls;
        // A run of 10 boxes with 36 indices each counts as 36 / 3 * 10 = 120 triangles.
        stats.triangles += g.indexCount / 3 * static_cast<int>(run.count);
    }
}

// Finds the region that needs shadows, fits the map to it, sorts the casters into resting and
// moving ones, and draws as little as the cache allows. Each early return before `active` is set
// means that no visible shadow is possible or wanted. It needs sceneMeshes filled for this frame
// and leaves the default framebuffer bound once it has drawn.
ShadowSetup RenderSystem::Impl::RenderShadows(const Camera* camera, const Light* sun, const EnvironmentSettings& env) {
    ShadowSetup s;
    if (!camera || !sun || sun->shadows == LightShadows::None || sun->shadowStrength <= 0.0f) return s;
    const int size = std::clamp(std::min(env.shadowResolution, quality.maxShadowResolution), 256, 4096);
    const Quaternion rot = sun->transform()->rotation().Normalized();
    // This turns world positions into the sun's frame, where z grows along the rays, so a smaller
    // z is nearer to the sun.
    const Quaternion toLight = Quaternion::Inverse(rot);

    // The region that gets shadows, in the sun's frame (x, y across its rays, z along them):
    // the square around a sphere holding the view up to shadowDistance (its size does not change
    // as the camera turns), cut down to the receivers the camera sees.
    const float nearD = camera->nearClipPlane;
    // At least 0.1 beyond the near plane, so that a very short shadow distance still leaves a
    // region with some depth.
    const float farD = std::max(nearD + 0.1f, std::min(camera->farClipPlane, env.shadowDistance));
    Vector3 corners[8];
    int k = 0;
    for (float d : {nearD, farD})
        for (float x : {0.0f, 1.0f})
            for (float y : {0.0f, 1.0f}) corners[k++] = camera->ViewportToWorldPoint({x, y, d});
    Vector3 centre;
    for (const Vector3& c : corners) centre += c;
    centre /= 8.0f;
    float radius = 0.0f;
    for (const Vector3& c : corners) radius = std::max(radius, Vector3::Distance(c, centre));
    const Vector3 sphere = toLight * centre;
    // Only x and y are taken from the sphere. The depth range is replaced below by that of the
    // receivers.
    Vector3 lo(sphere.x - radius, sphere.y - radius, 1e30f), hi(sphere.x + radius, sphere.y + radius, -1e30f);
    Vector3 seenLo(1e30f, 1e30f, 1e30f), seenHi(-1e30f, -1e30f, -1e30f);
    const Frustum view = ExtractFrustum(camera->projectionMatrix() * camera->worldToCameraMatrix());
    bool anyReceiver = false;
    for (const SceneMesh& m : sceneMeshes) {
        const Bounds& b = m.bounds;
        // The cheap tests come first. The last one drops receivers beyond the shadow distance,
        // using the length of the extents as the radius of a ball around the box.
        if (!m.renderer->receiveShadows || !SeenBy(m, *camera) || !Intersects(view, b) ||
            Vector3::Distance(b.center, centre) > radius + b.extents.Magnitude())
            continue;
        anyReceiver = true;
        Vector3 bLo, bHi;
        TurnedBox(b, toLight, bLo, bHi);
        seenLo = Vector3::Min(seenLo, bLo);
        seenHi = Vector3::Max(seenHi, bHi);
    }
    if (!anyReceiver) return s;
    // In x and y the region is the overlap of the sphere's square and the visible receivers; in z
    // it is the span of those receivers.
    lo = Vector3(std::max(lo.x, seenLo.x), std::max(lo.y, seenLo.y), seenLo.z);
    hi = Vector3(std::min(hi.x, seenHi.x), std::min(hi.y, seenHi.y), seenHi.z);
    // The sun's projection runs along its rays, so a caster's shadow falls inside the caster's
    // own outline in this frame: only those outlines need texels. Flat meshes (floors, rugs)
    // leave no shadow on anything and would otherwise stretch the map over the whole ground.
    Vector3 castLo(1e30f, 1e30f, 1e30f), castHi(-1e30f, -1e30f, -1e30f);
    for (const SceneMesh& m : sceneMeshes) {
        const Bounds& b = m.bounds;
        // Extents are half sizes, so this leaves out meshes thinner than one centimetre along a
        // world axis. It concerns only the fit: the caster loop further down has no such test.
        if (!m.renderer->castShadows || m.transparent || std::min({b.extents.x, b.extents.y, b.extents.z}) < 0.005f)
            continue;
        Vector3 cLo, cHi;
        TurnedBox(b, toLight, cLo, cHi);
        if (cHi.x < lo.x || cLo.x > hi.x || cHi.y < lo.y || cLo.y > hi.y) continue;
        castLo = Vector3::Min(castLo, cLo);
        castHi = Vector3::Max(castHi, cHi);
    }
    // Casters cut x and y down further but can pull the near end towards the sun. The far end
    // stays with the receivers, as nothing visible lies behind them. Without any caster, lo
    // becomes 1e30 and hi -1e30, and the next test returns.
    lo = Vector3(std::max(lo.x, castLo.x), std::max(lo.y, castLo.y), std::min(lo.z, castLo.z));
    hi = Vector3(std::min(hi.x, castHi.x), std::min(hi.y, castHi.y), hi.z);
    if (hi.x <= lo.x || hi.y <= lo.y) return s;
    // The map keeps its place while what the camera needs stays inside it, so the casters at
    // rest can stay in a cached map and shadow edges keep still as the camera follows the game.
    const ShadowFitBox& box = shadowCache.Fit(rot, lo, hi, size);
    const float backReach = 60.0f;  // casters up to this far towards the sun still cast
    // With a box from z = 10 to 40 the eye sits at 10 - 61 = -51. The near plane is then at -50.5
    // and the far plane, 30 + 62 = 92 further on, at 41, so both ends have some slack.
    const Vector3 eye = rot * Vector3(box.centreX, box.centreY, box.nearZ - backReach - 1.0f);
    const Matrix4x4 lightView = Matrix4x4::View(eye, rot);
    const Matrix4x4 proj =
        Matrix4x4::Ortho(-box.half, box.half, -box.half, box.half, 0.5f, box.farZ - box.nearZ + backReach + 2.0f);
    s.lightViewProj = proj * lightView;
    // Clip space runs from -1 to 1 while texture coordinates and stored depths run from 0 to 1:
    // halving and adding 0.5 takes -1 to 0 and 1 to 1.
    Matrix4x4 bias = Matrix4x4::TRS(Vector3(0.5f, 0.5f, 0.5f), Quaternion::Identity(), Vector3(0.5f, 0.5f, 0.5f));
    s.shadowMatrix = bias * s.lightViewProj;
    s.texel = 1.0f / static_cast<float>(size);
    s.mode = sun->shadows == LightShadows::Soft && quality.filteredShadows ? 2 : 1;
    s.active = true;
    // Must come before the cache is consulted, because a changed size resets restingSignature.
    EnsureShadowMap(size);

    // Casters that kept their pose for a while go to the cached map; the rest are drawn over a
    // copy of it every frame.
    const Frustum lightFrustum = ExtractFrustum(s.lightViewProj);
    entries.clear();
    restingEntries.clear();
    // Starting from the box version and the size means that a moved or resized map never matches
    // the cached one, even if no caster has changed.
    uint64_t signature = ShadowCache::Mix(box.version, static_cast<uint64_t>(size));
    // Round primitives cast at the detail the map's texels need, not the camera's: the camera
    // moving then leaves the cached casters as they are.
    const float texelsPerMetre = static_cast<float>(size) / (2.0f * box.half);
    for (uint32_t i = 0; i < sceneMeshes.size(); ++i) {
        SceneMesh& m = sceneMeshes[i];
        if (!m.renderer->castShadows || m.transparent || !Intersects(lightFrustum, m.bounds)) continue;
        if (!m.renderer->mesh) {
            const float reach = std::max({m.bounds.extents.x, m.bounds.extents.y, m.bounds.extents.z});
            m.casterMesh =
                Mesh::Primitive(m.renderer->primitive, Mesh::PrimitiveDetailFor(m.renderer->primitive, reach * texelsPerMetre))
                    .get();
        }
        const uint64_t pose =
            ShadowCache::PoseHash(m.casterMesh->uniqueId(), m.casterMesh->version(), m.doubleSided, m.model);
        ++stats.shadowCasters;
        // The pose takes in the mesh, its version, the sidedness and the matrix, so a change of
        // any of them makes a new pose. Only settled casters enter the signature; moving ones are
        // drawn anew each frame and must not spoil it.
        if (shadowCache.IsSettled(m.renderer->InstanceId(), pose)) {
            restingEntries.push_back({CasterKey(m), 0.0f, i});
            signature = ShadowCache::Mix(signature, pose);
        } else {
            entries.push_back({CasterKey(m), 0.0f, i});
        }
    }
    // The cached map is (re)made once the casters at rest have stayed the same for two frames, so
    // a scene where they keep changing pays nothing for the cache.
    const bool cacheHolds = !restingEntries.empty() && signature == restingSignature;
    const bool cacheNow = !restingEntries.empty() && !cacheHolds && signature == lastFrameSignature;
    // Stored only after the comparison above, which needs the value of the frame before.
    lastFrameSignature = signature;
    if (cacheNow) {
        DrawCasters(restingFbo, true, restingEntries, s.lightViewProj);
        restingSignature = signature;
    }
    if (cacheHolds || cacheNow) {
        // With nothing moving the cached map can be sampled directly. The sampled map is not
        // touched, so liveBase and liveDirty go on describing it correctly.
        if (entries.empty()) {
            s.texture = restingTexture;
            return s;
        }
        // Only the texels the moving casters cover, now and in the frame before, go back to the
        // cached depths: copying a whole map costs a software rasteriser milliseconds.
        std::array<int, 4> dirty = {size, size, 0, 0};
        for (const BatchEntry& e : entries) {
            const Bounds& b = sceneMeshes[e.item].bounds;
            for (int c = 0; c < 8; ++c) {
                const Vector3 p(c & 1 ? b.Max().x : b.Min().x, c & 2 ? b.Max().y : b.Min().y, c & 4 ? b.Max().z : b.Min().z);
                // The projection is orthographic, so the 3x4 product is enough and no division by
                // w is needed.
                const Vector3 t = s.shadowMatrix.MultiplyPoint3x4(p) * static_cast<float>(size);
                // Two texels are added on each side: an x of 100.4 gives 98 as the lower edge and
                // 103 as the upper one.
                dirty[0] = std::min(dirty[0], static_cast<int>(std::floor(t.x)) - 2);
                dirty[1] = std::min(dirty[1], static_cast<int>(std::floor(t.y)) - 2);
                dirty[2] = std::max(dirty[2], static_cast<int>(std::ceil(t.x)) + 2);
                dirty[3] = std::max(dirty[3], static_cast<int>(std::ceil(t.y)) + 2);
            }
        }
        for (int& v : dirty) v = std::clamp(v, 0, size);
        // The whole map is copied unless it is known to hold this same cached map plus last
        // frame's movers. In that case the union of both rectangles erases the old shadows and
        // prepares the area of the new ones.
        std::array<int, 4> restore = {0, 0, size, size};
        if (liveBase == restingSignature)
            restore = {std::min(dirty[0], liveDirty[0]), std::min(dirty[1], liveDirty[1]), std::max(dirty[2], liveDirty[2]),
                       std::max(dirty[3], liveDirty[3])};
        if (restore[2] > restore[0] && restore[3] > restore[1]) {
            glBindFramebuffer(GL_READ_FRAMEBUFFER, restingFbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, shadowFbo);
            // A depth copy must use GL_NEAREST, and here source and target rectangles are equal
            // anyway.
            glBlitFramebuffer(restore[0], restore[1], restore[2], restore[3], restore[0], restore[1], restore[2], restore[3],
                              GL_DEPTH_BUFFER_BIT, GL_NEAREST);
        }
        // Drawn without clearing, so the resting depths stay and the nearer of resting and moving
        // caster wins in each texel.
        DrawCasters(shadowFbo, false, entries, s.lightViewProj);
        liveBase = restingSignature;
        // The rectangle of this frame alone is kept, not the union: everything else in the map now
        // equals the cached depths.
        liveDirty = dirty;
    } else {
        entries.insert(entries.end(), restingEntries.begin(), restingEntries.end());
        DrawCasters(shadowFbo, true, entries, s.lightViewProj);
        // This map was drawn from scratch and is no copy of the cached one, so the next frame that
        // uses the cache has to restore all of it.
        liveBase = 0;
    }
    s.texture = shadowTexture;
    return s;
}

// Draws a list of casters into one of the two depth maps. `casters` holds indices into
// sceneMeshes, and GroupIntoRuns() prepares the runs for DrawRuns().
void RenderSystem::Impl::DrawCasters(GLuint fbo, bool clear, std::vector<BatchEntry>& casters,
                                     const Matrix4x4& lightViewProj) {
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, shadowSize, shadowSize);
    glDisable(GL_SCISSOR_TEST);
    // Clearing obeys the depth mask and the scissor rectangle, so both have to be opened before
    // glClear.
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
    // Pushes the stored depths slightly away from the sun, more so on steep faces, which keeps
    // surfaces from shadowing themselves through rounding.
    glPolygonOffset(1.0f, 2.0f);
    shadowProgram.Use();
    shadowProgram.Set("uLightViewProj", lightViewProj);
    GroupIntoRuns(casters, runs);
    DrawRuns(sceneMeshes, casters, runs, RunProgram::Casters);
    stats.shadowCastersDrawn += static_cast<int>(casters.size());
    glDisable(GL_POLYGON_OFFSET_FILL);
    // The culling side and the polygon offset are put back, so that later passes do not inherit
    // them.
    glCullFace(GL_BACK);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Draws one particle system as instanced quads facing the camera. It sets its own program and
// blend function and leaves alpha blending behind, but the depth test and the depth mask are the
// caller's business.
void RenderSystem::Impl::DrawParticles(const ParticleSystem& ps, const Camera& cam, const Matrix4x4& viewProj,
                                       const EnvironmentSettings& env, Vector3 vignette) {
    const auto& parts = ps.particles();
    if (parts.empty()) return;
    const Vector3 camPos = cam.transform()->position();
    const Quaternion camRot = cam.transform()->rotation().Normalized();
    const Vector3 forward = camRot * Vector3::Forward();
    instanceScratch.clear();
    particleOrder.clear();
    for (uint32_t i = 0; i < parts.size(); ++i) {
        const Particle& p = parts[i];
        float size = ps.CurrentSize(p);
        Color c = ps.CurrentColor(p);
        // Particles that cannot be seen are left out before sorting and do not count in the
        // statistics.
        if (size <= 0.0f || c.a <= 0.0f) continue;
        Vector3 w = ps.WorldPosition(p);
        // The quad's rotation is given clockwise on screen, as authors think of spinning sprites.
        instanceScratch.push_back({{w.x, w.y, w.z}, size, {c.r, c.g, c.b, c.a}, -p.rotation * Mathf::Deg2Rad});
        // The depth along the view direction, not the distance to the eye, since the quads stand
        // parallel to the screen. The index is the place in instanceScratch, which falls behind i
        // once a particle has been skipped.
        particleOrder.emplace_back(Vector3::Dot(w - camPos, forward), static_cast<uint32_t>(instanceScratch.size() - 1));
    }
    if (instanceScratch.empty()) return;
    // Adding light gives the same sum in any order, so only the other blend mode pays for sorting.
    const bool additive = ps.render.blend == ParticleBlend::Additive;
    if (!additive) {
        // Alpha blending needs the far particles first.
        std::sort(particleOrder.begin(), particleOrder.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        std::vector<ParticleInstance> sorted;
        sorted.reserve(instanceScratch.size());
        for (const auto& [d, idx] : particleOrder) sorted.push_back(instanceScratch[idx]);
        instanceScratch.swap(sorted);
    }
    // A shape value out of range falls back to the nearest existing program instead of reading
    // past the array.
    GlProgram& program = particlePrograms[std::clamp(static_cast<int>(ps.render.shape), 0, 5)];
    program.Use();
    program.Set("uViewProj", viewProj);
    program.Set("uCamRight", camRot * Vector3::Right());
    program.Set("uCamUp", camRot * Vector3::Up());
    program.Set("uCameraPos", camPos);
    program.Set("uFog", Vector3(env.fogStartDistance, env.fogEndDistance, env.fog ? 1.0f : 0.0f));
    program.SetRgb("uFogColor", env.fogColor);
    program.Set("uVignette", vignette);
    // Additive blending leaves the alpha already in the target alone and only adds to its colour.
    if (additive) glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    else glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, particleInstances);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceScratch.size() * sizeof(ParticleInstance)),
                 instanceScratch.data(), GL_STREAM_DRAW);
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(instanceScratch.size()));
    ++stats.drawCalls;
    stats.particles += static_cast<int>(instanceScratch.size());
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// For each outline it draws the silhouettes into the mask, then draws a rim from the mask into the
// target. All work is limited by the scissor test to the part of the screen the object covers. The
// lists `entries` and `runs` are overwritten, so the camera must be done with them.
void RenderSystem::Impl::DrawOutlines(const Camera& cam, const Matrix4x4& viewProj, GLuint target, int w, int h) {
    for (Outline* o : Outline::All()) {
        if (o->IsDestroyRequested() || o->outlineWidth <= 0.0f || o->outlineColor.a <= 0.0f) continue;
        // The screen rectangle of the outlined renderers, so the costly rim pass covers only it.
        float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
        std::vector<const MeshRenderer*> parts;
        for (const Handle<Renderer>& hr : o->renderers) {
            const auto* mr = dynamic_cast<const MeshRenderer*>(hr.Get());
            // Destroyed or hidden renderers and layers the camera does not show are passed over;
            // if none is left, the outline is skipped.
            if (!mr || !Visible(*mr, &cam)) continue;
            parts.push_back(mr);
            Bounds b = mr->bounds();
            for (int i = 0; i < 8; ++i) {
                Vector3 corner(i & 1 ? b.Max().x : b.Min().x, i & 2 ? b.Max().y : b.Min().y, i & 4 ? b.Max().z : b.Min().z);
                Vector4 clip = viewProj * Vector4{corner.x, corner.y, corner.z, 1.0f};
                if (clip.w <= 1e-4f) {  // behind the eye: give up on a tight rectangle
                    minX = minY = -1.0f;
                    // The rectangle grows to the whole view. Later corners can only widen it, and
                    // the clamps below cut off what goes beyond.
                    maxX = maxY = 1.0f;
                    continue;
                }
                minX = std::min(minX, clip.x / clip.w);
                maxX = std::max(maxX, clip.x / clip.w);
                minY = std::min(minY, clip.y / clip.w);
                maxY = std::max(maxY, clip.y / clip.w);
            }
        }
        if (parts.empty()) continue;
        // At half resolution an outline of 4 window pixels becomes 2 target pixels and looks
        // equally wide after stretching. The two extra pixels of `pad` leave room for a soft edge
        // and rounding.
        const float width = std::min(o->outlineWidth, 32.0f) * pixelScale;
        const float pad = width + 2.0f;
        // From -1..1 to pixels: with w = 1280 and pad = 4, a left edge at -0.5 gives 320 - 4 = 316
        // and a right edge at 0.5 gives 960 + 4 + 1 = 965. An object beyond the right border ends
        // with x0 = x1 = 1280 and is skipped.
        int x0 = std::clamp(static_cast<int>((std::max(minX, -1.0f) * 0.5f + 0.5f) * static_cast<float>(w) - pad), 0, w);
        int x1 = std::clamp(static_cast<int>((std::min(maxX, 1.0f) * 0.5f + 0.5f) * static_cast<float>(w) + pad) + 1, 0, w);
        int y0 = std::clamp(static_cast<int>((std::max(minY, -1.0f) * 0.5f + 0.5f) * static_cast<float>(h) - pad), 0, h);
        int y1 = std::clamp(static_cast<int>((std::min(maxY, 1.0f) * 0.5f + 0.5f) * static_cast<float>(h) + pad) + 1, 0, h);
        if (x1 <= x0 || y1 <= y0) continue;

        EnsureMask(w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, maskFbo);
        glViewport(0, 0, w, h);
        glEnable(GL_SCISSOR_TEST);
        // The rim pass samples up to one width beyond its rectangle: clear that margin too, so
        // no silhouette of an earlier outline or frame shows through.
        const int margin = static_cast<int>(pad) + 1;
        // The larger rectangle is for the clear only. The silhouette and the rim are both drawn
        // inside x0..x1 and y0..y1.
        const int cx0 = std::max(0, x0 - margin), cy0 = std::max(0, y0 - margin);
        glScissor(cx0, cy0, std::min(w, x1 + margin) - cx0, std::min(h, y1 + margin) - cy0);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glScissor(x0, y0, x1 - x0, y1 - y0);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
        maskProgram.Use();
        maskProgram.Set("uViewProj", viewProj);
        maskItems.clear();
        entries.clear();
        for (const MeshRenderer* mr : parts) {
            const Mesh& mesh = mr->drawnMesh();
            const Matrix4x4 model = mr->transform()->localToWorldMatrix();
            // Marked as double-sided, so that DrawRuns() switches culling off and the silhouette
            // is whole even for open meshes.
            entries.push_back({CasterKey(SceneMesh{mr, &mesh, model, {}, false, true, {}, &mesh}), 0.0f,
                               static_cast<uint32_t>(maskItems.size())});
            maskItems.push_back(
                {mr, &mesh, model, {}, false, true, PackInstance(model, Color::White(), Color::Black(), 0.0f), &mesh});
        }
        GroupIntoRuns(entries, runs);
        // Bound leaves the mask program in use, which was made current above together with its
        // matrix.
        DrawRuns(maskItems, entries, runs, RunProgram::Bound);
        glDisable(GL_CULL_FACE);
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glEnable(GL_BLEND);
        outlineProgram.Use();
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, maskTexture);
        outlineProgram.Set("uMask", 1);
        outlineProgram.Set("uTexel", Vector2(1.0f / static_cast<float>(w), 1.0f / static_cast<float>(h)));
        outlineProgram.Set("uWidth", width);
        outlineProgram.Set("uColor", o->outlineColor);
        // One triangle over the full screen; the scissor rectangle, still set from above, limits
        // it to the surroundings of the object.
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats.drawCalls;
        // The next pass and the next clear must reach the whole target again.
        glDisable(GL_SCISSOR_TEST);
        glActiveTexture(GL_TEXTURE0);
    }
}

// Sorts the lines into those hidden by the scene and those always on top, and draws the second
// group last. Lines do not write depth, so they cannot hide one another.
void RenderSystem::Impl::DrawDebugLines(const Matrix4x4& viewProj) {
    const auto& lines = DebugDraw::Lines();
    if (lines.empty()) return;
    std::vector<LineVertex> depthTested, overlay;
    for (const DebugDraw::Line& l : lines) {
        auto& out = l.depthTest ? depthTested : overlay;
        out.push_back({{l.start.x, l.start.y, l.start.z}, {l.color.r, l.color.g, l.color.b, l.color.a}});
        out.push_back({{l.end.x, l.end.y, l.end.z}, {l.color.r, l.color.g, l.color.b, l.color.a}});
    }
    lineProgram.Use();
    lineProgram.Set("uViewProj", viewProj);
    glBindVertexArray(lineVao);
    glBindBuffer(GL_ARRAY_BUFFER, lineVbo);
    glDepthMask(GL_FALSE);
    for (int pass = 0; pass < 2; ++pass) {
        const auto& v = pass == 0 ? depthTested : overlay;
        if (v.empty()) continue;
        if (pass == 0) glEnable(GL_DEPTH_TEST);
        else glDisable(GL_DEPTH_TEST);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(LineVertex)), v.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(v.size()));
        ++stats.drawCalls;
    }
}

// Draws one camera into `target`: clear, opaque meshes, sky, transparent meshes mixed with
// particles, outlines, and debug lines if asked. Expects sceneMeshes and the shadow map to be
// finished, and sets the GL state it needs itself, since the passes before it leave theirs behind.
void RenderSystem::Impl::RenderCamera(const Camera& cam, GLuint target, int w, int h, const Light* sun,
                                      const ShadowSetup& shadow, const EnvironmentSettings& env, bool drawDebug) {
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, w, h);
    glDisable(GL_SCISSOR_TEST);
    // A closed depth mask, as the debug lines leave it, would make the depth clear below do
    // nothing.
    glDepthMask(GL_TRUE);
    const Matrix4x4 view = cam.worldToCameraMatrix();
    const Matrix4x4 proj = cam.projectionMatrix();
    const Matrix4x4 viewProj = proj * view;
    const Vector3 camPos = cam.transform()->position();
    // Without a sun a fixed slanting direction keeps the vector valid, while the black sun colour
    // means that it adds no light.
    const Vector3 sunDir = sun ? (sun->transform()->rotation().Normalized() * Vector3::Forward()).Normalized()
                               : Vector3(0.3f, -0.9f, 0.3f).Normalized();
    const Color sunColor = sun ? sun->color * sun->intensity : Color::Black();
    const Vector3 vignette(1.0f / static_cast<float>(w), 1.0f / static_cast<float>(h), Mathf::Clamp01(env.vignette));

    switch (cam.clearFlags) {
        case CameraClearFlags::SolidColor:
            glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Skybox:  // the sky itself is drawn after the opaque geometry
            glClearColor(env.skyHorizonColor.r, env.skyHorizonColor.g, env.skyHorizonColor.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        // Keeps the colours of the cameras drawn before and forgets only their depth, so this
        // camera's objects land on top.
        case CameraClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
        case CameraClearFlags::Nothing: break;
    }

    // Gather what this camera sees. Opaque meshes go in runs of one mesh and program, near to
    // far inside a run and runs by their nearest mesh, so the depth test still rejects most
    // hidden surfaces early.
    const Frustum frustum = ExtractFrustum(viewProj);
    // Mode 0 makes VariantOf() choose programs that do not sample a map.
    const int shadowMode = shadow.active ? shadow.mode : 0;
    entries.clear();
    transparent.clear();
    for (uint32_t i = 0; i < sceneMeshes.size(); ++i) {
        const SceneMesh& m = sceneMeshes[i];
        if (!SeenBy(m, cam) || !Intersects(frustum, m.bounds)) continue;
        const float distance = Vector3::Distance(m.bounds.center, camPos);
        // Transparent meshes are kept out of the runs, because they have to be drawn in strict
        // order of distance.
        if (m.transparent) transparent.push_back({&m, distance});
        else entries.push_back({SceneKey(m, VariantOf(m, shadowMode)), distance, i});
    }
    GroupIntoRuns(entries, runs);

    const float amb = std::max(0.0f, env.ambientIntensity);
    // At most four point lights, the first four in the order of allLights(); distance and
    // brightness play no part in the choice.
    std::vector<const Light*> points;
    for (const Light* l : Light::allLights())
        if (l->type == LightType::Point && points.size() < 4 && !l->IsDestroyRequested()) points.push_back(l);
    // Uniform values belong to a program, so each variant needs its own copy. They are set once
    // per camera here, and DrawRuns() then only has to switch programs.
    for (GlProgram& p : meshPrograms) {
        p.Use();
        p.Set("uViewProj", viewProj);
        p.Set("uCameraPos", camPos);
        p.Set("uSunDir", sunDir);
        p.SetRgb("uSunColor", sunColor);
        p.SetRgb("uAmbientSky", env.ambientSkyColor * amb);
        p.SetRgb("uAmbientGround", env.ambientGroundColor * amb);
        p.Set("uShadowStrength", sun ? Mathf::Clamp01(sun->shadowStrength) : 0.0f);
        p.Set("uShadowBias", sun ? std::max(0.0f, sun->shadowBias) : 0.0f);
        p.Set("uShadowMatrix", shadow.shadowMatrix);
        p.Set("uShadowTexel", Vector2(shadow.texel, shadow.texel));
        p.Set("uShadowMap", 0);
        p.Set("uFog", Vector3(env.fogStartDistance, env.fogEndDistance, env.fog ? 1.0f : 0.0f));
        p.SetRgb("uFogColor", env.fogColor);
        p.Set("uVignette", vignette);
        for (size_t i = 0; i < points.size(); ++i) {
            const std::string n = std::to_string(i);
            p.Set(("uPointPos[" + n + "]").c_str(), points[i]->transform()->position());
            p.SetRgb(("uPointColor[" + n + "]").c_str(), points[i]->color * points[i]->intensity);
            p.Set(("uPointRange[" + n + "]").c_str(), std::max(0.01f, points[i]->range));
        }
        p.Set("uPointCount", static_cast<int>(points.size()));
    }
    // The loop above left the last variant in use, so the next run has to select its program
    // itself.
    currentVariant = -1;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadow.active ? shadow.texture : 0);

    glEnable(GL_DEPTH_TEST);
    // Less-or-equal rather than less: the sky lies exactly at the far plane and must still pass
    // against a cleared depth of 1.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glFrontFace(GL_CW);  // see the winding rule in Mesh.h
    glCullFace(GL_BACK);
    DrawRuns(sceneMeshes, entries, runs, RunProgram::Scene);

    if (cam.clearFlags == CameraClearFlags::Skybox) {
        // At the far plane with the depth test on, only pixels no geometry covers are shaded.
        glDepthMask(GL_FALSE);
        glDisable(GL_CULL_FACE);
        skyProgram.Use();
        // The inverse takes screen positions back to world directions, which the sky gradient
        // needs.
        skyProgram.Set("uInvViewProj", viewProj.Inverse());
        skyProgram.SetRgb("uTop", env.skyTopColor);
        skyProgram.SetRgb("uHorizon", env.skyHorizonColor);
        skyProgram.SetRgb("uBottom", env.skyBottomColor);
        skyProgram.Set("uSunDir", sunDir);
        skyProgram.SetRgb("uSunColor", sunColor);
        skyProgram.Set("uVignette", vignette);
        glBindVertexArray(emptyVao);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++stats.drawCalls;
        // Opened again after the sky; the transparent pass below closes it for itself.
        glDepthMask(GL_TRUE);
    }

    // Transparent meshes and particle systems share one back-to-front order.
    std::vector<TransparentItem> queue;
    // The queue points into `transparent`, which must not change from here until the loop has
    // ended.
    for (const DrawItem& item : transparent) queue.push_back({item.distance, &item, nullptr});
    for (const ParticleSystem* ps : ParticleSystem::All()) {
        if (ps->particles().empty() || ps->IsDestroyRequested() || !cam.cullingMask.Contains(ps->gameObject()->layer()))
            continue;
        // A system is placed as a whole by the position of its transform. Its particles are
        // ordered only among themselves, in DrawParticles().
        queue.push_back({Vector3::Distance(ps->transform()->position(), camPos), nullptr, ps});
    }
    // A stable sort keeps items at equal distance in the order they were gathered, so overlapping
    // ones do not swap places from frame to frame.
    std::stable_sort(queue.begin(), queue.end(), [](const TransparentItem& a, const TransparentItem& b) {
        return a.distance > b.distance;
    });
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Transparent surfaces are tested against depth but do not write it, otherwise a near one
    // would blot out others that touch or cross it.
    glDepthMask(GL_FALSE);
    currentVariant = -1;  // the sky used its own program
    for (const TransparentItem& t : queue) {
        if (t.mesh) {
            if (t.mesh->item->renderer->drawnMaterial().renderMode == RenderMode::Additive)
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            else
                glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            const SceneMesh& m = *t.mesh->item;
            // The pointer goes back to its index by subtraction, which works because it points
            // into sceneMeshes itself.
            const uint32_t index = static_cast<uint32_t>(&m - sceneMeshes.data());
            // A single entry and a single run of one instance: grouping equal meshes here would
            // break the order from far to near.
            entries.assign(1, {SceneKey(m, VariantOf(m, shadowMode)), 0.0f, index});
            runs.assign(1, {entries[0].key, 0, 1});
            DrawRuns(sceneMeshes, entries, runs, RunProgram::Scene);
        } else {
            DrawParticles(*t.system, cam, viewProj, env, vignette);
            // DrawParticles() put its own program in use.
            currentVariant = -1;
        }
    }
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_TRUE);

    DrawOutlines(cam, viewProj, target, w, h);
    if (drawDebug) DrawDebugLines(viewProj);
}

// Writes three lines of figures in the top left corner. The render time shown is that of the frame
// before, because Render() stores the new one only after this call. The GL state must come from
// SetOverlayState().
void RenderSystem::Impl::DrawStats(int w, int h, const std::string& renderer) {
    const float fps = stats.frameMilliseconds > 0.0f ? 1000.0f / stats.frameMilliseconds : 0.0f;
    const std::string lines[] = {
        fmt::format("{:.0f} fps   frame {:.1f} ms   render cpu {:.1f} ms", fps, stats.frameMilliseconds,
                    stats.cpuMilliseconds),
        fmt::format("draws {}   triangles {}   particles {}   shadow casters {}", stats.drawCalls, stats.triangles,
                    stats.particles, stats.shadowCasters),
        fmt::format("{} x {}   {}", w, h, renderer),
    };
    // Whole steps keep the bitmap-like letters sharp: a height of 1080 gives 1, and 1440 gives
    // 2.25, rounded down to 2.
    const float scale = std::max(1.0f, std::floor(static_cast<float>(h) / 640.0f));
    std::vector<ScreenVertex> quads;
    // Background panel first, so the text draws over it.
    const float panelW = 420.0f * scale, panelH = (12.0f * 3 + 8.0f) * scale;
    const uint8_t bg[4] = {0, 0, 0, 150};
    for (auto [x, y] : {std::pair{0.0f, 0.0f}, {panelW, 0.0f}, {panelW, panelH}, {0.0f, panelH}})
        quads.push_back({{x, y, 0.0f}, {bg[0], bg[1], bg[2], bg[3]}});
    static char buffer[60000];
    float y = 4.0f;
    for (const std::string& line : lines) {
        unsigned char white[4] = {255, 255, 255, 255};
        int n = stb_easy_font_print(4.0f, y, const_cast<char*>(line.c_str()), white, buffer, sizeof(buffer));
        const auto* v = reinterpret_cast<const ScreenVertex*>(buffer);
        // The library reports quads, four vertices each. Its output is laid out unscaled, so the
        // positions are multiplied here, and the same holds for y below.
        for (int i = 0; i < n * 4; ++i) {
            ScreenVertex sv = v[i];
            sv.position[0] *= scale;
            sv.position[1] *= scale;
            quads.push_back(sv);
        }
        y += 12.0f;
    }
    // The index buffer made by Init() covers 4096 quads; drawing more would read past its end.
    const size_t quadCount = std::min<size_t>(quads.size() / 4, 4096);
    screenProgram.Use();
    screenProgram.Set("uScreen", Vector2(static_cast<float>(w), static_cast<float>(h)));
    glBindVertexArray(screenVao);
    glBindBuffer(GL_ARRAY_BUFFER, screenVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadCount * 4 * sizeof(ScreenVertex)), quads.data(), GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quadCount * 6), GL_UNSIGNED_INT, nullptr);
}

// Gives overlays a known state: the window at full size, alpha blending, no depth, culling or
// scissor, and no program or vertex array bound. Render() calls it before every overlay, since the
// one before may have changed anything.
void RenderSystem::Impl::SetOverlayState(int w, int h) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, w, h);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(0);
    glBindVertexArray(0);
    glActiveTexture(GL_TEXTURE0);
}

RenderSystem::RenderSystem(Window* window) : window_(window), impl_(std::make_unique<Impl>()) {}

RenderSystem::~RenderSystem() = default;

bool RenderSystem::isReady() const { return impl_->ready; }
const RenderQuality& RenderSystem::quality() const { return impl_->quality; }
void RenderSystem::SetQuality(const RenderQuality& quality) {
    impl_->quality = quality;
    impl_->qualityChosen = true;
}

// Reads a scale from text. Null or empty text gives the fallback silently, and so does anything
// that is not a number above 0, such as "0.5x", but with a warning. Valid numbers are limited to
// 0.25..1: "3" gives 1 and "0.1" gives 0.25.
float RenderSystem::ParseRenderScale(const char* text, float fallback) {
    if (!text || !*text) return fallback;
    char* end = nullptr;
    const float v = std::strtof(text, &end);
    if (end == text || *end != '\0' || !std::isfinite(v) || v <= 0.0f) {
        Log::Warningf("TUMBLE_RENDER_SCALE={} is not a number above 0; it is ignored", text);
        return fallback;
    }
    return std::clamp(v, 0.25f, 1.0f);
}

// Works out the resolution of the 3D scene against the window. With renderScale 1 and a limit of
// 600000 pixels, 1280 x 720 has 921600: the limit alone would allow 0.81, but the result is 0.5.
// For 3840 x 2160 the limit gives 0.27, which is below a half and is used. A limit of 0 turns the
// reduction off.
float RenderSystem::SceneScaleFor(const RenderQuality& quality, int widthPx, int heightPx) {
    float scale = std::clamp(quality.renderScale, 0.25f, 1.0f);
    // Computed as double, which avoids overflow in the integer product. The scale counts twice
    // because it shortens both sides.
    const double pixels = static_cast<double>(widthPx) * heightPx * scale * scale;
    if (quality.maxScenePixels > 0 && pixels > quality.maxScenePixels) {
        // Stretching the scene over the window is a full-screen pass of its own; on a software
        // rasteriser it costs about what drawing at three quarters of the resolution saves, so a
        // reduction only pays from one half down.
        const float fit = scale * static_cast<float>(std::sqrt(quality.maxScenePixels / pixels));
        scale = std::clamp(std::min(0.5f * scale, fit), 0.25f, 1.0f);
    }
    return scale;
}

// Chooses settings by the name of the GL renderer: a hardware renderer keeps the defaults of
// RenderQuality, and only a software one is cut back.
RenderQuality RenderSystem::QualityFor(const std::string& glRenderer) {
    RenderQuality q;
    if (Window::IsSoftwareRenderer(glRenderer)) {
        // A CPU rasteriser pays for every shadow sample: one filtered sample per pixel instead of
        // four keeps a frame in budget (the map's size costs it little).
        q.filteredShadows = false;
        // A phone-sized window is drawn at full resolution; a large one at half (or less).
        q.maxScenePixels = 600000;
    }
    return q;
}
const RenderStats& RenderSystem::lastFrameStats() const { return impl_->stats; }
bool RenderSystem::isScreenshotPending() const { return !impl_->shots.empty(); }

// Ids count up from 1 and are not handed out again, so an old id cannot remove a later overlay.
int RenderSystem::AddOverlay(OverlayDraw draw) {
    int id = impl_->nextOverlay++;
    impl_->overlays.emplace_back(id, std::move(draw));
    return id;
}

void RenderSystem::RemoveOverlay(int id) {
    // Only cleared here: the list may be being walked by the overlay pass right now.
    for (auto& [oid, fn] : impl_->overlays)
        if (oid == id) fn = nullptr;
}

// Only queues the request. The picture is taken at the end of the next Render() that reaches the
// capture step, or refused there without a window.
void RenderSystem::RequestScreenshot(std::string path, ScreenshotDone done) {
    impl_->shots.push_back({std::move(path), std::move(done)});
}

// One frame from start to finish. The order is fixed: gather, shadows, cameras, stretching,
// overlays, statistics, screenshots, swap, clean-up; each step uses what the one before left in
// the buffers or lists.
void RenderSystem::Render() {
    Impl& s = *impl_;
    if (!window_) {
        // Headless: nothing is drawn, so nothing can be captured.
        auto shots = std::move(s.shots);
        s.shots.clear();
        for (auto& shot : shots)
            if (shot.done) shot.done(false, "no screenshot without a window (headless)");
        return;
    }
    if (!s.initialised) {
        if (!s.qualityChosen) s.quality = QualityFor(window_->glRenderer());
        // 0 stands for "not set" here, as a valid setting is at least 0.25. The variable also
        // beats a quality chosen by SetQuality() before the first frame, and it lifts the pixel
        // limit so that the scale is used as given.
        if (const float forced = ParseRenderScale(std::getenv("TUMBLE_RENDER_SCALE"), 0.0f); forced > 0.0f) {
            s.quality.renderScale = forced;
            s.quality.maxScenePixels = 0;
            s.scaleForced = true;
        }
        s.Init();
    }
    const auto start = SteadyClock::now();
    // The first frame has no predecessor to measure from, so the frame time is left as it was.
    if (s.lastRender != SteadyClock::time_point{})
        s.stats.frameMilliseconds = std::chrono::duration<float, std::milli>(start - s.lastRender).count();
    s.lastRender = start;
    ++s.frame;
    s.stats.drawCalls = s.stats.triangles = s.stats.particles = s.stats.shadowCasters = s.stats.shadowCastersDrawn = 0;

    const int w = window_->drawableWidth(), h = window_->drawableHeight();
    if (Screen::width() != w || Screen::height() != h) Screen::SetSize(w, h);
    const EnvironmentSettings& env = RenderSettings::Active();

    if (s.ready) {
        std::vector<Camera*> cameras;
        for (Camera* c : Camera::allCameras())
            if (!c->IsDestroyRequested()) cameras.push_back(c);
        // Cameras with a lower depth are drawn first and the others over them; equal depths keep
        // the order of allCameras().
        std::stable_sort(cameras.begin(), cameras.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
        Camera* mainCam = Camera::main();
        // The shadow map and the detail of primitives are made for this one camera and shared by
        // all the others. Without a main camera the first in drawing order takes its place.
        Camera* shadowCam = mainCam ? mainCam : (cameras.empty() ? nullptr : cameras.front());
        Light* sun = Light::sun();
        // Below full scale the 3D scene has its own smaller target, stretched over the window
        // before the overlays, which stay at the window's resolution.
        GLuint target = 0;
        int sw = w, sh = h;
        const float scale = SceneScaleFor(s.quality, w, h);
        // sceneScale starts at 0, which no result can equal, so the first frame writes this line
        // and later ones only when the scale changes.
        if (scale != s.sceneScale) {
            s.sceneScale = scale;
            Log::Infof("Renderer: 3D scene at {:.0f}% of the {} x {} window on {} ({}); TUMBLE_RENDER_SCALE=0.25..1 sets it",
                       scale * 100.0f, w, h, window_->glRenderer(),
                       s.scaleForced                                                   ? "set by TUMBLE_RENDER_SCALE"
                       : s.quality.maxScenePixels > 0 && scale < s.quality.renderScale ? fmt::format(
                                                                                            "software rasteriser, window over {} pixels",
                                                                                            s.quality.maxScenePixels)
                       : scale < 1.0f                                                  ? "render quality setting"
                                                                                       : "full resolution");
        }
        if (s.sceneScale < 1.0f) {
            // Never below one pixel, since a target without size cannot be drawn to.
            sw = std::max(1, static_cast<int>(std::lround(static_cast<float>(w) * s.sceneScale)));
            sh = std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * s.sceneScale)));
            s.EnsureSceneTarget(sw, sh);
            target = s.sceneFbo;
        }
        s.GatherScene(shadowCam, sh);
        const ShadowSetup shadow = s.RenderShadows(shadowCam, sun, env);
        // DrawOutlines() needs this before the cameras are drawn. It comes from the rounded size,
        // so it can differ a little from the scale itself.
        s.pixelScale = static_cast<float>(sw) / static_cast<float>(w);
        // Bound again after the shadow pass, which ends on the window's framebuffer.
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glViewport(0, 0, sw, sh);
        // Without a camera nobody clears the target, and the picture of an earlier frame would
        // remain.
        if (cameras.empty()) {
            glClearColor(env.skyHorizonColor.r, env.skyHorizonColor.g, env.skyHorizonColor.b, 1.0f);
            glDepthMask(GL_TRUE);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        const bool debug = DebugDraw::enabled();
        for (Camera* cam : cameras) s.RenderCamera(*cam, target, sw, sh, sun, shadow, env, debug && cam == shadowCam);
        if (target) {
            // A textured triangle rather than glBlitFramebuffer: Mesa's software blit into the
            // window costs several times as much.
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glViewport(0, 0, w, h);
            glDisable(GL_SCISSOR_TEST);
            glDisable(GL_DEPTH_TEST);
            glDisable(GL_BLEND);
            // Culling would otherwise depend on the last mesh drawn and could swallow the
            // stretched triangle.
            glDisable(GL_CULL_FACE);
            s.upscaleProgram.Use();
            s.upscaleProgram.Set("uScene", 0);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, s.sceneColor);
            glBindVertexArray(s.emptyVao);
            glDrawArrays(GL_TRIANGLES, 0, 3);
            ++s.stats.drawCalls;
        }

        for (size_t i = 0, n = s.overlays.size(); i < n; ++i) {
            s.SetOverlayState(w, h);
            if (s.overlays[i].second) s.overlays[i].second(w, h);
        }
        // Overlays emptied by RemoveOverlay() are dropped here, once the walk over the list has
        // ended.
        std::erase_if(s.overlays, [](const auto& o) { return !o.second; });
        s.SetOverlayState(w, h);
        if (debug) s.DrawStats(w, h, window_->glRenderer());
    }
    // Taken before screenshots and the swap, so neither saving a file nor waiting for the display
    // counts as render time.
    s.stats.cpuMilliseconds = std::chrono::duration<float, std::milli>(SteadyClock::now() - start).count();

    if (!s.shots.empty()) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        // Read before SwapBuffers(), after which the contents of the back buffer are no longer
        // defined. Overlays and statistics are therefore part of the picture, and one read serves
        // all requests of the frame.
        glReadBuffer(GL_BACK);
        const std::vector<uint8_t> pixels = ReadFramebufferRgb(w, h);
        auto shots = std::move(s.shots);
        s.shots.clear();
        // As without a window, the list was taken over first, so a callback can ask for another
        // shot. Each request gets its own result, as one path may fail while another succeeds.
        for (auto& shot : shots) {
            std::string error;
            const bool ok = s.ready && WritePngRgb(shot.path, w, h, pixels, &error);
            if (!s.ready) error = "the renderer could not start";
            if (ok) Log::Infof("Screenshot saved to {}", shot.path);
            else Log::Errorf("Screenshot {} failed: {}", shot.path, error);
            if (shot.done) shot.done(ok, error);
        }
    }
    window_->SwapBuffers();

    if (Runtime::Current()) DebugDraw::EndFrame(Time::RealtimeSinceStartup());
    // Comes once per frame and after all drawing, because RenderShadows() has asked the cache
    // about its casters by then.
    s.shadowCache.EndFrame();
    // Meshes no renderer used for a while are gone or idle: give their GPU memory back.
    if (s.frame % 600 == 0) {
        for (auto it = s.meshes.begin(); it != s.meshes.end();) {
            if (s.frame - it->second.lastUsedFrame > 600) {
                glDeleteVertexArrays(1, &it->second.vao);
                glDeleteBuffers(1, &it->second.vbo);
                glDeleteBuffers(1, &it->second.ibo);
                it = s.meshes.erase(it);
            } else {
                ++it;
            }
        }
    }
}

}  // namespace eng
