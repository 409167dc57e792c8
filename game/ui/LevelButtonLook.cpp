/*
 * Derives two flags, unlocked and current, from the Level on the same object and the GameManager's
 * current level, then applies them to colour, padlock and marker.
 */
#include "game/ui/LevelButtonLook.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"
#include "game/progress/GameManager.h"
#include "game/ui/Level.h"

namespace game {

void LevelButtonLook::LateUpdate() {
    const Level* level = GetComponent<Level>();
    if (!level) return;
    const bool unlocked = level->Data.IsUnlocked;
    // Stays false without a manager or a current level, and for a locked level even when its
    // number matches.
    bool current = false;
    if (GameManager* gm = GameManager::Instance())
        if (const auto& playing = gm->CurrentLevel()) current = unlocked && playing->LevelNumber == level->Data.LevelNumber;
    if (eng::Image* image = level->Button.Get()) image->color = !unlocked ? lockedColor : current ? currentColor : unlockedColor;
    if (eng::GameObject* lock = lockIcon.Get(); lock && lock->activeSelf() != !unlocked) lock->SetActive(!unlocked);
    if (eng::GameObject* marker = currentMarker.Get(); marker && marker->activeSelf() != current) marker->SetActive(current);
}

}  // namespace game
