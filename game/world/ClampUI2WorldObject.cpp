/*
 * Projects this object's position into the main camera's viewport in late update and places the
 * marker there, by its anchors on a canvas or by its position elsewhere.
 */
#include "game/world/ClampUI2WorldObject.h"

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"

namespace game {

void ClampUI2WorldObject::LateUpdate() {
    eng::GameObject* marker = arrow.Get();
    eng::Camera* cam = eng::Camera::main();
    if (!marker || !cam) return;
    const eng::Vector3 v = cam->WorldToViewportPoint(transform()->position());
    if (auto* rt = marker->GetComponent<eng::RectTransform>()) {
        // Behind the camera the projection mirrors through the centre: no place to point at.
        const bool inFront = v.z > 0.0f;
        // Switches the children and leaves the marker's own active state alone.
        for (int i = 0; i < marker->transform()->childCount(); ++i)
            marker->transform()->GetChild(i)->gameObject()->SetActive(inFront);
        // Equal anchors with no offset pin the pivot to one point of the parent: 0.25, 0.5 is a
        // quarter across, halfway up.
        rt->anchorMin = {v.x, v.y};
        rt->anchorMax = {v.x, v.y};
        rt->anchoredPosition = {0.0f, 0.0f};
        return;
    }
    marker->transform()->SetPosition(v);
}

}  // namespace game
