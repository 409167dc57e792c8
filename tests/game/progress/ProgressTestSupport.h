#pragma once
// Helpers shared by the progress and shop tests: a fresh data folder per test, a scene loader
// that records requests, and small catalogues built in code.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/engine/core/TempDataDir.h"
#include "engine/core/Application.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Routine.h"
#include "engine/data/Resources.h"
#include "game/progress/Catalogues.h"
#include "game/progress/GameManager.h"
#include "game/progress/PlayerData.h"
#include "game/progress/SceneLoader.h"

namespace testsupport {

namespace fs = std::filesystem;

using TempDataDir = eng::testing::TempDataDir;

/// Records every scene request; asynchronous loads progress by `asyncStep` per frame polled.
class RecordingSceneLoader : public game::SceneLoader {
public:
    RecordingSceneLoader() { game::SceneLoader::Install(this); }
    // Clears the registration instead of putting back an earlier loader, so with two recorders
    // alive at once, destroying either leaves none installed.
    ~RecordingSceneLoader() override { game::SceneLoader::Install(nullptr); }

    void LoadScene(const std::string& name) override { loads.push_back(name); }
    void LoadScene(int buildIndex) override { indexLoads.push_back(buildIndex); }
    eng::AsyncOperationPtr LoadSceneAsync(const std::string& name) override {
        asyncLoads.push_back(name);
        // The caller and lastOp share this operation, so a test can reach the very one that the
        // code under test is polling. A second request replaces lastOp, and the earlier operation
        // then lives only as long as its caller keeps it.
        lastOp = std::make_shared<eng::AsyncOperation>();
        return lastOp;
    }
    std::string ActiveSceneName() const override { return activeName; }
    int ActiveSceneBuildIndex() const override { return activeIndex; }

    std::vector<std::string> loads;
    std::vector<int> indexLoads;
    std::vector<std::string> asyncLoads;
    eng::AsyncOperationPtr lastOp;
    // The name and the index are independent, and no load request updates them. A test that needs
    // another active scene sets whichever one the code under test reads.
    std::string activeName = "Level 1";
    int activeIndex = 1;
};

inline std::shared_ptr<game::CharacterData> Character(std::string id, int priority, int perLevel, int cost = 100) {
    auto c = std::make_shared<game::CharacterData>();
    c->uniqueID = id;
    c->name = "Name of " + id;
    c->cost = cost;
    c->priorityUnlock = priority;
    c->percentageUnlockPerLevel = perLevel;
    return c;
}

inline std::shared_ptr<game::AccessoryData> Accessory(std::string id, game::AccessoryType slot, int priority,
                                                      int perLevel, int cost = 100) {
    auto a = std::make_shared<game::AccessoryData>();
    a->uniqueID = id;
    a->name = "Name of " + id;
    a->cost = cost;
    a->priorityUnlock = priority;
    a->percentageUnlockPerLevel = perLevel;
    a->accessoryType = slot;
    return a;
}

/// Three characters (the first purchased), four accessories, `levelCount` levels.
struct SmallCatalogues {
    std::shared_ptr<game::CharactersDB> characters = std::make_shared<game::CharactersDB>();
    std::shared_ptr<game::AccessoryDB> accessories = std::make_shared<game::AccessoryDB>();
    std::shared_ptr<game::LevelsDB> levels = std::make_shared<game::LevelsDB>();

    explicit SmallCatalogues(int levelCount = 3) {
        auto start = Character("starter", 0, 0, 0);
        // Has to be set before the list below is built, because the list takes copies of the
        // items; a later change to start would not reach the catalogue.
        start->isPurchased = true;
        // Priorities are unique across both lists and interleave at first: characters have 0, 2
        // and 4, accessories 1, 3, 5 and 6. Steps of 50 land exactly on 100 after two, while steps
        // of 34 overshoot to 102 after three.
        characters->characters = {*start, *Character("runner", 2, 50, 300), *Character("chef", 4, 34, 500)};
        accessories->accessories = {*Accessory("cap", game::AccessoryType::Head, 1, 50, 150),
                                    *Accessory("crown", game::AccessoryType::Head, 3, 34, 400),
                                    *Accessory("cape", game::AccessoryType::Body, 5, 50, 200),
                                    *Accessory("goggles", game::AccessoryType::Face, 6, 50, 250)};
        // Numbers start at 1 while list positions start at 0, so level 3 sits at index 2, with 300
        // coins for completing it and 30 to collect. A count of zero leaves the list empty.
        for (int i = 1; i <= levelCount; ++i) {
            game::LevelData l;
            l.LevelNumber = i;
            l.LevelName = "Level " + std::to_string(i);
            l.CoinsForCompletingLevel = 100 * i;
            l.CoinsInLevelToCollect = 10 * i;
            levels->Levels.push_back(l);
        }
    }
    void Install() const { game::PlayerData::SetCatalogues(characters, accessories, levels); }
    /// Gives a progress controller these catalogues, as a scene's references would.
    void AssignTo(game::GameManager* gm) const {
        gm->CharacterDB = characters;
        gm->AccessoriesDB = accessories;
        gm->LevelDB = levels;
    }
};

/// The catalogues shipped in assets/resources.
struct ShippedCatalogues {
    std::shared_ptr<game::CharactersDB> characters;
    std::shared_ptr<game::AccessoryDB> accessories;
    std::shared_ptr<game::LevelsDB> levels;
    ShippedCatalogues() {
        // Registration comes before the first Load, so the catalogue types are known when the
        // resources are read.
        game::RegisterProgressTypes();
        characters = eng::Resources::Load<game::CharactersDB>(game::CharactersDB::kResourcePath);
        accessories = eng::Resources::Load<game::AccessoryDB>(game::AccessoryDB::kResourcePath);
        levels = eng::Resources::Load<game::LevelsDB>(game::LevelsDB::kResourcePath);
    }
    // Install and AssignTo pass the pointers on unchecked, so a test should ask this first; one
    // catalogue that did not load is enough to make it false.
    bool loaded() const { return characters && accessories && levels; }
    void Install() const { game::PlayerData::SetCatalogues(characters, accessories, levels); }
    /// Gives a progress controller these catalogues, as a scene's references would.
    void AssignTo(game::GameManager* gm) const {
        gm->CharacterDB = characters;
        gm->AccessoriesDB = accessories;
        gm->LevelDB = levels;
    }
};

inline std::string ReadFile(const fs::path& p) {
    std::string s;
    // The result of the read is not passed on, so a caller learns of a failure only by comparing
    // the text with what it expects.
    eng::ReadWholeFile(p, s);
    return s;
}

}  // namespace testsupport
