#include "engine/ui/gl/UiOverlay.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/gl/UiRenderer.h"

namespace eng {

std::unique_ptr<UiOverlay> UiOverlay::Attach(RenderSystem& renderer) {
    std::unique_ptr<UiOverlay> o(new UiOverlay());
    o->renderer_ = &renderer;
    UiOverlay* raw = o.get();
    o->overlayId_ = renderer.AddOverlay([raw](int w, int h) { raw->DrawFrame(w, h); });
    return o;
}

UiOverlay::~UiOverlay() {
    if (renderer_ && overlayId_) renderer_->RemoveOverlay(overlayId_);
}

void UiOverlay::DrawFrame(int w, int h) {
    // The program is built on the first frame, when the renderer's context is surely current.
    if (!initTried_) {
        initTried_ = true;
        auto gl = std::make_unique<UiRenderer>();
        std::string error;
        if (gl->Init(&error))
            gl_ = std::move(gl);
        else
            Log::Errorf("Screen canvas disabled: {}", error);
    }
    if (!gl_) return;
    // Layout again: LateUpdate and routines may have changed the screens since the event pass.
    Canvas::UpdateAllLayouts();
    UiDrawList list;
    Canvas::BuildAllDrawLists(list);
    lastTriangles_ = list.TriangleCount();
    gl_->Draw(list, w, h, {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())});
}

}  // namespace eng
