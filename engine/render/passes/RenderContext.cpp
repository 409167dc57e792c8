/*
 * Holds the GPU side of mesh drawing and the helpers for culling, program building and batch keys
 * that passes share. GatherScene turns the live mesh renderers into a flat list for the frame;
 * batches of indices into that list then go to DrawRuns, which packs their instance data into one
 * buffer and draws run by run. DrawRuns calls Upload for each run's mesh, which refreshes the GPU
 * copy if its version changed and stamps the frame that ReleaseIdleMeshes later checks. Init must
 * have succeeded before anything is drawn.
 */
#include "engine/render/passes/RenderContext.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Shaders.h"

namespace eng::render {

namespace {

// Vertex layout as stored in the vertex buffer; the attribute pointers set in Upload follow these
// fields, so change both together.
struct MeshVertex {
    float position[3];
    float normal[3];
    uint8_t color[4];
};

uint8_t ToByte(float v) { return static_cast<uint8_t>(std::lround(Mathf::Clamp01(v) * 255.0f)); }

}  // namespace

// Gribb and Hartmann: the planes of a view-projection matrix are sums and differences of its rows.
Frustum ExtractFrustum(const Matrix4x4& vp) {
    auto row = [&](int r) { return std::array<float, 4>{vp(r, 0), vp(r, 1), vp(r, 2), vp(r, 3)}; };
    auto r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    Frustum f;
    auto make = [](const std::array<float, 4>& a, const std::array<float, 4>& b, float s) {
        return Plane{a[0] + s * b[0], a[1] + s * b[1], a[2] + s * b[2], a[3] + s * b[3]};
    };
    // A point is inside when -w <= x <= w, and likewise for y and z, so row 3 plus row 0 gives the
    // x >= -w side and row 3 minus row 0 the x <= w side. The planes are not normalised, which is
    // enough for tests that look only at the sign.
    f[0] = make(r3, r0, 1.0f);
    f[1] = make(r3, r0, -1.0f);
    f[2] = make(r3, r1, 1.0f);
    f[3] = make(r3, r1, -1.0f);
    f[4] = make(r3, r2, 1.0f);
    f[5] = make(r3, r2, -1.0f);
    return f;
}

bool Intersects(const Frustum& f, const Bounds& b) {
    for (const Plane& p : f) {
        float dist = p.a * b.center.x + p.b * b.center.y + p.c * b.center.z + p.d;
        // This is how far the box extends along the plane's normal from its centre. For the plane
        // x >= 0, a centre at -2 with extent 3 gives -2 + 3 = 1 and stays; with extent 1 it gives
        // -1 and is rejected. A box outside the frustum near an edge can still pass, so the test
        // errs towards drawing.
        float reach = std::fabs(p.a) * b.extents.x + std::fabs(p.b) * b.extents.y + std::fabs(p.c) * b.extents.z;
        if (dist + reach < 0.0f) return false;
    }
    return true;
}

void TurnedBox(const Bounds& b, const Quaternion& toFrame, Vector3& lo, Vector3& hi) {
    // The box starts inside out, so the first corner replaces both limits.
    lo = Vector3(1e30f, 1e30f, 1e30f);
    hi = Vector3(-1e30f, -1e30f, -1e30f);
    for (int i = 0; i < 8; ++i) {
        // The three bits of i choose max or min per axis: i = 5 takes max x, min y and max z. Only
        // a rotation is applied, so the result is still measured from the world origin.
        Vector3 p = toFrame * Vector3(i & 1 ? b.Max().x : b.Min().x, i & 2 ? b.Max().y : b.Min().y,
                                      i & 4 ? b.Max().z : b.Min().z);
        lo = Vector3::Min(lo, p);
        hi = Vector3::Max(hi, p);
    }
}

bool Visible(const Renderer& r, const Camera* cam) {
    if (!r.IsDrawn()) return false;
    return !cam || cam->cullingMask.Contains(r.gameObject()->layer());
}

bool SeenBy(const SceneMesh& m, const Camera& cam) {
    return cam.cullingMask.Contains(m.renderer->gameObject()->layer());
}

bool BuildProgram(GlProgram& program, const std::string& name, const char* vertex, const char* fragment,
                  const std::vector<std::string>& defines, std::string* error) {
    return program.Build(name.c_str(), shaders::Expand(vertex, defines).c_str(),
                         shaders::Expand(fragment, defines).c_str(), error);
}

uint64_t SceneKey(const SceneMesh& m, int variant) {
    // DrawRuns decodes this layout. Mesh id 5, variant 2, double-sided gives 80 | 4 | 1 = 85; from
    // that, 85 & 1 is 1 and (85 >> 1) & 7 is 2.
    return (m.mesh->uniqueId() << 4) | (static_cast<uint64_t>(variant) << 1) | (m.doubleSided ? 1u : 0u);
}

// The variant bits stay zero, so casters that differ only in their lighting variant can share a
// run.
uint64_t CasterKey(const SceneMesh& m) { return (m.casterMesh->uniqueId() << 4) | (m.doubleSided ? 1u : 0u); }

RenderContext::~RenderContext() {
    if (!initialised_) return;
    for (auto& [id, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    glDeleteVertexArrays(1, &emptyVao);
    glDeleteBuffers(1, &meshInstanceBuffer_);
}

bool RenderContext::Init(std::string* error) {
    // Set before anything can fail, so the destructor also cleans up after a partial Init; GL
    // ignores deletion of the name 0.
    initialised_ = true;
    struct Build {
        const char* name;
        std::vector<std::string> defines;
    };
    // The array index is the MeshVariant value, so this order must match that enum.
    const Build builds[kMeshVariants] = {{"mesh", {}},
                                         {"mesh lit", {"LIT"}},
                                         {"mesh shadowed", {"LIT", "SHADOWED"}},
                                         {"mesh soft", {"LIT", "SHADOWED", "SOFT_SHADOWED"}}};
    for (int v = 0; v < kMeshVariants; ++v) {
        if (!BuildProgram(meshPrograms[v], builds[v].name, shaders::kMeshVertex, shaders::kMeshFragment,
                          builds[v].defines, error))
            return false;
        // Locations belong to one linked program, so each variant keeps its own.
        meshDoubleSidedLoc_[v] = meshPrograms[v].Loc("uDoubleSided");
    }
    glGenVertexArrays(1, &emptyVao);
    glGenBuffers(1, &meshInstanceBuffer_);
    return true;
}

GpuMesh& RenderContext::Upload(const Mesh& mesh) {
    // A mesh seen for the first time gets an empty entry here, with vao 0 marking that its GL
    // objects are still to be made.
    GpuMesh& g = meshes_[mesh.uniqueId()];
    // Stamped before the early return, so that unchanged meshes in use do not count as idle.
    g.lastUsedFrame = frame;
    if (g.version == mesh.version() && g.vao) return g;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ibo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        // The vertex array remembers the index buffer binding but not the GL_ARRAY_BUFFER one,
        // which is why the other branch rebinds just the vertex buffer.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(MeshVertex),
                              reinterpret_cast<void*>(offsetof(MeshVertex, color)));
        // Per-instance data (MeshInstance); DrawRuns points these at each run's instances.
        for (GLuint a = 3; a <= 10; ++a) {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
    } else {
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    }
    std::string why;
    // An invalid mesh gets empty buffers and an index count of 0, which DrawRuns skips. Its
    // version is still recorded, so the error is logged once per version and not every frame.
    const bool valid = mesh.Validate(&why);
    if (!valid) Log::Errorf("Mesh {} cannot be drawn: {}", mesh.path.empty() ? "(made in code)" : mesh.path, why);
    std::vector<MeshVertex> vertices(valid ? mesh.vertices().size() : 0);
    for (size_t i = 0; i < vertices.size(); ++i) {
        const Vector3& p = mesh.vertices()[i];
        // Normals and colours may be shorter than the vertex list; vertices without them get an
        // upward normal and white.
        Vector3 n = i < mesh.normals().size() ? mesh.normals()[i] : Vector3::Up();
        Color c = i < mesh.colors().size() ? mesh.colors()[i] : Color::White();
        vertices[i] = {{p.x, p.y, p.z}, {n.x, n.y, n.z}, {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)}};
    }
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(MeshVertex)), vertices.data(),
                 GL_STATIC_DRAW);
    const auto& idx = mesh.triangles();
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, valid ? static_cast<GLsizeiptr>(idx.size() * 4) : 0,
                 valid ? idx.data() : nullptr, GL_STATIC_DRAW);
    g.indexCount = valid ? static_cast<GLsizei>(idx.size()) : 0;
    g.version = mesh.version();
    return g;
}

void RenderContext::ReleaseIdleMeshes() {
    if (frame % 600 != 0) return;
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        // The check runs on multiples of 600. A mesh last used at frame 600 has been idle for
        // exactly 600 at frame 1200, so it stays until frame 1800.
        if (frame - it->second.lastUsedFrame > 600) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
}

void RenderContext::GatherScene(const Camera* camera, int heightPx) {
    sceneMeshes.clear();
    // Round primitives take the coarsest detail level that still looks round from the main
    // camera: a software rasteriser shades whole blocks of pixels per triangle, so many tiny
    // triangles cost far more than the pixels they cover.
    Vector3 eye;
    float pixelsPerMetre = 0.0f;  // at one metre (perspective) or anywhere (orthographic)
    if (camera) {
        eye = camera->transform()->position();
        const float halfHeight = 0.5f * static_cast<float>(heightPx);
        // With a 90 degree field of view and a height of 1000, this is 500 / tan(45) = 500 pixels.
        // An orthographic size of 5 gives 500 / 5 = 100. The clamps keep the divisor above zero.
        pixelsPerMetre =
            camera->orthographic
                ? halfHeight / std::max(1e-3f, camera->orthographicSize)
                : halfHeight / std::tan(Mathf::Clamp(camera->fieldOfView, 1.0f, 179.0f) * 0.5f * Mathf::Deg2Rad);
    }
    for (Renderer* r : Renderer::All()) {
        auto* mr = dynamic_cast<MeshRenderer*>(r);
        if (!mr || !mr->IsDrawn()) continue;
        const Matrix4x4 model = mr->transform()->localToWorldMatrix();
        const Mesh* drawn = &mr->drawnMesh();
        // Renderers with a mesh of their own keep it; only primitives have detail levels to choose
        // from.
        if (!mr->mesh && camera) {
            const Bounds world = MeshRenderer::WorldBounds(drawn->bounds(), model);
            const float radius = std::max({world.extents.x, world.extents.y, world.extents.z});
            // Measured to the near side of the object, with a floor for a camera inside it. For
            // radius 0.5 centred 10 away, the distance is 9.5, and 500 pixels per metre gives
            // about 26 pixels of radius.
            const float distance =
                camera->orthographic ? 1.0f : std::max(1e-3f, Vector3::Distance(world.center, eye) - radius);
            const int level = Mesh::PrimitiveDetailFor(mr->primitive, radius * pixelsPerMetre / distance);
            if (level > 0) drawn = Mesh::Primitive(mr->primitive, level).get();
        }
        const Mesh& mesh = *drawn;
        const Material& m = mr->drawnMaterial();
        Color c = mr->EffectiveColor();
        // Opaque materials ignore the alpha of their colour.
        if (!m.IsTransparent()) c.a = 1.0f;
        // The glow adds to the lit colour, so an intensity of 1 takes a surface close to white.
        const Color glow = mr->EffectiveEmissionColor() * (m.EmissionIntensity(mr->EffectiveEmissionAmount()) * 0.8f);
        // Bounds are worked out again because the chosen detail level may be a different mesh. The
        // last field starts as the drawn mesh, and ShadowPass::SortCasters replaces it for
        // primitives. The entry holds plain pointers, so renderers and meshes must outlive its
        // use.
        sceneMeshes.push_back({mr, &mesh, model, MeshRenderer::WorldBounds(mesh.bounds(), model), m.IsTransparent(),
                               m.doubleSided, PackInstance(model, c, glow, m.smoothness), &mesh});
    }
}

int RenderContext::VariantOf(const SceneMesh& m, int shadowMode) {
    if (m.renderer->drawnMaterial().shader == ShaderKind::Unlit) return kUnlit;
    if (shadowMode > 0 && m.renderer->receiveShadows) return shadowMode == 2 ? kSoftShadowed : kShadowed;
    return kLit;
}

void RenderContext::DrawRuns(const std::vector<SceneMesh>& items, const std::vector<BatchEntry>& list,
                             const std::vector<BatchRun>& groups, RunProgram program) {
    if (groups.empty()) return;
    instanceData_.clear();
    // Instances are packed in run order, so each run occupies one contiguous stretch of the
    // buffer.
    for (const BatchRun& run : groups)
        for (uint32_t i = run.first; i < run.first + run.count; ++i)
            instanceData_.push_back(items[list[i].item].instance);
    glBindBuffer(GL_ARRAY_BUFFER, meshInstanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceData_.size() * sizeof(MeshInstance)),
                 instanceData_.data(), GL_STREAM_DRAW);
    size_t offset = 0;
    for (const BatchRun& run : groups) {
        const size_t base = offset;
        // Advanced before the skip below, so an empty mesh does not shift later runs: counts of 3,
        // 2 and 4 start at 0, 3 and 5.
        offset += run.count;
        const SceneMesh& first = items[list[run.first].item];
        // The key contains the mesh id, so the first item's mesh stands for the whole run.
        GpuMesh& g = Upload(program == RunProgram::Casters ? *first.casterMesh : *first.mesh);
        if (!g.indexCount) continue;
        const bool doubleSided = (run.key & 1u) != 0;
        if (program == RunProgram::Scene) {
            const int variant = static_cast<int>((run.key >> 1) & 7u);
            // Saves switching to a program already in use, which holds only if ForgetProgram is
            // called after a pass has used its own.
            if (variant != currentVariant_) {
                meshPrograms[variant].Use();
                currentVariant_ = variant;
            }
            // The uniform goes to the program in use, so this has to follow the switch above.
            glUniform1i(meshDoubleSidedLoc_[variant], doubleSided ? 1 : 0);
        }
        if (doubleSided)
            glDisable(GL_CULL_FACE);
        else
            glEnable(GL_CULL_FACE);
        // Upload may have left other bindings, so both are set after it. The attribute pointers
        // below capture whichever buffer is bound to GL_ARRAY_BUFFER at that moment.
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, meshInstanceBuffer_);
        const GLsizei stride = sizeof(MeshInstance);
        // Turns a field offset into a byte position within this run's first instance, so instance
        // 0 of the draw reads the record at base.
        auto at = [&](size_t field) { return reinterpret_cast<void*>(base * sizeof(MeshInstance) + field); };
        for (GLuint row = 0; row < 3; ++row) {
            // The model matrix goes in as three rows of four floats, 16 bytes apart, and the
            // normal matrix as three rows of three, 12 bytes apart.
            glVertexAttribPointer(3 + row, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, model) + row * 16));
            glVertexAttribPointer(6 + row, 3, GL_FLOAT, GL_FALSE, stride,
                                  at(offsetof(MeshInstance, normal) + row * 12));
        }
        glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, color)));
        glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, emission)));
        glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(run.count));
        ++stats.drawCalls;
        stats.triangles += g.indexCount / 3 * static_cast<int>(run.count);
    }
}

}  // namespace eng::render
