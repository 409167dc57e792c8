#pragma once
/// The main menu's scrolling level list: one column of LevelElement buttons over LevelData.
#include "game/progress/LevelData.h"
#include "game/ui/Level.h"
#include "game/ui/PooledLayoutController.h"

namespace game {

class ItemLayoutController : public PooledLayoutController<LevelData, LevelElement> {
protected:
    bool SameRecord(const LevelData& a, const LevelData& b) const override {
        return a.LevelNumber == b.LevelNumber && a.IsUnlocked == b.IsUnlocked && a.LevelName == b.LevelName &&
               a.CoinsForCompletingLevel == b.CoinsForCompletingLevel && a.CoinsInLevelToCollect == b.CoinsInLevelToCollect;
    }
};

}  // namespace game
