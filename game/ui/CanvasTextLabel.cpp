/*
 * Forwards the string to the object's Text component and does nothing without one.
 */
#include "game/ui/CanvasTextLabel.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace game {

void CanvasTextLabel::SetText(const std::string& text) {
    if (eng::Text* label = GetComponent<eng::Text>()) label->SetText(text);
}

}  // namespace game
