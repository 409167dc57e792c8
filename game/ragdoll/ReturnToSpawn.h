#pragma once
/// Puts its rigid body back on the scene's spawn point (the object tagged "SpawnPoint") when it
/// has fallen below `minimumHeight`: a figure that jumps out of the Playground's yard comes back
/// instead of falling for ever.
#include "engine/core/Component.h"

namespace game {

class ReturnToSpawn : public eng::Component {
  public:
    float minimumHeight = -10.0f;  ///< m, world height below which the body is brought back
    float height = 0.9f;           ///< m, how far above the spawn point it is put

    void FixedUpdate() override;
};

}  // namespace game
