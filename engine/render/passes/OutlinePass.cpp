/*
 * Outlines groups of meshes in two steps per Outline: their silhouette is drawn into an off-screen
 * mask, then a rim shader reads the mask and blends the colour into the camera's target.
 * ScreenRect limits both steps to the pixels concerned. DrawMask leaves the scissor set to that
 * rectangle, and the rim draw in Run depends on it. One mask texture serves all outlines in turn,
 * so each has to be finished before the next begins.
 */
#include "engine/render/passes/OutlinePass.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/Shaders.h"

namespace eng::render {

bool OutlinePass::Init(std::string* error) {
    return BuildProgram(mask_, "mask", shaders::kMeshVertex, shaders::kMaskFragment, {}, error) &&
           BuildProgram(rim_, "outline", shaders::kFullscreenVertex, shaders::kOutlineFragment, {}, error);
}

bool OutlinePass::ScreenRect(const std::vector<const MeshRenderer*>& parts, const Matrix4x4& viewProj, int w, int h,
                             float pad, PixelRect& rect) {
    // The screen rectangle of the outlined renderers, so the costly rim pass covers only it.
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (const MeshRenderer* mr : parts) {
        Bounds b = mr->bounds();
        for (int i = 0; i < 8; ++i) {
            // The three bits of i choose the maximum or minimum per axis: i = 5 is maximum x,
            // minimum y, maximum z.
            Vector3 corner(i & 1 ? b.Max().x : b.Min().x, i & 2 ? b.Max().y : b.Min().y, i & 4 ? b.Max().z : b.Min().z);
            Vector4 clip = viewProj * Vector4{corner.x, corner.y, corner.z, 1.0f};
            // Dividing by a w near zero or negative would blow up or mirror the point. The extents
            // become the full screen instead; later corners can only widen them, and the clamps
            // below cut that back.
            if (clip.w <= 1e-4f) {  // behind the eye: give up on a tight rectangle
                minX = minY = -1.0f;
                maxX = maxY = 1.0f;
                continue;
            }
            minX = std::min(minX, clip.x / clip.w);
            maxX = std::max(maxX, clip.x / clip.w);
            minY = std::min(minY, clip.y / clip.w);
            maxY = std::max(maxY, clip.y / clip.w);
        }
    }
    // Maps -1..1 to pixels. With w = 800 and pad = 4, extents of -0.5..0.5 give x0 = 196 and x1 =
    // 605, the end being exclusive. Rows count from the bottom, as glScissor expects.
    rect.x0 = std::clamp(static_cast<int>((std::max(minX, -1.0f) * 0.5f + 0.5f) * static_cast<float>(w) - pad), 0, w);
    rect.x1 =
        std::clamp(static_cast<int>((std::min(maxX, 1.0f) * 0.5f + 0.5f) * static_cast<float>(w) + pad) + 1, 0, w);
    rect.y0 = std::clamp(static_cast<int>((std::max(minY, -1.0f) * 0.5f + 0.5f) * static_cast<float>(h) - pad), 0, h);
    rect.y1 =
        std::clamp(static_cast<int>((std::min(maxY, 1.0f) * 0.5f + 0.5f) * static_cast<float>(h) + pad) + 1, 0, h);
    // Parts wholly off one side clamp both edges to the same border: extents starting at 1.5 give
    // x0 = x1 = 800, an empty rectangle.
    return rect.x1 > rect.x0 && rect.y1 > rect.y0;
}

void OutlinePass::Run(RenderContext& ctx, const CameraView& view) {
    const int w = view.width, h = view.height;
    for (Outline* o : Outline::All()) {
        if (o->IsDestroyRequested() || o->outlineWidth <= 0.0f || o->outlineColor.a <= 0.0f) continue;
        parts_.clear();
        for (const Handle<Renderer>& hr : o->renderers) {
            // The cast gives null for other kinds of renderer, which are left out.
            const auto* mr = dynamic_cast<const MeshRenderer*>(hr.Get());
            if (mr && Visible(*mr, view.camera)) parts_.push_back(mr);
        }
        if (parts_.empty()) continue;
        // The cap applies before scaling: a width of 40 at pixelScale 2 becomes 64 target pixels.
        const float width = std::min(o->outlineWidth, 32.0f) * ctx.pixelScale;
        const float pad = width + 2.0f;
        PixelRect rect{};
        if (!ScreenRect(parts_, view.viewProj, w, h, pad, rect)) continue;
        DrawMask(ctx, parts_, view, rect, pad);

        // DrawMask left the mask bound as framebuffer and blending off, so both are set again for
        // the rim.
        glBindFramebuffer(GL_FRAMEBUFFER, view.target);
        glEnable(GL_BLEND);
        rim_.Use();
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, maskTarget_.colorTexture());
        rim_.Set("uMask", 1);
        rim_.Set("uTexel", Vector2(1.0f / static_cast<float>(w), 1.0f / static_cast<float>(h)));
        rim_.Set("uWidth", width);
        rim_.Set("uColor", o->outlineColor);
        glBindVertexArray(ctx.emptyVao);
        // A full-screen triangle, cut down to rect by the scissor still active from DrawMask.
        glDrawArrays(GL_TRIANGLES, 0, 3);
        ++ctx.stats.drawCalls;
        // Must not leak into later passes, where it would also restrict clears.
        glDisable(GL_SCISSOR_TEST);
        glActiveTexture(GL_TEXTURE0);
    }
}

void OutlinePass::DrawMask(RenderContext& ctx, const std::vector<const MeshRenderer*>& parts, const CameraView& view,
                           const PixelRect& rect, float pad) {
    const int w = view.width, h = view.height;
    // The mask has the view's full size, so its texels match target pixels one to one and uTexel
    // fits both.
    maskTarget_.Ensure(w, h);
    maskTarget_.Bind();
    glEnable(GL_SCISSOR_TEST);
    // The rim pass samples up to one width beyond its rectangle: clear that margin too, so
    // no silhouette of an earlier outline or frame shows through.
    const int margin = static_cast<int>(pad) + 1;
    const int cx0 = std::max(0, rect.x0 - margin), cy0 = std::max(0, rect.y0 - margin);
    // With x0 = 196 and pad = 4 the margin is 5, so clearing starts at 191, clamped to the
    // target's edges.
    glScissor(cx0, cy0, std::min(w, rect.x1 + margin) - cx0, std::min(h, rect.y1 + margin) - cy0);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glScissor(rect.x0, rect.y0, rect.x1 - rect.x0, rect.y1 - rect.y0);
    // Without a depth test the silhouette includes parts hidden behind other geometry, so the
    // outline shows around them as well.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    mask_.Use();
    mask_.Set("uViewProj", view.viewProj);
    maskItems_.clear();
    entries_.clear();
    for (const MeshRenderer* mr : parts) {
        const Mesh& mesh = mr->drawnMesh();
        const Matrix4x4 model = mr->transform()->localToWorldMatrix();
        // The index is taken before the push_back below, so it names the item about to be added;
        // the two statements must stay in this order.
        entries_.push_back({CasterKey(SceneMesh{mr, &mesh, model, {}, false, true, {}, &mesh}), 0.0f,
                            static_cast<uint32_t>(maskItems_.size())});
        maskItems_.push_back(
            {mr, &mesh, model, {}, false, true, PackInstance(model, Color::White(), Color::Black(), 0.0f), &mesh});
    }
    GroupIntoRuns(entries_, runs_);
    // Draws with the program already in use, so mask_.Use() has to come first.
    ctx.DrawRuns(maskItems_, entries_, runs_, RenderContext::RunProgram::Bound);
    // Off again whatever the runs left behind, so the rim triangle is drawn regardless of its
    // winding.
    glDisable(GL_CULL_FACE);
}

}  // namespace eng::render
