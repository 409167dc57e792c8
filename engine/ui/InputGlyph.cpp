/*
 * Compares the Text beside it with the wanted label on enable and on each update, calling SetText
 * only when they differ.
 */
#include "engine/ui/InputGlyph.h"

#include "engine/core/Input.h"
#include "engine/ui/Text.h"

namespace eng {

void InputGlyph::OnEnable() { Show(); }

void InputGlyph::Update() { Show(); }

void InputGlyph::Show() {
    Text* t = GetComponent<Text>();
    if (!t) return;
    const std::string& wanted = Input::lastDevice() == InputDevice::Gamepad ? gamepadText : keyboardText;
    if (t->text != wanted) t->SetText(wanted);
}

}  // namespace eng
