#pragma once
/// A hint label that names the key or the gamepad button of an action, after the device a
/// player last pressed something on: `gamepadText` once a gamepad was used, `keyboardText`
/// after a key, a click or a touch (and at first). Writes the Text on the same object.
#include <string>

#include "engine/core/Component.h"

namespace eng {

class InputGlyph : public Component {
public:
    std::string keyboardText = "F";   ///< shown after a key, a click or a touch
    std::string gamepadText = "(B)";  ///< shown after a gamepad press (the pad button B)

    void OnEnable() override;
    void Update() override;

private:
    void Show();
};

}  // namespace eng
