#pragma once
/// A gentle, endless grow-and-shrink of an element while it is shown (the "tap to play" call to
/// action), on real time so it keeps its pace behind menus that slow the game.
#include "engine/core/Component.h"
#include "engine/fx/Tween.h"

namespace game {

class PulseEffect : public eng::Component {
public:
    float scale = 1.06f;   ///< largest scale, multiple of the element's own (1 to 2)
    float period = 1.2f;   ///< real seconds of one grow and shrink (more than 0)

    void OnEnable() override;
    void OnDisable() override;

private:
    eng::TweenPtr tween_;
};

}  // namespace game
