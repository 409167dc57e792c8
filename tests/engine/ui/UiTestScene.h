#pragma once
// A runtime with a 1080x1920 screen and a canvas at the same reference size, so canvas units
// equal pixels and positions in the tests read directly.
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiTypes.h"

namespace eng::test {

struct UiTestScene {
    std::unique_ptr<Runtime> runtime;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;

    explicit UiTestScene(Vector2 screen = {1080, 1920}) {
        RegisterUiTypes();
        runtime = std::make_unique<Runtime>();
        Canvas::SetScreenSizeOverride(screen);
        canvasObject = UiFactory::CreateCanvas("Canvas", {1080, 1920});
        canvas = canvasObject->GetComponent<Canvas>();
        canvas->UpdateLayout();
    }

    Transform* root() const { return canvasObject->transform(); }
    /// A press-and-release at a screen point, one frame each.
    void Tap(Vector2 p, int finger = 0) {
        Input::State().TouchBegin(finger, p);
        runtime->Frame();
        Input::State().TouchEnd(finger, p);
        runtime->Frame();
    }
    /// Screen centre of an element.
    static Vector2 CenterOf(RectTransform* rt) { return Canvas::ScreenRect(rt).center(); }
};

}  // namespace eng::test
