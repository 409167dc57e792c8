#pragma once
/// The way into the Playground scene from a level's main menu and back. Going there or back
/// changes nothing of the player's progress: no save, no level event.
#include "engine/core/Component.h"

namespace game {

class PlaygroundLink : public eng::Component {
  public:
    static constexpr const char* kScene = "Playground";

    /// Bound to the main menu's button: loads the Playground, playing at time scale 1.
    void OpenPlayground();
    /// Bound to the Playground's exit button: the current level's scene, opening on its main
    /// menu (the first scene of the build order when no level is current).
    void LeavePlayground();
};

}  // namespace game
