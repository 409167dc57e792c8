/*
 * Forwards each press to the game manager, looked up afresh every time, and logs an error without
 * one.
 */
#include "game/shop/SkinsButton.h"

#include "engine/core/Log.h"
#include "game/progress/GameManager.h"

namespace game {

void SkinsButton::OnButtonPress() {
    if (GameManager* progress = GameManager::Instance()) progress->LoadCharacterSelectScreen();
    else eng::Log::Error("No progress controller: the shop cannot be opened");
}

}  // namespace game
