#pragma once
/// Catalogue record of one level. Field order is the key order of the save file.
#include <cstdint>
#include <string>

namespace game {

struct LevelData {
    int32_t LevelNumber = 0;             ///< 1 for the first level; numbers run on without gaps
    bool IsUnlocked = false;             ///< only unlocked levels are loaded
    std::string LevelName;               ///< name of the scene that holds the level
    int32_t CoinsForCompletingLevel = 0; ///< coins awarded for winning
    int32_t CoinsInLevelToCollect = 0;   ///< coins the level's breakable objects release in total (catalogue only)
};

}  // namespace game
