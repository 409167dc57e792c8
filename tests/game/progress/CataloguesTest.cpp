// The shipped catalogues: sound data, a sensible unlock sequence and reachable prices; and the
// checks that catch broken catalogues.
#include "game/progress/Catalogues.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "tests/game/progress/ProgressTestSupport.h"

namespace {

// A new fixture is built for each test, so the catalogues are read afresh and no test sees
// another's changes. Tests assert loaded() first, because they then dereference the three
// catalogue pointers.
class ShippedCataloguesTest : public ::testing::Test {
protected:
    testsupport::ShippedCatalogues shipped;
};

TEST(ShippedCatalogueFiles, LoadWithoutProblems) {
    game::RegisterProgressTypes();
    // The capture is set up before the load, so messages logged while the files are read are
    // counted below.
    eng::Log::Capture log;
    testsupport::ShippedCatalogues fresh;
    EXPECT_TRUE(fresh.loaded());
    for (const auto& line : log.Lines()) EXPECT_NE(line.level, eng::LogLevel::Error) << line.text;
    EXPECT_EQ(log.Count(eng::LogLevel::Warning), 0);
}

// Covers the two ways a resource is read. With no runtime current, two loads of one path give two
// separate objects and nothing is cached. Under a runtime, the second load returns the first one's
// object.
TEST(ShippedCatalogueFiles, ReadBeforeTheGameRunsEachReadIsTheReadersOwnAndARuntimeCachesItsOwn) {
    game::RegisterProgressTypes();
    // The first half holds only while no runtime is current, so the test stops here if one is.
    ASSERT_EQ(eng::Runtime::Current(), nullptr);
    auto early = eng::Resources::Load<game::CharactersDB>(game::CharactersDB::kResourcePath);
    ASSERT_TRUE(early);
    EXPECT_NE(eng::Resources::Load<game::CharactersDB>(game::CharactersDB::kResourcePath), early);
    EXPECT_EQ(eng::Resources::CachedCount(), 0u);
    eng::Runtime runtime;
    auto cached = eng::Resources::Load<game::CharactersDB>(game::CharactersDB::kResourcePath);
    EXPECT_NE(cached, early);
    EXPECT_EQ(eng::Resources::Load<game::CharactersDB>(game::CharactersDB::kResourcePath), cached);
    // Two loads of the same path under the runtime leave one entry, and the two earlier reads are
    // not in it.
    EXPECT_EQ(eng::Resources::CachedCount(), 1u);
}

TEST_F(ShippedCataloguesTest, AreCompleteAndSound) {
    ASSERT_TRUE(shipped.loaded());
    EXPECT_EQ(game::ValidateCatalogues(*shipped.characters, *shipped.accessories, *shipped.levels),
              std::vector<std::string>{});
    const auto& chars = shipped.characters->characters;
    ASSERT_GE(chars.size(), 8u);
    EXPECT_TRUE(chars[0].isPurchased);
    // Indexing the map creates a zero for a slot no accessory uses, so an empty slot fails the
    // count below instead of going unnoticed.
    std::map<game::AccessoryType, int> perSlot;
    for (const auto& a : shipped.accessories->accessories) ++perSlot[a.accessoryType];
    EXPECT_GE(shipped.accessories->accessories.size(), 16u);
    for (auto slot : {game::AccessoryType::Head, game::AccessoryType::Body, game::AccessoryType::Face,
                      game::AccessoryType::Movement})
        EXPECT_GE(perSlot[slot], 4);
    const auto& levels = shipped.levels->Levels;
    ASSERT_EQ(levels.size(), 10u);
    for (size_t i = 0; i < levels.size(); ++i) {
        EXPECT_EQ(levels[i].LevelName, "Level " + std::to_string(i + 1));
        EXPECT_GT(levels[i].CoinsForCompletingLevel, 0);
        EXPECT_GT(levels[i].CoinsInLevelToCollect, 0);
    }
}

TEST_F(ShippedCataloguesTest, UnlockSequenceGivesAnItemEveryTwoOrThreeLevels) {
    ASSERT_TRUE(shipped.loaded());
    // The map does two jobs: emplace refuses a priority that is already taken, which exposes
    // duplicates across characters and accessories, and iteration runs in ascending priority for
    // the gap check below.
    std::map<int, const game::Unlockable*> byPriority;
    for (const auto& c : shipped.characters->characters)
        if (c.priorityUnlock > 0) {
            EXPECT_TRUE(byPriority.emplace(c.priorityUnlock, &c).second) << c.uniqueID;
        }
    // Accessories get no exemption for priority 0. One with 0 would enter the map first and fail
    // the comparison with 1 below.
    for (const auto& a : shipped.accessories->accessories)
        EXPECT_TRUE(byPriority.emplace(a.priorityUnlock, &a).second) << a.uniqueID;
    // Every item but the starting character is in the sequence, at priorities 1, 2, 3...
    EXPECT_EQ(byPriority.size(), shipped.characters->characters.size() - 1 + shipped.accessories->accessories.size());
    int expected = 1;
    for (const auto& [priority, item] : byPriority) {
        // The expected number rises by one per item, so priorities 1, 2, 4 fail at the third item,
        // where 3 is expected.
        EXPECT_EQ(priority, expected++);
        float percent = 0.0f;
        int wins = 0;
        // The limit of ten wins ends the loop for an item whose percentage is zero. At 50 per
        // level an item takes two wins, at 34 it takes three (34, 68, 102), and at 33 it has only
        // 99 after three and fails.
        while (percent < 100.0f && wins < 10) {
            percent += static_cast<float>(item->percentageUnlockPerLevel);
            ++wins;
        }
        EXPECT_TRUE(wins == 2 || wins == 3) << item->uniqueID << " takes " << wins << " wins";
    }
}

TEST_F(ShippedCataloguesTest, PricesAreWithinReachOfAPlaythrough) {
    ASSERT_TRUE(shipped.loaded());
    // Sums what one pass through every level can bring: the completion reward plus the coins lying
    // in the level.
    int earned = 0;
    for (const auto& l : shipped.levels->Levels) earned += l.CoinsForCompletingLevel + l.CoinsInLevelToCollect;
    int cheapest = 1 << 30;
    for (const auto& c : shipped.characters->characters) {
        EXPECT_LE(c.cost, earned) << c.uniqueID;
        // Characters that cost nothing are left out, since a minimum of 0 would let the last check
        // pass whatever the other prices are.
        if (c.cost > 0) cheapest = std::min(cheapest, c.cost);
    }
    for (const auto& a : shipped.accessories->accessories) {
        EXPECT_LE(a.cost, earned) << a.uniqueID;
        cheapest = std::min(cheapest, a.cost);
    }
    // Something is affordable after the first two levels.
    const auto& l = shipped.levels->Levels;
    // Only completion rewards count here, so the first purchase does not depend on collecting
    // coins inside the levels.
    EXPECT_LE(cheapest, l[0].CoinsForCompletingLevel + l[1].CoinsForCompletingLevel);
}

// One way to damage a sound catalogue. The name becomes the test's suffix, and the problem is a
// piece of the message expected in return. The change is a plain function pointer, so the lambdas
// below cannot capture anything.
struct BrokenCatalogue {
    const char* name;
    void (*breakIt)(testsupport::SmallCatalogues&);
    const char* problem;
};
class CatalogueChecks : public ::testing::TestWithParam<BrokenCatalogue> {};

TEST_P(CatalogueChecks, ReportTheProblem) {
    testsupport::SmallCatalogues c;
    // The untouched catalogues must validate without problems, so whatever is reported afterwards
    // comes from the change.
    EXPECT_TRUE(game::ValidateCatalogues(*c.characters, *c.accessories, *c.levels).empty());
    GetParam().breakIt(c);
    auto problems = game::ValidateCatalogues(*c.characters, *c.accessories, *c.levels);
    ASSERT_FALSE(problems.empty());
    // Only the first problem is compared. A change that causes several must have the expected one
    // reported first.
    EXPECT_NE(problems.front().find(GetParam().problem), std::string::npos) << problems.front();
}

// The last argument turns each case's name into its test name, which GoogleTest requires to be
// unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Catalogues, CatalogueChecks,
    ::testing::Values(
        BrokenCatalogue{"NoCharacters", [](auto& c) { c.characters->characters.clear(); }, "at least one character"},
        BrokenCatalogue{"NoLevels", [](auto& c) { c.levels->Levels.clear(); }, "at least one level"},
        BrokenCatalogue{"StarterNotPurchased", [](auto& c) { c.characters->characters[0].isPurchased = false; },
                        "authored as purchased"},
        BrokenCatalogue{"UnsafeId", [](auto& c) { c.characters->characters[1].uniqueID = "../x"; }, "plain name"},
        BrokenCatalogue{"DuplicateId", [](auto& c) { c.accessories->accessories[1].uniqueID = "cap"; }, "used twice"},
        BrokenCatalogue{
            "BadSlot",
            [](auto& c) { c.accessories->accessories[0].accessoryType = static_cast<game::AccessoryType>(7); },
            "names no slot"},
        BrokenCatalogue{"GapInNumbers", [](auto& c) { c.levels->Levels[1].LevelNumber = 5; }, "LevelNumber 5"},
        BrokenCatalogue{"NoSceneName", [](auto& c) { c.levels->Levels[2].LevelName.clear(); }, "empty LevelName"}),
    [](const auto& p) { return std::string(p.param.name); });

// A tiny sprite type for the icon cache.
class TestIcon : public eng::Asset {};

// The program's --character looks characters up by name, in any letter case, or by id.
TEST_F(ShippedCataloguesTest, CharactersAreFoundByNameOrId) {
    ASSERT_TRUE(shipped.loaded());
    // Names match in any letter case but only as a whole, so "Porter" finds nothing. Ids must
    // match exactly, so "Carrier_Porter" finds nothing either, and neither does an empty query.
    const struct {
        const char* query;
        const char* id;  ///< "(none)": not found
    } cases[] = {
        {"Porter Pat", "carrier_porter"},   {"porter pat", "carrier_porter"},
        {"COURIER KIT", "carrier_courier"}, {"carrier_courier", "carrier_courier"},
        {"Classic Mover", "mover_classic"}, {"Porter", "(none)"},
        {"Carrier_Porter", "(none)"},       {"", "(none)"},
    };
    for (const auto& c : cases) {
        const game::CharacterData* found = game::FindCharacter(*shipped.characters, c.query);
        EXPECT_EQ(found ? found->uniqueID : std::string("(none)"), c.id) << c.query;
    }
    const std::string names = game::CharacterNames(*shipped.characters);
    // A search from the end limited to position 0 can match only at the start, so this checks that
    // the list begins with the quoted first name.
    EXPECT_EQ(names.rfind("\"Classic Mover\", ", 0), 0u) << names;
    EXPECT_NE(names.find("\"Porter Pat\""), std::string::npos) << names;
}

TEST(ShopIcon, MissingIconIsLoadedAgainOnEveryRead) {
    // The flag lasts for the whole process, so the loader is registered once even when the tests
    // are repeated in one run.
    static bool registered = false;
    if (!registered) {
        registered = true;
        eng::Resources::RegisterLoader<TestIcon>(
            {".testicon"}, [](const std::filesystem::path&, std::string*) { return std::make_shared<TestIcon>(); });
    }
    game::CharacterData c;
    c.uniqueID = "no_such_icon_anywhere";
    EXPECT_FALSE(c.shopIcon<TestIcon>());
    EXPECT_FALSE(c.shopIcon<TestIcon>());
    // Two failed reads leave nothing in the cache. Once an icon is set, the typed read returns
    // that same object.
    EXPECT_FALSE(c.cachedShopIcon());
    auto icon = std::make_shared<TestIcon>();
    c.setShopIcon(icon);
    EXPECT_EQ(c.shopIcon<TestIcon>(), icon);

    game::CharacterData tampered;
    // An id that contains path parts yields no icon and logs an error, unlike a plain id with no
    // icon, for which only the empty result is checked.
    tampered.uniqueID = "../../etc/passwd";
    eng::Log::Capture log;
    EXPECT_FALSE(tampered.shopIcon<TestIcon>());
    EXPECT_GE(log.Count(eng::LogLevel::Error), 1);
}

}  // namespace
