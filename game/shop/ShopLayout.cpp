/*
 * Places the items panel and the camera for portrait or landscape, at start and again whenever the
 * screen changes from one to the other.
 */
#include "game/shop/ShopLayout.h"

#include "engine/core/Application.h"
#include "engine/core/Transform.h"

namespace game {

bool ShopLayout::IsLandscape() { return eng::Screen::width() > eng::Screen::height(); }

void ShopLayout::Arrange(bool landscape) {
    if (eng::RectTransform* panel = Panel.Get()) {
        // One point serves as both anchors and pivot, so the offset below is measured from the
        // parent's edge to the panel's own matching point.
        const eng::Vector2 anchor = landscape ? eng::Vector2(1.0f, 0.0f) : eng::Vector2(0.5f, 0.0f);
        panel->SetAnchorsAndPivot(anchor, anchor, anchor);
        panel->SetAnchoredPosition(landscape ? landscapePanelPosition : portraitPanelPosition);
    }
    if (eng::Transform* camera = Camera.Get()) {
        camera->SetPosition(landscape ? landscapeCamera : portraitCamera);
        camera->LookAt(landscape ? landscapeLookAt : portraitLookAt);
    }
    arranged_ = landscape ? 1 : 0;
}

void ShopLayout::Start() { Arrange(IsLandscape()); }

void ShopLayout::LateUpdate() {
    const bool landscape = IsLandscape();
    if (arranged_ != (landscape ? 1 : 0)) Arrange(landscape);
}

}  // namespace game
