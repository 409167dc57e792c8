// The progress controller: boot, unlock progress, level navigation, equipping and rewards.
#include "game/progress/GameManager.h"

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/progress/ProgressHooks.h"
#include "tests/game/progress/ProgressTestSupport.h"

using game::AccessoryType;
using game::GameManager;
using game::PlayerData;
namespace fs = std::filesystem;

namespace {

// A bar that shows each value at once, or stays empty when `frozen` (a hidden bar).
class Readout : public eng::Component, public game::ProgressReadout {
public:
    void SetProgressValue(float percent) override { values.push_back(percent); }
    // A frozen bar reads 0 however much it is fed, and so does a bar not yet fed. The fed values
    // are still recorded, so a test can count them to see whether the loading routine is running.
    float ShownProgressValue() const override { return frozen || values.empty() ? 0.0f : values.back(); }
    std::vector<float> values;
    bool frozen = false;
};

// Stands in for the shop's economy: awards add up, while a rebate overwrites the one before. It is
// a component so that a test can destroy it together with its game object.
class FakeEconomy : public eng::Component, public game::CoinEconomy {
public:
    void AwardCoins(int coins) override { awarded += coins; }
    void Rebate(const std::shared_ptr<game::Unlockable>& item, float off) override {
        rebated = item;
        rebateOff = off;
    }
    int awarded = 0;
    std::shared_ptr<game::Unlockable> rebated;
    float rebateOff = 0.0f;
};

class GameManagerTest : public ::testing::Test {
protected:
    void SetUp() override { game::RegisterProgressTypes(); }

    // Boots a GameManager from the small catalogues, optionally over an existing save.
    GameManager* Boot() {
        eng::GameObject* go = eng::GameObject::Create("Game Manager");
        auto* bar = eng::GameObject::Create("Loading Bar");
        // Points at the bar made by the latest Boot. The bar's game object owns it, so the pointer
        // is good only while that object lives.
        readout = bar->AddComponent<Readout>();
        // The batch spans adding the component and filling in its fields, and ends when the
        // function returns. The manager therefore starts up with these catalogues and this bar
        // already assigned.
        eng::ActivationBatch batch;
        GameManager* gm = go->AddComponent<GameManager>();
        catalogues.AssignTo(gm);
        gm->LoadingBar = eng::Handle<eng::GameObject>(bar);
        return gm;
    }
    // Runs just past the half second that the first level is held back. The first load is recorded
    // in asyncLoads, so loads is still empty afterwards and later entries come from the test's own
    // calls.
    GameManager* BootAndRunFirstLoad() {
        GameManager* gm = Boot();
        runtime.RunFor(0.6);
        return gm;
    }
    std::string SavedText() const { return testsupport::ReadFile(dir / "save.json"); }
    // Parses the file anew on each call, so a check against it proves what was written and not
    // merely what is in memory.
    std::unique_ptr<PlayerData> Saved() const { return PlayerData::FromJsonText(SavedText(), nullptr); }
    // Counts the log lines that begin with the save message. Clearing the log sets the count back
    // to zero, so tests either clear it first or compare with an earlier count.
    int Saves() const {
        int n = 0;
        for (const auto& l : log.Lines()) n += l.text.rfind("SAVING TO ", 0) == 0;
        return n;
    }

    // Members are built in this order and destroyed in reverse: the runtime is there before the
    // others and outlives them, and the log capture starts last.
    eng::Runtime runtime;
    testsupport::TempDataDir dir;
    // Three levels, so Level 3 is the last one in the tests below.
    testsupport::SmallCatalogues catalogues{3};
    testsupport::RecordingSceneLoader scenes;
    eng::Log::Capture log;
    Readout* readout = nullptr;
};

TEST_F(GameManagerTest, FirstLaunchShowsLevelOneAfterHalfASecondWithoutMenu) {
    GameManager* gm = Boot();
    ASSERT_EQ(GameManager::Instance(), gm);
    EXPECT_FALSE(gm->ShouldShowMainMenu);
    ASSERT_TRUE(gm->CurrentCharacter);
    EXPECT_EQ(gm->CurrentCharacter->uniqueID, "starter");
    // The load starts at once, held before the switch, and the bar follows its progress.
    runtime.Frame();
    ASSERT_EQ(scenes.asyncLoads, std::vector<std::string>{"Level 1"});
    EXPECT_TRUE(scenes.loads.empty());  // no level-changed load, no event
    ASSERT_TRUE(scenes.lastOp);
    EXPECT_FALSE(scenes.lastOp->allowSceneActivation);
    EXPECT_FLOAT_EQ(readout->values.back(), 0.0f);
    scenes.lastOp->progress = 0.3f;
    runtime.Frame();
    // The bar shows progress as a share of kReadyProgress, not of 1, so 0.3 reads as 33.333 and
    // the ready value as 100.
    EXPECT_NEAR(readout->values.back(), 33.333f, 0.01f);
    scenes.lastOp->progress = eng::AsyncOperation::kReadyProgress;  // ready: the bar is full
    runtime.Frame();
    EXPECT_FLOAT_EQ(readout->values.back(), 100.0f);
    // Ready and shown, but the level takes over only when the half second is over.
    runtime.RunFor(0.3);
    EXPECT_FALSE(scenes.lastOp->allowSceneActivation);
    runtime.RunFor(0.2);
    EXPECT_TRUE(scenes.lastOp->allowSceneActivation);
    EXPECT_EQ(scenes.asyncLoads.size(), 1u);

    scenes.lastOp->progress = 1.0f;
    scenes.lastOp->isDone = true;
    // Each step of the loading routine feeds the bar, so a count that stays the same over three
    // frames shows that the routine has ended.
    const size_t values = readout->values.size();
    runtime.Frames(3);
    EXPECT_EQ(readout->values.size(), values);  // the routine is over
    // The controller must be in the persistent scene to outlive the switch from the boot scene to
    // the level.
    EXPECT_EQ(gm->gameObject()->scene(), &runtime.PersistentScene());
}

// A load that is ready only after the half second takes over as soon as the bar shows it full;
// a bar that cannot show it (hidden) holds the switch for kBarCatchUpSeconds at most.
class SlowFirstLoad : public GameManagerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SlowFirstLoad, SwitchesWhenReadyAndShown) {
    const bool hiddenBar = GetParam();
    Boot();
    // Set after Boot, which creates the readout, and before the first frame, when the load starts.
    readout->frozen = hiddenBar;
    runtime.Frame();
    ASSERT_TRUE(scenes.lastOp);
    scenes.lastOp->progress = 0.6f;
    runtime.RunFor(1.5);
    EXPECT_FALSE(scenes.lastOp->allowSceneActivation);  // long past the half second, but not ready
    scenes.lastOp->progress = eng::AsyncOperation::kReadyProgress;
    if (hiddenBar) {
        // The wait is counted from the moment the load is ready. At 0.1 seconds short of the limit
        // the switch is still held, and 0.15 seconds more go 0.05 past it.
        runtime.RunFor(GameManager::kBarCatchUpSeconds - 0.1);
        EXPECT_FALSE(scenes.lastOp->allowSceneActivation);
        runtime.RunFor(0.15);
    } else {
        // This bar shows a value as soon as it is fed, so two frames are enough to fill it and
        // release the switch.
        runtime.Frames(2);
    }
    EXPECT_TRUE(scenes.lastOp->allowSceneActivation);
}

INSTANTIATE_TEST_SUITE_P(BarShownOrHidden, SlowFirstLoad, ::testing::Bool());

// A developer start with a level's name boots as always and goes straight into play there, on
// a fresh save as on one further on; a name that is no level boots as usual, with an error.
struct StartLevelCase {
    const char* asked;
    int savedLevel;  // the save's most advanced level, 0 for a fresh save
    // The scene expected to load, also compared with the current level's name.
    const char* loads;
    // The expected ShouldShowMainMenu: false when play starts directly in the level.
    bool menu;
    bool error;
};
class StartAtLevel : public GameManagerTest, public ::testing::WithParamInterface<StartLevelCase> {};

TEST_P(StartAtLevel, BootsStraightIntoThatLevel) {
    const StartLevelCase& c = GetParam();
    if (c.savedLevel > 0) {
        // Prepares a save on disk. The catalogues are installed before the data is created, and
        // the reset afterwards drops the copy in memory, so Boot has to read the file. A
        // savedLevel of 2 is index 1 in the list.
        catalogues.Install();
        PlayerData::Create();
        PlayerData* d = PlayerData::Instance();
        d->levels[static_cast<size_t>(c.savedLevel - 1)]->IsUnlocked = true;
        d->mostAdvancedLevel = d->levels[static_cast<size_t>(c.savedLevel - 1)];
        ASSERT_TRUE(d->Save());
        PlayerData::Reset();
    }
    // The request is static and read during boot, so it is made before Boot. It is cleared again
    // before the first check, because a failed assertion would otherwise leave it set for later
    // tests.
    GameManager::StartAtLevel(c.asked);
    GameManager* gm = Boot();
    runtime.Frame();
    GameManager::StartAtLevel("");
    EXPECT_EQ(scenes.asyncLoads, std::vector<std::string>{c.loads});
    EXPECT_EQ(gm->ShouldShowMainMenu, c.menu);
    ASSERT_TRUE(gm->CurrentLevel());
    EXPECT_EQ(gm->CurrentLevel()->LevelName, c.loads);
    EXPECT_EQ(log.ContainsPart("No level is named"), c.error);
    // Exactly one of the two messages appears: the error for an unknown name, or the note that the
    // level was asked for.
    EXPECT_EQ(log.ContainsPart("(asked for on the command line)"), !c.error);
}

// The first case opens Level 3 on a fresh save, where it is still locked. The second goes back to
// Level 1 although the save has reached Level 2. In the third, no level matches, so the saved
// Level 2 opens on the main menu.
INSTANTIATE_TEST_SUITE_P(Cases, StartAtLevel,
                         ::testing::Values(StartLevelCase{"Level 3", 0, "Level 3", false, false},
                                           StartLevelCase{"Level 1", 2, "Level 1", false, false},
                                           StartLevelCase{"Level 9", 2, "Level 2", true, true}));

TEST_F(GameManagerTest, LaterLaunchOpensTheMostAdvancedLevelOnTheMainMenu) {
    catalogues.Install();
    PlayerData::Create();
    PlayerData* d = PlayerData::Instance();
    d->levels[2]->IsUnlocked = true;
    // The most advanced level is the list's own entry, not a copy, so the unlocked flag set above
    // belongs to it too.
    d->mostAdvancedLevel = d->levels[2];
    ASSERT_TRUE(d->Save());
    PlayerData::Reset();

    GameManager* gm = BootAndRunFirstLoad();
    EXPECT_TRUE(gm->ShouldShowMainMenu);
    EXPECT_EQ(scenes.asyncLoads, std::vector<std::string>{"Level 3"});
    EXPECT_EQ(gm->CurrentLevel()->LevelNumber, 3);
}

// Two games in one process, one beside the other: each runtime boots its own progress
// controller over its own save in memory, and neither sees the other's.
TEST_F(GameManagerTest, ASecondRuntimeBesideTheFirstBootsAGameOfItsOwn) {
    GameManager* first = Boot();
    PlayerData* firstSave = PlayerData::Instance();
    ASSERT_NE(firstSave, nullptr);
    firstSave->coins = 777;  // in memory only
    {
        // Constructing a runtime makes it the current one, so the lookups below find nothing yet.
        // When the block ends it is destroyed and the first runtime is current again.
        eng::Runtime second;
        EXPECT_EQ(GameManager::Instance(), nullptr);
        EXPECT_EQ(PlayerData::Instance(), nullptr);
        EXPECT_EQ(eng::GameObject::Find("Game Manager"), nullptr);
        // Both games use the same catalogues and save directory. Only their state in memory is
        // separate, which is why the 777 coins must not show up here.
        GameManager* other = Boot();
        EXPECT_EQ(GameManager::Instance(), other) << "the first game's controller is not this game's";
        ASSERT_NE(PlayerData::Instance(), nullptr);
        EXPECT_NE(PlayerData::Instance(), firstSave);
        EXPECT_EQ(PlayerData::Instance()->coins, 0) << "read from the file, not from the first game's memory";
        PlayerData::Instance()->coins = 5;
        second.Frame();
    }
    EXPECT_EQ(GameManager::Instance(), first);
    EXPECT_EQ(PlayerData::Instance(), firstSave);
    EXPECT_EQ(firstSave->coins, 777);
}

// Only one controller may exist per runtime. The later one removes its whole game object, and the
// first remains the instance.
TEST_F(GameManagerTest, ASecondControllerDestroysItself) {
    GameManager* first = Boot();
    eng::GameObject* other = eng::GameObject::Create("Another");
    // A handle reads as empty once its object is destroyed, so the check below never touches a
    // dangling pointer. The frame in between lets the destruction take effect.
    eng::Handle<eng::GameObject> otherHandle(other);
    other->AddComponent<GameManager>();
    runtime.Frame();
    EXPECT_EQ(GameManager::Instance(), first);
    EXPECT_FALSE(otherHandle);
}

// One step of unlock progress, in percent: where the item starts, what is added, and what it
// should hold afterwards.
struct UnlockCase {
    const char* name;
    float start;
    float gain;
    float expected;
    bool unlocked;
};
class UnlockProgress : public GameManagerTest, public ::testing::WithParamInterface<UnlockCase> {};

TEST_P(UnlockProgress, AddsToTheItemBeingUnlockedAndSaves) {
    GameManager* gm = Boot();
    auto item = gm->NextItemToUnlock();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->uniqueID, "cap");  // priority 1
    item->percentageUnlocked = GetParam().start;
    const int saves = Saves();
    // UnlockItem returns the new percentage, capped at 100, so 90 plus 15 gives 100 and not 105.
    // The whole numbers used here are exact as floats, so plain equality works.
    EXPECT_EQ(gm->UnlockItem(GetParam().gain), GetParam().expected);
    EXPECT_EQ(item->percentageUnlocked, GetParam().expected);
    EXPECT_EQ(item->isUnlocked, GetParam().unlocked);
    // Unlocking only makes the item available. Buying it is a separate step.
    EXPECT_FALSE(item->isPurchased);
    const int step = GetParam().unlocked ? 1 : 0;
    // The priority moves from 1 to 2 only when the item is completed, and the counts in the save
    // data and in the manager must move together with it.
    EXPECT_EQ(PlayerData::Instance()->priorityOfItemBeingUnlocked, 1 + step);
    EXPECT_EQ(PlayerData::Instance()->numberOfItemsUnlocked, step);
    EXPECT_EQ(gm->numberOfItemsUnlocked, step);
    EXPECT_EQ(Saves(), saves + 1);
    EXPECT_EQ(Saved()->accessories[0]->percentageUnlocked, GetParam().expected);
    // The next item is found by priority once this one is unlocked.
    EXPECT_EQ(gm->NextItemToUnlock()->uniqueID, GetParam().unlocked ? "runner" : "cap");
}

// The cases cover overshooting 100, staying below it at 55, and landing on it exactly, which
// already counts as unlocked.
INSTANTIATE_TEST_SUITE_P(GameManager, UnlockProgress,
                         ::testing::Values(UnlockCase{"NinetyPlusFifteen", 90, 15, 100, true},
                                           UnlockCase{"FortyPlusFifteen", 40, 15, 55, false},
                                           UnlockCase{"ExactlyHundred", 50, 50, 100, true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(GameManagerTest, NothingLeftToUnlockSavesNothing) {
    GameManager* gm = Boot();
    // UnlockItem works from this field. With null it returns 0 and writes no save, even though the
    // catalogue still holds locked items.
    gm->nextItemToUnlock = nullptr;
    const int saves = Saves();
    EXPECT_EQ(gm->UnlockItem(20.0f), 0.0f);
    EXPECT_TRUE(log.Contains("NO NEW ITEM TO UNLOCK"));
    EXPECT_EQ(Saves(), saves);
}

TEST_F(GameManagerTest, AccessoriesComeBeforeCharactersOfTheSamePriority) {
    // Changed before Boot, because the first item to unlock is chosen there.
    catalogues.characters->characters[2].priorityUnlock = 1;  // same as "cap"
    GameManager* gm = Boot();
    EXPECT_TRUE(log.Contains("IT IS STILL ACCESSORY DATA"));
    EXPECT_EQ(gm->NextItemToUnlock()->uniqueID, "cap");
    gm->NextItemToUnlock()->hasBeenPresentedInOffer = true;  // presented: found by priority again
    EXPECT_EQ(gm->NextItemToUnlock()->uniqueID, "cap");
    EXPECT_EQ(gm->CurrentItemBeingUnlocked()->uniqueID, "cap");
}

TEST_F(GameManagerTest, WinningTheLastLevelReloadsItOnTheMainMenu) {
    GameManager* gm = BootAndRunFirstLoad();
    // Two rounds of unlocking and loading go from level 1 to level 3, the last one.
    gm->UnlockNextLevel();
    gm->LoadNextLevel();
    gm->UnlockNextLevel();
    gm->LoadNextLevel();
    ASSERT_EQ(gm->CurrentLevel()->LevelNumber, 3);
    EXPECT_FALSE(gm->ShouldShowMainMenu);
    int saves = Saves();
    gm->UnlockNextLevel();
    // There is no level 4 to unlock, so nothing changes and nothing is saved. The one new save
    // counted below comes from LoadNextLevel.
    EXPECT_EQ(Saves(), saves);
    gm->LoadNextLevel();
    EXPECT_TRUE(gm->ShouldShowMainMenu);
    EXPECT_EQ(scenes.loads.back(), "Level 3");
    EXPECT_EQ(Saves(), saves + 1);
    EXPECT_EQ(Saved()->mostAdvancedLevel->LevelNumber, 3);
}

TEST_F(GameManagerTest, UnlockNextLevelMovesTheMostAdvancedLevelOnly) {
    GameManager* gm = BootAndRunFirstLoad();
    // Drops the save messages from boot, so the single save counted below belongs to this call.
    log.Clear();
    gm->UnlockNextLevel();
    // Unlocking does not move the player: the current level is still 1 while the most advanced
    // level is already 2.
    EXPECT_EQ(gm->CurrentLevel()->LevelNumber, 1);
    EXPECT_TRUE(gm->Levels()[1]->IsUnlocked);
    EXPECT_EQ(PlayerData::Instance()->mostAdvancedLevel->LevelNumber, 2);
    EXPECT_TRUE(log.Contains("NextLEVEL = 2"));
    EXPECT_TRUE(log.ContainsPart("GAMEMANAGER LEVELS =  "));
    EXPECT_TRUE(log.ContainsPart("Player Data Levels =  "));
    EXPECT_EQ(Saves(), 1);
    EXPECT_TRUE(Saved()->levels[1]->IsUnlocked);
}

TEST_F(GameManagerTest, LoadLevelRaisesTheEventLoadsAndSaves) {
    GameManager* gm = BootAndRunFirstLoad();
    int raised = 0;
    // The event is static and the handler refers to local variables, so it must be unsubscribed
    // before the test ends. Otherwise a later raise would call into variables that no longer
    // exist.
    auto token = GameManager::OnLevelChanged.Subscribe([&] {
        ++raised;
        EXPECT_TRUE(scenes.loads.empty());  // raised before the load
    });
    gm->UnlockNextLevel();
    // UnlockNextLevel writes a save of its own. Clearing the log after it leaves only the save
    // made by LoadLevel.
    log.Clear();
    gm->LoadLevel(2);
    GameManager::OnLevelChanged.Unsubscribe(token);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(scenes.loads, std::vector<std::string>{"Level 2"});
    EXPECT_EQ(gm->CurrentLevel()->LevelNumber, 2);
    EXPECT_EQ(Saves(), 1);
}

TEST_F(GameManagerTest, LockedLevelChangesNothing) {
    GameManager* gm = BootAndRunFirstLoad();
    int raised = 0;
    auto token = GameManager::OnLevelChanged.Subscribe([&] { ++raised; });
    log.Clear();
    // Only level 1 is open at this point. Asking for the locked level directly raises no event,
    // saves nothing and leaves the menu flag alone.
    gm->LoadLevel(3);
    GameManager::OnLevelChanged.Unsubscribe(token);
    EXPECT_EQ(raised, 0);
    EXPECT_TRUE(scenes.loads.empty());
    EXPECT_EQ(Saves(), 0);
    EXPECT_EQ(gm->CurrentLevel()->LevelNumber, 1);
    EXPECT_FALSE(gm->ShouldShowMainMenu);
}

TEST_F(GameManagerTest, MissingLevelNumbersFallBackToLowerOnes) {
    GameManager* gm = BootAndRunFirstLoad();
    // Unlike a direct request for locked level 3, arriving there by falling back turns the main
    // menu on. Neither way loads a scene.
    gm->LoadLevel(9);
    EXPECT_TRUE(gm->ShouldShowMainMenu);  // fell back: 9..4 do not exist, 3 is locked
    EXPECT_TRUE(scenes.loads.empty());
    gm->ShouldShowMainMenu = false;
    gm->LoadLevel(0);  // nothing at or below: refused, no endless search
    EXPECT_TRUE(scenes.loads.empty());
    EXPECT_TRUE(log.ContainsPart("There is no level 0 or below"));
}

TEST_F(GameManagerTest, NavigationRestartSkipAndShop) {
    GameManager* gm = BootAndRunFirstLoad();
    scenes.activeName = "Level 1";
    int raised = 0;
    auto token = GameManager::OnLevelChanged.Subscribe([&] { ++raised; });
    log.Clear();
    // A restart loads the scene again without raising the level-changed event and without saving,
    // unlike LoadLevel.
    gm->RestartLevel();
    EXPECT_EQ(scenes.loads, std::vector<std::string>{"Level 1"});
    EXPECT_EQ(raised, 0);
    EXPECT_EQ(Saves(), 0);

    // Level 2 was not unlocked beforehand, so skipping has to open it as well as load it. The
    // event is raised once.
    gm->SkipLevel();
    EXPECT_EQ(scenes.loads.back(), "Level 2");
    EXPECT_EQ(raised, 1);

    // A nearly stopped clock, to show that opening the shop sets the time scale back to 1. Without
    // that, the shop would run at a hundredth of normal speed.
    eng::Time::SetTimeScale(0.01f);
    gm->LoadCharacterSelectScreen();
    EXPECT_EQ(scenes.loads.back(), "Character Selection");
    EXPECT_EQ(eng::Time::TimeScale(), 1.0f);

    // Visiting the shop does not change the current level, so this returns to Level 2.
    gm->LoadCurrentLevel();
    EXPECT_EQ(scenes.loads.back(), "Level 2");
    GameManager::OnLevelChanged.Unsubscribe(token);
}

TEST_F(GameManagerTest, EquippingAHeadAccessoryReplacesTheOldOne) {
    GameManager* gm = Boot();
    auto& acc = gm->Accessories();
    // Equip refuses items that are not purchased, so all of them are marked as bought first.
    for (auto& a : acc) a->isPurchased = true;
    gm->Equip(acc[0]);  // cap, Head
    gm->Equip(acc[2]);  // cape, Body
    log.Clear();
    gm->Equip(acc[1]);  // crown, Head
    EXPECT_FALSE(acc[0]->isEquipped);
    EXPECT_TRUE(acc[1]->isEquipped);
    EXPECT_TRUE(acc[2]->isEquipped);
    ASSERT_EQ(gm->EquippedAccessories().size(), 2u);
    // The list follows the order of equipping, not the catalogue, where crown comes before cape.
    // Removing cap and appending crown leaves cape first.
    EXPECT_EQ(gm->EquippedAccessories()[0]->uniqueID, "cape");
    EXPECT_EQ(gm->EquippedAccessories()[1]->uniqueID, "crown");
    EXPECT_TRUE(log.Contains("TRYING TO EQUIP Name of crown"));
    EXPECT_TRUE(log.Contains("SEEING IF WE CAN EQUIP ITEM Name of crown"));
    EXPECT_TRUE(log.Contains("CURRENTLY EQUIPED Name of cap"));
    EXPECT_TRUE(log.Contains("EQUIPPED Name of crown"));
    EXPECT_EQ(Saves(), 0);  // equipping does not save
}

TEST_F(GameManagerTest, EquippingCharactersAndUnpurchasedItems) {
    GameManager* gm = Boot();
    auto runner = gm->Characters()[1];
    gm->Equip(runner);
    EXPECT_TRUE(log.Contains("THE ITEM Name of runner IS NOT PURCHASED"));
    EXPECT_EQ(gm->CurrentCharacter->uniqueID, "starter");
    EXPECT_FALSE(runner->isEquipped);
    // The purchase rule holds for accessories as well as for characters.
    gm->Equip(gm->Accessories()[0]);
    EXPECT_TRUE(gm->EquippedAccessories().empty());

    runner->isPurchased = true;
    gm->Equip(runner);
    // Pointers are compared here: the manager, its character list and the save data all refer to
    // one object, so a change made through one is seen by the others.
    EXPECT_EQ(gm->CurrentCharacter, runner);
    EXPECT_TRUE(runner->isEquipped);
    EXPECT_FALSE(gm->Characters()[0]->isEquipped);
    EXPECT_EQ(PlayerData::Instance()->usedCharacter, runner);
    EXPECT_EQ(gm->EquippedCharacter(), runner);
}

// The program's --character: the chosen character is bought for nothing, equipped and saved at
// boot, whatever the save held; coins are untouched and exactly one character stays equipped.
TEST_F(GameManagerTest, CharacterChosenForTheRunIsBoughtEquippedAndSaved) {
    // Clears the static choice when the test ends, also when an assertion returns early, so that
    // it does not reach the next test's boot.
    struct Chosen {
        ~Chosen() { GameManager::ChooseCharacterForRun(""); }
    } reset;
    GameManager::ChooseCharacterForRun("chef");
    GameManager* gm = Boot();
    ASSERT_TRUE(gm->CurrentCharacter);
    EXPECT_EQ(gm->CurrentCharacter->uniqueID, "chef");
    EXPECT_TRUE(log.Contains("Character for this run: Name of chef (chef)"));
    std::unique_ptr<PlayerData> saved = Saved();
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->coins, 0);
    // Adding the flags counts the equipped characters. Exactly one means that the starter was
    // taken off when chef was put on.
    int equipped = 0;
    for (const auto& c : saved->characters) {
        equipped += c->isEquipped;
        if (c->uniqueID == "chef") {
            EXPECT_TRUE(c->isPurchased && c->isUnlocked && c->isEquipped);
            EXPECT_FLOAT_EQ(c->percentageUnlocked, 100.0f);
        }
        if (c->uniqueID == "runner") {
            // Only the chosen character is given away; the others keep their state.
            EXPECT_FALSE(c->isPurchased);
        }
    }
    EXPECT_EQ(equipped, 1);
}

TEST_F(GameManagerTest, CharacterChosenForTheRunThatTheSaveLacksKeepsTheEquippedOne) {
    struct Chosen {
        ~Chosen() { GameManager::ChooseCharacterForRun(""); }
    } reset;
    // An unknown id must not stop the boot. It is reported in the log, and the character equipped
    // in the save is used.
    GameManager::ChooseCharacterForRun("no_such_one");
    GameManager* gm = Boot();
    ASSERT_TRUE(gm->CurrentCharacter);
    EXPECT_EQ(gm->CurrentCharacter->uniqueID, "starter");
    EXPECT_TRUE(log.Contains(
        "The character \"no_such_one\" chosen for this run is not in the save; playing with the equipped one"));
}

TEST_F(GameManagerTest, NoEquippedCharacterIsReportedAsNone) {
    GameManager* gm = Boot();
    // EquippedCharacter goes by the characters' flags, so it finds none here although
    // CurrentCharacter was set at boot.
    gm->Characters()[0]->isEquipped = false;
    EXPECT_FALSE(gm->EquippedCharacter());
    EXPECT_TRUE(log.Contains("There are no equipped characters"));
}

TEST_F(GameManagerTest, RewardedVideosGrantTheirRewards) {
    GameManager* gm = BootAndRunFirstLoad();
    auto* economy = eng::GameObject::Create("Shop")->AddComponent<FakeEconomy>();
    // The manager reaches the economy through this static registration and holds no reference to
    // the shop itself.
    game::CoinEconomy::SetCurrent(economy);
    gm->RewardPlayerForWatchingVideoAd(game::RewardedVideoAdType::RewardedVideoExtraCoins);
    gm->RewardPlayerForWatchingVideoAd(game::RewardedVideoAdType::RewardedVideoShopCoins);
    // Both coin rewards add up, and only their sum is checked here.
    EXPECT_EQ(economy->awarded, 1000);
    gm->RewardPlayerForWatchingVideoAd(game::RewardedVideoAdType::RewardedVideoSkinsDiscount);
    // The discount goes to the item currently being unlocked, at half off.
    EXPECT_EQ(economy->rebated, gm->nextItemToUnlock);
    EXPECT_EQ(economy->rebateOff, 0.5f);
    gm->RewardPlayerForWatchingVideoAd(game::RewardedVideoAdType::RewardedVideoSkipLevel);
    EXPECT_EQ(scenes.loads.back(), "Level 2");
    // A value outside the enumeration must grant nothing, so the coin total stays as it was.
    gm->RewardPlayerForWatchingVideoAd(static_cast<game::RewardedVideoAdType>(9));
    EXPECT_EQ(economy->awarded, 1000);

    // The registration is not withdrawn before the object is destroyed. The next reward must
    // notice this, log one error and not call into the dead component.
    eng::Object::Destroy(economy->gameObject());
    runtime.Frame();
    log.Clear();
    gm->RewardPlayerForWatchingVideoAd(game::RewardedVideoAdType::RewardedVideoExtraCoins);
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);  // a destroyed economy counts as none
}

TEST_F(GameManagerTest, PausingWritesTheSave) {
    Boot();
    // Changed in memory only, so finding 77 in the file proves that the pause wrote it.
    PlayerData::Instance()->coins = 77;
    log.Clear();
    runtime.SendApplicationPause(true);
    EXPECT_TRUE(log.Contains("SAVING AFTER COMING BACK FROM PAUSE"));
    EXPECT_EQ(Saved()->coins, 77);
    log.Clear();
    // Coming back from the pause writes nothing. The log was cleared just before, so the count
    // covers this call alone.
    runtime.SendApplicationPause(false);
    EXPECT_EQ(Saves(), 0);
}

TEST_F(GameManagerTest, HapticSettingIsStored) {
    // Stored before Boot, as a whole number where 0 means off and 1 means on. The setter must
    // write the new value through to the preferences at once.
    eng::PlayerPrefs::SetInt("isHapticOn", 0);
    GameManager* gm = Boot();
    log.Clear();
    EXPECT_FALSE(gm->isHapticOn());
    EXPECT_TRUE(log.Contains("HAPTIC IS ON: False"));
    gm->SetIsHapticOn(true);
    EXPECT_TRUE(log.Contains("SETTING HAPTIC ON TO True"));
    EXPECT_EQ(eng::PlayerPrefs::GetInt("isHapticOn", 0), 1);
}

TEST_F(GameManagerTest, BootsFromTheShippedCatalogues) {
    testsupport::ShippedCatalogues shipped;
    ASSERT_TRUE(shipped.loaded());
    eng::GameObject* go = eng::GameObject::Create("Game Manager");
    // No batch is used here, so the component starts up inside AddComponent, before anything could
    // be assigned to it. It has no loading bar either, and the first level must load all the same.
    GameManager* gm = go->AddComponent<GameManager>();  // catalogues found by resource path
    ASSERT_TRUE(gm->CurrentCharacter);
    EXPECT_EQ(gm->CurrentCharacter->uniqueID, shipped.characters->characters[0].uniqueID);
    runtime.RunFor(0.6);
    EXPECT_EQ(scenes.asyncLoads, std::vector<std::string>{"Level 1"});
}

}  // namespace
