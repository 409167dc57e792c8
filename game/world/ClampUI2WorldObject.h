#pragma once
/// Pins a marker to this object's place on screen: every frame the `arrow` takes this object's
/// position in the main camera's viewport (x and y 0 to 1 across the view, z the distance in
/// front of the camera). A marker on the canvas (with a RectTransform) is anchored at that
/// point and hidden while the object is behind the camera; any other node is moved to the
/// viewport point itself.
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace game {

class ClampUI2WorldObject : public eng::Component {
public:
    eng::Handle<eng::GameObject> arrow;  ///< the marker

    void LateUpdate() override;
};

}  // namespace game
