#pragma once
/// Makes a character model's outline take in the accessories attached to it when it starts:
/// 0.1 s of game time after the first frame the outline rebuilds its list of renderers.
#include "engine/core/Component.h"
#include "engine/render/Outline.h"

namespace game {

class AccessoryOutlineFixer : public eng::Component {
public:
    static constexpr float kDelay = 0.1f;  ///< seconds of game time

    eng::Handle<eng::Outline> outline;  ///< the model's outline (found on the object at start)

    /// The delayed step: the outline takes every renderer under the model again.
    void addChildrenToRendererList();

    void Start() override;
};

}  // namespace game
