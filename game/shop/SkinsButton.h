#pragma once
/// The skins button of a level's main menu: opens the shop ("Character Selection").
#include "engine/core/Component.h"

namespace game {

class SkinsButton : public eng::Component {
public:
    /// Bound to the button: the progress controller opens the shop at time scale 1.
    void OnButtonPress();
};

}  // namespace game
