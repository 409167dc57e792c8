#pragma once
/// The settings panel's language choice: each press moves to the next shipped language
/// (English, then the others by name, round again) and stores it as the player's choice, so
/// it is used from the next start on instead of the system locale. The button's own label is
/// a LocalizedText of "LANGUAGE_NAME", which every table gives in its own language.
#include "engine/core/Component.h"

namespace game {

class LanguageButton : public eng::Component {
public:
    /// Bound to the button: switches to the next language and stores the choice.
    void OnLanguageButton();
};

}  // namespace game
