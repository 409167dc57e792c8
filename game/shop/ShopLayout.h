#pragma once
/// Arranges the shop for the window's shape: in portrait the items panel sits along the bottom
/// and the camera shows the character above it; in landscape the panel stands on the right and
/// the camera shows the character on the left. Checked every frame, so turning the device or
/// resizing the window rearranges it.
#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/RectTransform.h"

namespace game {

class ShopLayout : public eng::Component {
public:
    eng::Handle<eng::RectTransform> Panel;  ///< the items panel (its size stays)
    eng::Handle<eng::Transform> Camera;     ///< the shop's camera
    eng::Vector3 portraitCamera;            ///< camera position in portrait
    eng::Vector3 portraitLookAt;            ///< the point it looks at: below the figure puts it high on screen
    eng::Vector3 landscapeCamera;           ///< camera position in landscape
    eng::Vector3 landscapeLookAt;           ///< right of the figure puts it on the left
    eng::Vector2 portraitPanelPosition;     ///< panel offset from the bottom centre, canvas units
    eng::Vector2 landscapePanelPosition;    ///< panel offset from the bottom right, canvas units

    /// True when the screen is wider than high.
    static bool IsLandscape();
    /// Applies the arrangement of one shape.
    void Arrange(bool landscape);

    void Start() override;
    void LateUpdate() override;

private:
    int arranged_ = -1;  ///< -1 none yet, 0 portrait, 1 landscape
};

}  // namespace game
