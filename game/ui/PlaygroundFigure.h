#pragma once
/// Dresses the Playground's animated player as the equipped character: when it wakes, the part
/// hierarchy ("Root" and below) of `figure` (the object with the Animator) is replaced by the one of the
/// equipped character's animated model
/// ("Characters/Animated/" + id) and the Animator binds to it again, so the same state
/// machine plays on the player's own look. Without a game manager or an equipped character
/// the figure stays as authored.
#include "engine/core/Component.h"

namespace eng {
class Animator;
}

namespace game {

class PlaygroundFigure : public eng::Component {
  public:
    eng::Handle<eng::Animator> figure;  ///< the player's animated figure

    void Awake() override;
};

}  // namespace game
