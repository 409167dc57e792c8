#pragma once
/// Keeps this object at the mover (the object tagged "Player") plus a fixed world offset, after
/// every update: the level's movement dust rides along with a mover that is spawned at run
/// time. The mover is looked up each frame until one exists.
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace game {

class FollowPlayer : public eng::Component {
public:
    eng::Handle<eng::Transform> target;  ///< the mover; found by tag "Player" when empty
    eng::Vector3 offset;                 ///< world offset from the mover, m

    void LateUpdate() override;
};

}  // namespace game
