#pragma once
/// The level button of the level list: a tap loads the level whose number the button shows.
/// Locked levels show no number, so tapping them only logs.
#include "engine/core/Component.h"
#include "engine/ui/Text.h"

namespace game {

class ButtonInit : public eng::Component {
public:
    eng::Handle<eng::Text> levelNumber;  ///< the button's level-number text (filled by the level list)

    /// Bound to the button: parses the number and asks the screen controller to load it.
    void OnClick();
};

/// Leaves play for the current level's main menu.
class ExitButton : public eng::Component {
public:
    /// Bound to the button: the current level reloads and opens on its main menu.
    void OnExitButton();
};

}  // namespace game
