/*
 * Turns two button taps into level loads: one parses its own label and hands the number to the
 * screen controller, the other flags the main menu on GameManager and reloads the current level.
 */
#include "game/ui/ButtonInit.h"

#include <cctype>
#include <charconv>

#include "engine/core/Log.h"
#include "game/progress/GameManager.h"
#include "game/ui/MenuScreens.h"

namespace game {

namespace {
// A decimal integer with optional surrounding white space and sign, as the number text holds it.
bool ParseLevelNumber(std::string_view s, int& out) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    // std::from_chars accepts a leading minus but not a plus, so the plus is dropped first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // The whole text must be used up: "12a" is refused although 12 was read and already stored in
    // out, so callers have to check the result.
    return ec == std::errc() && ptr == s.data() + s.size();
}
}  // namespace

void ButtonInit::OnClick() {
    int number = 0;
    eng::Text* t = levelNumber.Get();
    if (!t || !ParseLevelNumber(t->text, number)) {
        eng::Log::Info("Trying to load a level that may be locked or does not exist");
        return;
    }
    MenuScreens* screens = MenuScreens::Find();
    if (!screens) {
        eng::Log::Errorf("Level button: no screen controller in the scene to load level {}", number);
        return;
    }
    screens->OnLoadLevelButton(number);
}

void ExitButton::OnExitButton() {
    GameManager* gm = GameManager::Instance();
    if (!gm) {
        eng::Log::Error("Exit button: no GameManager to return to the main menu with");
        return;
    }
    // Raised before the load starts, so the flag is in place for whatever the reload brings up.
    gm->ShouldShowMainMenu = true;
    gm->LoadCurrentLevel();
}

}  // namespace game
