#pragma once
/// The long-lived progress controller: loads or creates the save at start-up, boots into the
/// most advanced level, keeps the equipped character and accessories and the item being
/// unlocked, and is the only component that loads level scenes.
///
/// Ownership: the record lists are the save's own (PlayerData); the records handed out here
/// (CurrentCharacter, CurrentLevel, NextItemToUnlock()) are elements of those lists, so every
/// change through them is a change to the save. One instance per process: the first one
/// survives scene loads and any later copy destroys itself.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/data/Asset.h"
#include "game/progress/Catalogues.h"
#include "game/progress/PlayerData.h"
#include "game/progress/RewardedVideoAdType.h"

namespace game {

class GameManager : public eng::Component {
public:
    // ---- authored ----
    eng::AssetPtr<CharactersDB> CharacterDB;   ///< characters catalogue
    eng::AssetPtr<AccessoryDB> AccessoriesDB;  ///< accessories catalogue
    eng::AssetPtr<LevelsDB> LevelDB;           ///< levels catalogue
    /// The first scene's loading bar: an object with a component implementing ProgressReadout.
    eng::Handle<eng::GameObject> LoadingBar;

    // ---- run-time state ----
    std::shared_ptr<Unlockable> nextItemToUnlock;   ///< the item being unlocked as found at start-up
    int32_t numberOfItemsUnlocked = 0;              ///< kept equal to the save's counter
    bool ShouldShowMainMenu = false;                ///< the next level scene opens on the main menu
    /// Set when the player won the last level and the next level asked for does not exist: the
    /// menus say that every level is done before the last one is played again; they clear it.
    bool ShouldShowAllLevelsDone = false;
    std::shared_ptr<CharacterData> CurrentCharacter;  ///< the equipped character
    std::shared_ptr<LevelData> mostAdvancedLevel;   ///< the save's mostAdvancedLevel at start-up

    /// Raised when a level is about to be loaded.
    static eng::Event OnLevelChanged;
    static constexpr const char* kHapticKey = "isHapticOn";
    static constexpr const char* kCharacterSelectionScene = "Character Selection";
    static constexpr float kFirstLoadDelay = 0.5f;  ///< seconds of game time before the first level shows
    /// Real seconds a ready load waits at most for the loading bar to show it full.
    static constexpr float kBarCatchUpSeconds = 1.0f;
    /// The loading bar's percentage for a load's progress: 100 once the load is ready to switch.
    static float LoadPercent(float progress);

    /// The single instance, or none.
    static GameManager* Instance();

    /// The character chosen for this run (the program's --character, an id of the characters
    /// catalogue), "" for the save's own choice. At boot the progress controller buys it for
    /// nothing and equips it, as the shop would, and saves; a level started without the
    /// progress controller spawns it instead of its fallback character.
    static void ChooseCharacterForRun(std::string characterId);
    static const std::string& CharacterForRun();

    /// A level to boot into instead of the most advanced one (the program's --scene NAME, the
    /// LevelName of a level): the boot goes straight into play in it, with the save, the
    /// services and this controller as in any boot, as if the player had reached it. "" for a
    /// normal boot.
    static void StartAtLevel(std::string levelName);
    static const std::string& StartLevel();
    /// True when `sceneName` is the LevelName of a level of the levels catalogue.
    static bool IsLevelScene(const std::string& sceneName);

    const std::shared_ptr<LevelData>& CurrentLevel() const { return currentLevel_; }
    void SetCurrentLevel(std::shared_ptr<LevelData> level) { currentLevel_ = std::move(level); }
    PlayerData::AccessoryList& EquippedAccessories() { return equippedAccessories_; }
    void SetEquippedAccessories(PlayerData::AccessoryList list) { equippedAccessories_ = std::move(list); }
    /// Reading logs "HAPTIC IS ON: True/False"; writing logs and stores the setting "isHapticOn".
    bool isHapticOn() const;
    void SetIsHapticOn(bool on);

    /// The first character with isEquipped, or none (with an error line).
    std::shared_ptr<CharacterData> EquippedCharacter() const;
    PlayerData::CharacterList& Characters() const;
    PlayerData::AccessoryList& Accessories() const;
    PlayerData::LevelList& Levels() const;

    /// Starts the first level load: the most advanced level (or the StartLevel) loads at once
    /// while the loading bar follows it, and takes over after 0.5 s (or when ready and shown,
    /// if later).
    void OnPlayGame();
    /// Equips a purchased character or accessory (one accessory per slot). Does not save.
    void Equip(const std::shared_ptr<Unlockable>& item);
    std::shared_ptr<Unlockable> CurrentItemBeingUnlocked() const { return nextItemToUnlock; }
    /// The item being unlocked now, or none when nothing is left.
    std::shared_ptr<Unlockable> NextItemToUnlock() const;
    /// Adds progress to NextItemToUnlock(); returns its new percentage (0 when none). Saves.
    float UnlockItem(float percentage);
    /// Adds progress to `item`; at 100 or more it is unlocked (not bought). Saves.
    float UnlockItem(const std::shared_ptr<Unlockable>& item, float percentage);
    /// Unlocks the level after the current one (saves); nothing when there is none.
    void UnlockNextLevel();
    /// Loads an unlocked level by number (falling back to lower numbers); saves.
    void LoadLevel(int levelToLoadNumber);
    void LoadNextLevel();
    void LoadCurrentLevel();
    void SkipLevel();
    /// Loads the active scene again: no event, no save.
    void RestartLevel();
    void LoadCharacterSelectScreen();
    /// Grants the reward of a completed rewarded video.
    void RewardPlayerForWatchingVideoAd(RewardedVideoAdType type);

    void Awake() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

private:
    std::shared_ptr<Unlockable> NextItemToUnlock(int priority) const;
    eng::Routine LoadingRoutine();
    bool BootFromSave();
    /// Buys (for nothing) and equips the character chosen for this run, then saves.
    void EquipCharacterForRun(PlayerData& save);

    std::shared_ptr<LevelData> currentLevel_;
    PlayerData::AccessoryList equippedAccessories_;
    bool _isHapticOn = true;
};

/// Registers the records and components of game/progress with the data layer (once).
void RegisterProgressTypes();

}  // namespace game
