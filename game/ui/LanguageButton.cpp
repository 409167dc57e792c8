/*
 * Steps to the next language and logs it only when the localisation reports that the choice
 * succeeded.
 */
#include "game/ui/LanguageButton.h"

#include "engine/core/Log.h"
#include "engine/ui/Localization.h"

namespace game {

void LanguageButton::OnLanguageButton() {
    const std::string next = eng::Localization::NextLanguage();
    if (eng::Localization::ChooseLanguage(next)) eng::Log::Infof("Language chosen: {}", next);
}

}  // namespace game
