/*
 * Brings the game from the saved progress into a level, then carries out every later change to
 * that progress. Awake claims the single instance, reads catalogues and save, and starts a
 * coroutine that loads the first level behind the loading bar. After that the object outlives its
 * scene, and other code calls it to unlock, equip, reward and change level. The records it holds
 * are shared with the save, so a changed flag reaches storage at the next Save(); Equip leaves
 * that call to its caller. A level must be unlocked before it can be loaded, and an item purchased
 * before it can be equipped.
 */
#include "game/progress/GameManager.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/SingleInstance.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Time.h"
#include "engine/data/DataProblem.h"
#include "engine/data/Resources.h"
#include "game/progress/ProgressHooks.h"
#include "game/progress/SceneLoader.h"

namespace game {

using eng::Log;

eng::Event GameManager::OnLevelChanged;

namespace {
const char* TrueFalse(bool b) { return b ? "True" : "False"; }
// A function-local static is built on first use, so the choice can be stored before any
// GameManager exists and does not depend on the initialisation order of other globals.
std::string& RunCharacter() {
    static std::string id;
    return id;
}
}  // namespace

void GameManager::ChooseCharacterForRun(std::string characterId) { RunCharacter() = std::move(characterId); }
const std::string& GameManager::CharacterForRun() { return RunCharacter(); }

GameManager* GameManager::Instance() { return eng::SingleInstance<GameManager>::Get(); }

// These three accessors dereference the save directly, so they may be called only once
// BootFromSave has created it.
PlayerData::CharacterList& GameManager::Characters() const { return PlayerData::Instance()->characters; }
PlayerData::AccessoryList& GameManager::Accessories() const { return PlayerData::Instance()->accessories; }
PlayerData::LevelList& GameManager::Levels() const { return PlayerData::Instance()->levels; }

void GameManager::Awake() {
    // A later copy stops here, before it touches the catalogues or the save, so the state of the
    // first instance stays as it is.
    if (!eng::SingleInstance<GameManager>::Claim(this)) {
        eng::Object::Destroy(gameObject());
        return;
    }

    // After a failed boot no level load starts and the object is not kept across scenes.
    if (!BootFromSave()) return;

    OnPlayGame();
    eng::DontDestroyOnLoad(gameObject());
}

bool GameManager::BootFromSave() {
    // The scene normally sets the three catalogues; each is also a resource of its own, so a
    // scene without those references still boots.
    if (!CharacterDB) CharacterDB = eng::Resources::Load<CharactersDB>(CharactersDB::kResourcePath);
    if (!AccessoriesDB) AccessoriesDB = eng::Resources::Load<AccessoryDB>(AccessoryDB::kResourcePath);
    if (!LevelDB) LevelDB = eng::Resources::Load<LevelsDB>(LevelsDB::kResourcePath);
    // Only characters and levels are required. The accessories catalogue may be null, which is why
    // its check below is conditional.
    if (!CharacterDB || !LevelDB) {
        Log::Error("GameManager needs the characters and levels catalogues; the game cannot start");
        return false;
    }
    // A catalogue fault is named here; the save repairs what it can of what follows from it.
    eng::DataProblems problems;
    CheckCatalogue(*CharacterDB, CharactersDB::kResourcePath, problems);
    if (AccessoriesDB) CheckCatalogue(*AccessoriesDB, AccessoryDB::kResourcePath, problems);
    CheckCatalogue(*LevelDB, LevelsDB::kResourcePath, problems);
    problems.LogAll();
    // The catalogues must be handed over before Create(), because the save builds its own records
    // from them.
    PlayerData::SetCatalogues(CharacterDB, AccessoriesDB, LevelDB);
    PlayerData::Create();
    PlayerData* save = PlayerData::Instance();
    if (!save || save->levels.empty() || !save->mostAdvancedLevel) {
        Log::Error("GameManager has no playable save; the game cannot start");
        return false;
    }

    mostAdvancedLevel = save->mostAdvancedLevel;
    currentLevel_ = mostAdvancedLevel;
    // Must be set before a character is equipped for this run: Equip clears isEquipped on
    // CurrentCharacter only, so with a null here the previously equipped character would keep its
    // flag and two would be marked.
    CurrentCharacter = EquippedCharacter();
    if (!CharacterForRun().empty()) EquipCharacterForRun(*save);
    nextItemToUnlock = NextItemToUnlock(save->priorityOfItemBeingUnlocked);
    if (std::dynamic_pointer_cast<AccessoryData>(nextItemToUnlock)) Log::Info("IT IS STILL ACCESSORY DATA");
    numberOfItemsUnlocked = save->numberOfItemsUnlocked;
    // The list is rebuilt from the isEquipped flags, which are what the save's records carry;
    // Equip later keeps list and flags in step.
    equippedAccessories_.clear();
    for (const auto& a : save->accessories)
        if (a->isEquipped) equippedAccessories_.push_back(a);
    // The default of 1 means haptics are on until the player has stored a choice.
    _isHapticOn = eng::PlayerPrefs::GetInt(kHapticKey, 1) == 1;
    return true;
}

void GameManager::EquipCharacterForRun(PlayerData& save) {
    auto chosen = std::find_if(save.characters.begin(), save.characters.end(),
                               [](const auto& c) { return c->uniqueID == CharacterForRun(); });
    if (chosen == save.characters.end()) {
        Log::Errorf("The character \"{}\" chosen for this run is not in the save; playing with the equipped one",
                    CharacterForRun());
        return;
    }
    const std::shared_ptr<CharacterData>& character = *chosen;
    // Equip refuses anything not purchased, so the record is marked as bought and fully unlocked
    // first.
    character->isPurchased = true;
    character->isUnlocked = true;
    character->percentageUnlocked = 100.0f;
    Equip(character);
    Log::Infof("Character for this run: {} ({})", character->name, character->uniqueID);
    // Equip does not write the save, so both the free purchase and the new choice are stored here.
    save.Save();
}

void GameManager::OnDestroy() {
    eng::SingleInstance<GameManager>::Release(this);
}

bool GameManager::isHapticOn() const {
    Log::Info(std::string("HAPTIC IS ON: ") + TrueFalse(_isHapticOn));
    return _isHapticOn;
}

void GameManager::SetIsHapticOn(bool on) {
    _isHapticOn = on;
    Log::Info(std::string("SETTING HAPTIC ON TO ") + TrueFalse(on));
    eng::PlayerPrefs::SetInt(kHapticKey, on ? 1 : 0);
}

std::shared_ptr<CharacterData> GameManager::EquippedCharacter() const {
    if (PlayerData* save = PlayerData::Instance())
        for (const auto& c : save->characters)
            if (c->isEquipped) return c;
    Log::Error("There are no equipped characters");
    return nullptr;
}

namespace {
std::string& StartLevelName() {
    static std::string name;
    return name;
}
}  // namespace

void GameManager::StartAtLevel(std::string levelName) { StartLevelName() = std::move(levelName); }
const std::string& GameManager::StartLevel() { return StartLevelName(); }

// Reads the catalogue resource directly, so it works without an instance or a save; a catalogue
// that cannot be loaded gives false.
bool GameManager::IsLevelScene(const std::string& sceneName) {
    auto db = eng::Resources::Load<LevelsDB>(LevelsDB::kResourcePath);
    if (!db) return false;
    return std::any_of(db->Levels.begin(), db->Levels.end(),
                       [&](const LevelData& level) { return level.LevelName == sceneName; });
}

void GameManager::OnPlayGame() {
    currentLevel_ = mostAdvancedLevel;
    if (!StartLevel().empty()) {
        auto& levels = Levels();
        auto asked = std::find_if(levels.begin(), levels.end(),
                                  [](const auto& level) { return level && level->LevelName == StartLevel(); });
        if (asked != levels.end()) {
            // Straight into play, as a level the player reached (won or not) opens.
            Log::Infof("Starting at {} (asked for on the command line)", (*asked)->LevelName);
            // LoadingRoutine takes its level from currentLevel_, so this has to be set before the
            // coroutine starts. Returning afterwards also skips the main menu flag below.
            currentLevel_ = *asked;
            StartCoroutine(LoadingRoutine());
            return;
        }
        Log::Errorf("No level is named \"{}\"; starting at the most advanced level", StartLevel());
    }
    // A player still on level 1 goes straight into play; one whose most advanced level is 4, for
    // example, gets the main menu first.
    if (currentLevel_ && currentLevel_->LevelNumber != 1) ShouldShowMainMenu = true;
    StartCoroutine(LoadingRoutine());
}

float GameManager::LoadPercent(float progress) {
    // Progress is scaled so that kReadyProgress counts as full: half of kReadyProgress gives 50,
    // and anything beyond it is clamped to 100.
    return eng::Mathf::Clamp(progress / eng::AsyncOperation::kReadyProgress, 0.0f, 1.0f) * 100.0f;
}

eng::Routine GameManager::LoadingRoutine() {
    // The level loads during the boot's wait, so the bar shows the load itself; the level takes
    // over once the wait is over, the load is ready and the bar has shown it full (or had
    // kBarCatchUpSeconds to, should it be hidden).
    const std::shared_ptr<LevelData> level = currentLevel_;
    if (!level) co_return;
    eng::AsyncOperationPtr op = SceneLoader::Get().LoadSceneAsync(level->LevelName);
    // Holds the loaded scene back so that it cannot replace the loading bar before the conditions
    // in the loop are met.
    if (op) op->allowSceneActivation = false;
    float waited = 0.0f;
    float readyFor = 0.0f;
    // A failed load finishes without reaching 1; isDone ends the wait either way.
    while (op && !op->isDone && op->progress < 1.0f) {
        // Looked up again on each pass, so no raw pointer is kept across the co_await, during
        // which the bar could be destroyed.
        ProgressReadout* readout = nullptr;
        if (eng::GameObject* bar = LoadingBar.Get()) readout = bar->GetComponent<ProgressReadout>();
        const float percent = LoadPercent(op->progress);
        if (readout) readout->SetProgressValue(percent);
        const bool ready = percent >= 100.0f;
        // Without a readout there is nothing to wait for, so the bar counts as shown. Otherwise it
        // must reach 100 or use up its catch-up time.
        const bool shown = !readout || readout->ShownProgressValue() >= 100.0f || readyFor >= kBarCatchUpSeconds;
        // If the load is ready after 0.2 s and the bar is full at 0.4 s, the switch is still held
        // until waited reaches 0.5 s. If the bar never fills, it comes once readyFor reaches 1 s.
        if (ready && shown && waited >= kFirstLoadDelay && !op->allowSceneActivation) op->allowSceneActivation = true;
        co_await eng::WaitForEndOfFrame{};
        // The minimum wait runs on game time, so a time scale of 0 stops it, while the catch-up
        // limit below runs on real time and starts only once the load is ready.
        waited += eng::Time::DeltaTime();
        if (ready) readyFor += eng::Time::UnscaledDeltaTime();
    }
}

std::shared_ptr<Unlockable> GameManager::NextItemToUnlock(int priority) const {
    PlayerData* save = PlayerData::Instance();
    if (!save) return nullptr;
    // Accessories are searched first, so an accessory wins over a character with the same
    // priority.
    for (const auto& a : save->accessories)
        if (a->priorityUnlock == priority) return a;
    for (const auto& c : save->characters)
        if (c->priorityUnlock == priority) return c;
    return nullptr;
}

std::shared_ptr<Unlockable> GameManager::NextItemToUnlock() const {
    if (!nextItemToUnlock) return nullptr;
    // The item cached at start-up is no longer the current one, so the save's priority counter
    // decides. The cached pointer itself is left unchanged.
    if (nextItemToUnlock->hasBeenPresentedInOffer || nextItemToUnlock->isUnlocked) {
        PlayerData* save = PlayerData::Instance();
        return save ? NextItemToUnlock(save->priorityOfItemBeingUnlocked) : nullptr;
    }
    return nextItemToUnlock;
}

float GameManager::UnlockItem(float percentage) { return UnlockItem(NextItemToUnlock(), percentage); }

float GameManager::UnlockItem(const std::shared_ptr<Unlockable>& item, float percentage) {
    if (!item) {
        Log::Info("NO NEW ITEM TO UNLOCK");
        return 0.0f;
    }
    // Progress adds up and is capped: 80 plus 30 gives 110, which is stored and returned as 100
    // and unlocks the item.
    item->percentageUnlocked += percentage;
    PlayerData* save = PlayerData::Instance();
    if (item->percentageUnlocked >= 100.0f) {
        item->percentageUnlocked = 100.0f;
        item->isUnlocked = true;
        numberOfItemsUnlocked += 1;
        if (save) {
            save->numberOfItemsUnlocked = numberOfItemsUnlocked;
            // Moving the priority on by one makes the next lookup find the following item.
            save->priorityOfItemBeingUnlocked += 1;
        }
    }
    if (save) save->Save();
    return item->percentageUnlocked;
}

void GameManager::Equip(const std::shared_ptr<Unlockable>& item) {
    if (!item) return;
    Log::Info("TRYING TO EQUIP " + item->name);
    if (!item->isPurchased) {
        Log::Info("THE ITEM " + item->name + " IS NOT PURCHASED");
        return;
    }
    if (auto character = std::dynamic_pointer_cast<CharacterData>(item)) {
        // The old flag is cleared before the new one is set, so equipping the current character
        // again still ends with isEquipped true.
        if (CurrentCharacter) CurrentCharacter->isEquipped = false;
        CurrentCharacter = character;
        character->isEquipped = true;
        if (PlayerData* save = PlayerData::Instance()) save->usedCharacter = character;
        return;
    }
    auto accessory = std::dynamic_pointer_cast<AccessoryData>(item);
    if (!accessory) return;
    Log::Info("SEEING IF WE CAN EQUIP ITEM " + accessory->name);
    auto same = std::find_if(equippedAccessories_.begin(), equippedAccessories_.end(),
                             [&](const auto& a) { return a->accessoryType == accessory->accessoryType; });
    Log::Info(std::string("CURRENTLY EQUIPED ") + (same != equippedAccessories_.end() ? (*same)->name : ""));
    // Frees the slot, since each accessoryType holds one accessory. Equipping the same accessory
    // again removes it and adds it back, leaving a single entry.
    if (same != equippedAccessories_.end()) {
        (*same)->isEquipped = false;
        equippedAccessories_.erase(same);
    }
    accessory->isEquipped = true;
    Log::Info("EQUIPPED " + accessory->name);
    equippedAccessories_.push_back(accessory);
}

void GameManager::UnlockNextLevel() {
    PlayerData* save = PlayerData::Instance();
    if (!save || !currentLevel_) return;
    const int next = currentLevel_->LevelNumber + 1;
    std::shared_ptr<LevelData> found;
    for (const auto& l : save->levels)
        if (l->LevelNumber == next) {
            found = l;
            break;
        }
    // The last level has no successor, so nothing is changed or saved.
    if (!found) return;
    found->IsUnlocked = true;
    // The most advanced level only moves up: finishing level 2 again when it stands at 7 unlocks 3
    // and leaves it at 7.
    if (!save->mostAdvancedLevel || save->mostAdvancedLevel->LevelNumber < found->LevelNumber)
        save->mostAdvancedLevel = found;
    Log::Info(fmt::format("NextLEVEL = {}", found->LevelNumber));
    Log::Info(fmt::format("GAMEMANAGER LEVELS =  {}", Levels().size()));
    Log::Info(fmt::format("Player Data Levels =  {}", save->levels.size()));
    save->Save();
}

void GameManager::LoadLevel(int levelToLoadNumber) {
    PlayerData* save = PlayerData::Instance();
    if (!save || save->levels.empty()) return;
    // The lowest existing number bounds the downward search below, whatever order the list is in.
    int lowest = save->levels.front()->LevelNumber;
    for (const auto& l : save->levels) lowest = std::min(lowest, l->LevelNumber);
    auto find = [&](int n) -> std::shared_ptr<LevelData> {
        for (const auto& l : save->levels)
            if (l->LevelNumber == n) return l;
        return nullptr;
    };
    int n = levelToLoadNumber;
    std::shared_ptr<LevelData> found = find(n);
    // With levels 1 to 20, a request for 21 misses once, sets the main menu flag and settles on
    // 20.
    while (!found) {
        ShouldShowMainMenu = true;
        if (--n < lowest) {
            // Nothing lower exists either; falling further would never end.
            Log::Errorf("There is no level {} or below to load", levelToLoadNumber);
            return;
        }
        found = find(n);
    }
    // A locked level is refused without trying lower ones; the current level, the scene and the
    // save stay as they are.
    if (!found->IsUnlocked) return;
    currentLevel_ = found;
    if (!save->mostAdvancedLevel || save->mostAdvancedLevel->LevelNumber < found->LevelNumber)
        save->mostAdvancedLevel = found;
    // Raised after currentLevel_ is updated and before the scene load is requested, so listeners
    // that read CurrentLevel() get the new level.
    OnLevelChanged.Raise();
    SceneLoader::Get().LoadScene(found->LevelName);
    save->Save();
}

void GameManager::LoadNextLevel() {
    if (!currentLevel_) return;
    const int next = currentLevel_->LevelNumber + 1;
    bool exists = false;
    if (PlayerData* save = PlayerData::Instance())
        for (const auto& l : save->levels) exists = exists || (l && l->LevelNumber == next);
    if (!exists) {
        eng::Log::Info("EVERY LEVEL IS DONE: PLAYING THE LAST ONE AGAIN");
        // Set before LoadLevel, which then falls back from the missing number to the last level.
        ShouldShowAllLevelsDone = true;
    }
    LoadLevel(next);
}

void GameManager::LoadCurrentLevel() {
    if (currentLevel_) LoadLevel(currentLevel_->LevelNumber);
}

void GameManager::SkipLevel() {
    // The unlock has to come first, because LoadLevel refuses a locked level.
    UnlockNextLevel();
    LoadNextLevel();
}

void GameManager::RestartLevel() {
    SceneLoader& loader = SceneLoader::Get();
    loader.LoadScene(loader.ActiveSceneName());
}

void GameManager::LoadCharacterSelectScreen() {
    SceneLoader::Get().LoadScene(std::string(kCharacterSelectionScene));
    // The time scale is global and not tied to a scene, so a paused or slowed level would
    // otherwise carry its speed into the selection screen.
    eng::Time::SetTimeScale(1.0f);
}

void GameManager::RewardPlayerForWatchingVideoAd(RewardedVideoAdType type) {
    switch (type) {
        case RewardedVideoAdType::RewardedVideoExtraCoins:
        case RewardedVideoAdType::RewardedVideoShopCoins:
            // The economy is looked up at the moment of the reward and may be absent, in which
            // case the loss is logged.
            if (CoinEconomy* economy = CoinEconomy::Current()) economy->AwardCoins(500);
            else Log::Error("No coin economy in this scene: the 500 coins of the rewarded video were not awarded");
            break;
        case RewardedVideoAdType::RewardedVideoSkinsDiscount:
            if (CoinEconomy* economy = CoinEconomy::Current()) economy->Rebate(nextItemToUnlock, 0.5f);
            else Log::Error("No coin economy in this scene: the discount of the rewarded video was not granted");
            // Refreshed after the rebate so that an offer on screen shows the reduced price.
            if (OfferPriceDisplay* offer = OfferPriceDisplay::Current()) offer->UpdateUnlockableItemDisplayPrice();
            break;
        case RewardedVideoAdType::RewardedVideoSkipLevel:
            UnlockNextLevel();
            LoadNextLevel();
            break;
        default: break;
    }
}

void GameManager::OnApplicationPause(bool paused) {
    // Saves as the pause begins, since a suspended app may be ended by the system without
    // resuming; the resume call does nothing.
    if (!paused) return;
    Log::Info("SAVING AFTER COMING BACK FROM PAUSE");
    if (PlayerData* save = PlayerData::Instance()) save->Save();
}

}  // namespace game
