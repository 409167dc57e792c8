// The save file: its exact first-launch form, round trips, defaults for missing keys, and
// recovery from damaged files, failed writes and power cuts.
#include "game/progress/PlayerData.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <random>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/progress/RecordJson.h"
#include "tests/game/progress/ProgressTestSupport.h"

using game::PlayerData;
using testsupport::ReadFile;
namespace fs = std::filesystem;

namespace {

// Gives each test its own data folder, small catalogues, a log capture and a running runtime.
// SetUp installs the catalogues but does not call Create, so that a test can first put its own
// files in the folder. Members are built in the order they are declared, so the folder is there
// before the runtime starts.
class SaveFileTest : public ::testing::Test {
protected:
    void SetUp() override { catalogues.Install(); }
    // A fresh start of the game: a new runtime, with no save in memory; the catalogues are set
    // again. The old runtime's writer finishes what it was given before it goes.
    void Restart() {
        // The order matters: the old runtime must be gone before Create reads the file, and the
        // catalogues must be in place before Create needs them. Each runtime has its own save, so
        // a pointer taken from Instance() earlier must be fetched again after this.
        runtime.reset();
        runtime.emplace();
        catalogues.Install();
        PlayerData::Create();
    }
    fs::path SaveFile() const { return dir / "save.json"; }

    testsupport::TempDataDir dir;
    testsupport::SmallCatalogues catalogues;
    eng::Log::Capture log;
    std::optional<eng::Runtime> runtime{std::in_place};  ///< goes first, while the folder is there
};

// Changes only the first match and works on its own copy of the text. If `from` is not there, the
// test is marked as failed but goes on with the text unchanged, so a changed save format shows up
// here by name.
std::string Replace(std::string s, const std::string& from, const std::string& to) {
    auto at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) s.replace(at, from.size(), to);
    return s;
}

TEST(FirstLaunchFixture, SaveMatchesCommittedFixtureByteForByte) {
    // A fixed folder, so that the file's own path (its first field) is part of the fixture.
    const fs::path folder = "/tmp/tumble-movers-first-launch";
    // A folder left by an interrupted run would turn this first launch into a load. The error code
    // form keeps remove_all from throwing.
    std::error_code ec;
    fs::remove_all(folder, ec);
    ASSERT_TRUE(eng::Application::SetPersistentDataPath(folder));
    // Held in an optional so that it can be ended by hand further down, before the folder it
    // writes to is deleted.
    std::optional<eng::Runtime> runtime{std::in_place};
    testsupport::ShippedCatalogues shipped;
    ASSERT_TRUE(shipped.loaded());
    shipped.Install();
    eng::Log::Capture log;
    PlayerData::Create();

    const std::string written = ReadFile(folder / "save.json");
    const fs::path fixture = fs::path(TUMBLE_PROGRESS_FIXTURES) / "first_launch_save.json";
    // With TUMBLE_UPDATE_FIXTURES set, the committed file is first replaced by what was just
    // written, so the comparison below then passes by itself. Look at the changed fixture before
    // committing it, since it becomes the expected format.
    if (std::getenv("TUMBLE_UPDATE_FIXTURES")) {
        ASSERT_TRUE(eng::WriteFileAtomically(fixture, written));
    }
    EXPECT_EQ(written, ReadFile(fixture));
    EXPECT_TRUE(log.Contains("SAVING TO /tmp/tumble-movers-first-launch/save.json"));
    // The three bytes are the UTF-8 byte order mark, which the save must not start with. Without
    // the length check, a file of one or two bytes would pass the comparison.
    ASSERT_GE(written.size(), 3u);
    EXPECT_NE(written.substr(0, 3), "\xEF\xBB\xBF");
    runtime.reset();
    fs::remove_all(folder, ec);
}

TEST_F(SaveFileTest, FirstLaunchMakesTheStartingSave) {
    PlayerData::Create();
    ASSERT_TRUE(fs::exists(SaveFile()));
    EXPECT_TRUE(log.Contains(dir.path().string()));
    EXPECT_TRUE(log.Contains("SAVING TO " + SaveFile().string()));
    EXPECT_FALSE(log.ContainsPart("LOADING FROM"));

    auto j = game::recordjson::Json::parse(ReadFile(SaveFile()));
    // The keys are collected in the order the parsed object holds them, so the comparison fixes
    // their order as well as their names. A JSON type that sorts its keys would fail here, with
    // "accessories" first.
    std::vector<std::string> keys;
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"saveFile", "coins", "characters", "usedCharacter", "accessories",
                                              "equippedAccessories", "mostAdvancedLevel", "levels",
                                              "numberOfItemsUnlocked", "priorityOfItemBeingUnlocked", "saveVersion"}));
    EXPECT_EQ(j["saveFile"], SaveFile().string());
    EXPECT_EQ(j["coins"], 0);
    // A new save starts at 1, while a file that lacks this key is parsed as 0. Other tests use the
    // difference to tell a new save from one filled with defaults.
    EXPECT_EQ(j["priorityOfItemBeingUnlocked"], 1);
    EXPECT_EQ(j["saveVersion"], 1);
    EXPECT_EQ(j["equippedAccessories"], game::recordjson::Json::array());
    EXPECT_EQ(j["characters"][0]["isUnlocked"], true);
    EXPECT_EQ(j["characters"][0]["percentageUnlocked"], 100.0);
    EXPECT_EQ(j["characters"][0]["isEquipped"], true);
    EXPECT_EQ(j["characters"][0]["isPurchased"], true);  // as authored
    // usedCharacter and mostAdvancedLevel are written as whole records, not as an id or an index.
    // The file therefore holds the same character twice, which matters to anything that edits the
    // text.
    EXPECT_EQ(j["usedCharacter"], j["characters"][0]);
    EXPECT_EQ(j["levels"][0]["IsUnlocked"], true);
    EXPECT_EQ(j["mostAdvancedLevel"], j["levels"][0]);
    for (const auto& level : j["levels"]) EXPECT_EQ(level["CoinsInLevelToCollect"], 0);
    EXPECT_EQ(j["accessories"][0].back(), 0);  // accessoryType comes last, as an integer
    EXPECT_EQ(std::string(j["accessories"][2].items().begin().key()), "uniqueID");

    // The text is compact: no line breaks and no blank after a colon. The replacements in the
    // tampering test rely on this exact spacing.
    const std::string text = ReadFile(SaveFile());
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(text.find(": "), std::string::npos);
}

TEST_F(SaveFileTest, SavedRecordsReadBackEqualAndIndependent) {
    PlayerData::Create();
    PlayerData* d = PlayerData::Instance();
    d->coins = 1234;
    d->characters[1]->percentageUnlocked = 33.3f;
    d->characters[1]->hasBeenPresentedInOffer = true;
    d->accessories[3]->isEquipped = true;
    d->accessories[3]->cost = 7;
    d->levels[1]->IsUnlocked = true;
    // Here the field and the list entry share one record. After the load below they are two
    // records with equal contents, so a change to one no longer reaches the other.
    d->mostAdvancedLevel = d->levels[1];
    d->numberOfItemsUnlocked = 2;
    d->priorityOfItemBeingUnlocked = 3;
    ASSERT_TRUE(d->Save());
    // The whole text is kept for comparison, so that a field without a check of its own is still
    // covered by the round trip.
    const std::string before = d->ToJsonText();

    Restart();
    d = PlayerData::Instance();
    EXPECT_TRUE(log.Contains("LOADING FROM " + SaveFile().string()));
    EXPECT_EQ(d->ToJsonText(), before);
    EXPECT_EQ(d->coins, 1234);
    EXPECT_EQ(d->characters[1]->percentageUnlocked, 33.3f);
    EXPECT_EQ(d->accessories[3]->accessoryType, game::AccessoryType::Face);
    ASSERT_TRUE(d->mostAdvancedLevel && d->usedCharacter);
    EXPECT_EQ(d->mostAdvancedLevel->LevelNumber, 2);
    // Equal contents but different objects: the loader builds the current level and the used
    // character from their own copies in the file instead of linking them to the lists.
    EXPECT_NE(d->mostAdvancedLevel.get(), d->levels[1].get());
    EXPECT_NE(d->usedCharacter.get(), d->characters[0].get());
}

TEST_F(SaveFileTest, SaveKeepsThePreviousFileAsBackup) {
    PlayerData::Create();
    const std::string first = ReadFile(SaveFile());
    PlayerData::Instance()->coins = 50;
    ASSERT_TRUE(PlayerData::Instance()->Save());
    // The backup is the previous file byte for byte and goes back one step only: after the save
    // with 50 it holds the first file, and after the save with 60 it holds the one with 50.
    EXPECT_EQ(ReadFile(dir / "save.json.bak"), first);
    const std::string second = ReadFile(SaveFile());
    PlayerData::Instance()->coins = 60;
    ASSERT_TRUE(PlayerData::Instance()->Save());
    EXPECT_EQ(ReadFile(dir / "save.json.bak"), second);
    EXPECT_NE(ReadFile(SaveFile()), second);
}

TEST_F(SaveFileTest, FloatsReadBackEqual) {
    // The fixed seed gives the same values on each run, so a failure can be repeated.
    std::mt19937 rng(7);
    std::uniform_int_distribution<uint32_t> bits;
    // Picked for their edges: both zeros, values below the smallest normal float (1e-38 and
    // 2.5e-45), the smallest normal float itself, one close to the largest, and 16777217, which a
    // float cannot hold and rounds to 16777216.
    std::vector<float> values = {0.0f,    -0.0f,           0.1f,        33.3f, 99.99f,  100.0f, 1e-38f,
                                 3.4e38f, 1.17549435e-38f, 16777217.0f, 0.3f,  2.5e-45f};
    while (values.size() < 20000) {
        // Random bit patterns reach tiny and huge exponents alike, which a uniform range of
        // numbers would hardly do. Patterns that are infinite or not a number are dropped, because
        // JSON has no form for them.
        uint32_t b = bits(rng);
        float f;
        std::memcpy(&f, &b, sizeof f);
        if (std::isfinite(f)) values.push_back(f);
    }
    for (float f : values) {
        game::recordjson::Json j = game::recordjson::Json::object();
        j["v"] = game::recordjson::FloatToJsonNumber(f);
        auto back = game::recordjson::ReadJson::parse(game::recordjson::Dump(j));
        float read = 0.0f;
        ASSERT_TRUE(game::recordjson::ReadFloat(back, "v", "", read, nullptr));
        // Compared by bytes, because == treats -0.0 and 0.0 as equal and would miss a lost sign.
        ASSERT_EQ(std::memcmp(&read, &f, sizeof f), 0) << f;
    }
    // Simply widening 0.1f to a double would print 0.10000000149011612. The conversion has to pick
    // the double that prints short and still reads back as the same float.
    EXPECT_EQ(game::recordjson::Dump(game::recordjson::Json(game::recordjson::FloatToJsonNumber(0.1f))), "0.1");
    // Not a number cannot be written in JSON, so it is stored as 0.0.
    EXPECT_EQ(game::recordjson::FloatToJsonNumber(std::nanf("")), 0.0);
}

TEST_F(SaveFileTest, MissingKeysTakeDefaultsAndUnknownKeysAreIgnored) {
    const std::string text =
        R"({"future":{"x":1},"coins":25,"characters":[{"uniqueID":"starter","isEquipped":true,"extra":[1,2]}],)"
        R"("levels":[{"LevelNumber":1,"LevelName":"Level 1","IsUnlocked":true},{"LevelNumber":2,"IsUnlocked":true}],)"
        R"("saveVersion":7})";
    std::string error;
    // FromJsonText only parses. Missing numbers become 0, missing texts empty, and a missing
    // usedCharacter stays null. Filling such gaps from the other records is left to Create, which
    // the end of this test goes through.
    auto d = PlayerData::FromJsonText(text, &error);
    ASSERT_TRUE(d) << error;
    EXPECT_EQ(d->coins, 25);
    EXPECT_EQ(d->saveVersion, 7);  // read, not examined
    EXPECT_EQ(d->priorityOfItemBeingUnlocked, 0);
    EXPECT_TRUE(d->accessories.empty());
    EXPECT_FALSE(d->usedCharacter);
    const game::CharacterData& c = *d->characters[0];
    EXPECT_EQ(c.name, "");
    EXPECT_EQ(c.cost, 0);
    EXPECT_EQ(c.percentageUnlocked, 0.0f);
    EXPECT_TRUE(c.isEquipped);
    EXPECT_EQ(d->levels[1]->LevelName, "");

    // A missing mostAdvancedLevel starts at the highest unlocked level.
    ASSERT_TRUE(eng::WriteFileAtomically(SaveFile(), text));
    // Both levels in the text are unlocked, so the highest of them, level 2, is taken.
    PlayerData::Create();
    ASSERT_TRUE(PlayerData::Instance()->mostAdvancedLevel);
    EXPECT_EQ(PlayerData::Instance()->mostAdvancedLevel->LevelNumber, 2);
}

struct BadSave {
    const char* name;
    std::string text;
    const char* problem;  ///< part of the error
};

// Each row is a text that FromJsonText must refuse by returning null. The error has to name the
// place, with list entries counted from zero: characters[1].cost is the cost of the second
// character.
class DamagedSaveText : public ::testing::TestWithParam<BadSave> {};

TEST_P(DamagedSaveText, IsRefusedWithThePathOfTheProblem) {
    std::string error;
    EXPECT_FALSE(PlayerData::FromJsonText(GetParam().text, &error));
    EXPECT_NE(error.find(GetParam().problem), std::string::npos) << error;
}

// The smallest lists the parser accepts, since a save without a character or without a level is
// refused. Adding them to a case leaves the fault under test as the only one in the text.
const std::string kChars = R"("characters":[{"uniqueID":"starter"}])";
const std::string kLevels = R"("levels":[{"LevelNumber":1}])";

// Types are not converted into each other: 1 is no flag and true is no cost. 4294967296 is 2^32,
// which would become 0 if it were cut to 32 bits. The last case opens 100000 brackets and must end
// in an error with a path, not in a stack used up by recursion. The first field of a row becomes
// part of the test's name, so it must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    SaveFile, DamagedSaveText,
    ::testing::Values(
        BadSave{"Empty", "", "empty"}, BadSave{"Torn", R"({"coins":12,"charac)", "not valid JSON"},
        BadSave{"NotAnObject", "[1,2]", "expected a JSON object"},
        BadSave{"CoinsAsString", "{\"coins\":\"9\"," + kChars + "," + kLevels + "}",
                "coins: expected a 32-bit integer"},
        BadSave{"CoinsTooLarge", "{\"coins\":4294967296," + kChars + "," + kLevels + "}",
                "coins: expected a 32-bit integer"},
        BadSave{"CoinsFraction", "{\"coins\":1.5," + kChars + "," + kLevels + "}", "coins"},
        BadSave{"CostAsBool", R"({"characters":[{"uniqueID":"a"},{"cost":true}],)" + kLevels + "}",
                "characters[1].cost"},
        BadSave{"PercentAsString", R"({"characters":[{"percentageUnlocked":"50"}],)" + kLevels + "}",
                "characters[0].percentageUnlocked"},
        BadSave{"LevelsNotArray", "{" + kChars + R"(,"levels":{"LevelNumber":1}})", "levels: expected an array"},
        BadSave{"LevelNameNumber", "{" + kChars + R"(,"levels":[{"LevelName":5}]})", "levels[0].LevelName"},
        BadSave{"FlagAsInteger", "{" + kChars + R"(,"levels":[{"IsUnlocked":1}]})", "levels[0].IsUnlocked"},
        BadSave{"NoCharacters", "{" + kLevels + "}", "no character"},
        BadSave{"NoLevels", "{" + kChars + "}", "no level"},
        BadSave{"NestedTooDeep", "{\"coins\":" + std::string(100000, '['), "$.coins[0][0]"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(SaveFileTest, CorruptSaveWithGoodBackupRestoresTheBackup) {
    PlayerData::Create();
    // Create wrote 0 coins. Saving 700 moves that file to the backup, and saving 800 moves the one
    // with 700 there, so two saves are needed before the backup holds something worth restoring.
    PlayerData::Instance()->coins = 700;
    ASSERT_TRUE(PlayerData::Instance()->Save());
    PlayerData::Instance()->coins = 800;
    ASSERT_TRUE(PlayerData::Instance()->Save());  // backup now holds 700
    const std::string torn = R"({"saveFile":"x","coins":8)";
    ASSERT_TRUE(eng::WriteFileAtomically(SaveFile(), torn));

    // Cleared so that the count of errors below covers the restart alone.
    log.Clear();
    Restart();
    ASSERT_TRUE(PlayerData::Instance());
    EXPECT_EQ(PlayerData::Instance()->coins, 700);
    // The damaged file is kept under another name with its bytes unchanged, and the player gets
    // the 700 from the backup, not the 8 that can still be made out in the torn text.
    EXPECT_EQ(ReadFile(dir / "save.json.corrupt"), torn);
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);
    EXPECT_TRUE(log.ContainsPart("Save file " + SaveFile().string() + " is damaged: the file is not valid JSON"));
    // The restored progress is on disk again at once.
    auto back = PlayerData::FromJsonText(ReadFile(SaveFile()), nullptr);
    // The file must parse on its own at this point, without another Save, so that a second crash
    // right after the recovery loses nothing.
    ASSERT_TRUE(back);
    EXPECT_EQ(back->coins, 700);
}

TEST_F(SaveFileTest, CorruptSaveWithoutBackupStartsNewAndKeepsOlderCorruptFiles) {
    ASSERT_TRUE(eng::WriteFileAtomically(dir / "save.json.corrupt", "older damage"));
    const std::string wrongTypes = "{\"coins\":\"lots\"," + kChars + "," + kLevels + "}";
    ASSERT_TRUE(eng::WriteFileAtomically(SaveFile(), wrongTypes));
    PlayerData::Create();
    ASSERT_TRUE(PlayerData::Instance());
    EXPECT_EQ(PlayerData::Instance()->coins, 0);
    // Three characters come from the catalogue, while the damaged text listed one. Nothing is
    // taken over from a file that was refused.
    EXPECT_EQ(PlayerData::Instance()->characters.size(), 3u);
    EXPECT_EQ(ReadFile(dir / "save.json.corrupt"), "older damage");
    // The name .corrupt is already taken, so the next one gets a number. An earlier damaged file
    // is not overwritten.
    EXPECT_EQ(ReadFile(dir / "save.json.corrupt.1"), wrongTypes);
    EXPECT_TRUE(log.ContainsPart("coins: expected a 32-bit integer, found a string"));
    EXPECT_TRUE(PlayerData::FromJsonText(ReadFile(SaveFile()), nullptr));
}

TEST_F(SaveFileTest, CorruptSaveAndCorruptBackupStartNewAndKeepBoth) {
    // Two kinds of damage: "{" is not valid JSON, while "[]" is valid but not an object. The
    // backup has to pass the same checks as the save before it is used.
    ASSERT_TRUE(eng::WriteFileAtomically(SaveFile(), "{"));
    ASSERT_TRUE(eng::WriteFileAtomically(dir / "save.json.bak", "[]"));
    PlayerData::Create();
    ASSERT_TRUE(PlayerData::Instance());
    // 1 is the value of a new save. Had one of the two files been read with defaults for its
    // missing keys, this would be 0.
    EXPECT_EQ(PlayerData::Instance()->priorityOfItemBeingUnlocked, 1);
    EXPECT_EQ(ReadFile(dir / "save.json.corrupt"), "{");
    EXPECT_EQ(ReadFile(dir / "save.json.bak.corrupt"), "[]");
    EXPECT_TRUE(PlayerData::FromJsonText(ReadFile(SaveFile()), nullptr));
}

TEST_F(SaveFileTest, UnreadableSaveIsMovedAsideToo) {
    // A folder under the save's name also blocks writing a new file there, so it has to be moved
    // away before the new save can take its place.
    fs::create_directory(SaveFile());  // exists, but cannot be read as a file
    PlayerData::Create();
    ASSERT_TRUE(PlayerData::Instance());
    EXPECT_TRUE(fs::is_directory(dir / "save.json.corrupt"));
    EXPECT_TRUE(fs::is_regular_file(SaveFile()));
    EXPECT_TRUE(log.ContainsPart("Save file " + SaveFile().string() + " cannot be read: it is not a regular file"));
}

TEST_F(SaveFileTest, LostSaveWithBackupComesBackFromTheBackup) {
    PlayerData::Create();
    PlayerData::Instance()->coins = 42;
    ASSERT_TRUE(PlayerData::Instance()->Save());
    // The second Save is needed: after the first one the backup still holds the file from Create
    // with 0 coins, and only the second moves the file with 42 there.
    ASSERT_TRUE(PlayerData::Instance()->Save());
    fs::remove(SaveFile());
    Restart();
    EXPECT_EQ(PlayerData::Instance()->coins, 42);
    EXPECT_TRUE(fs::exists(SaveFile()));
}

TEST_F(SaveFileTest, FailedWritesKeepProgressInMemoryAndAreRetried) {
    PlayerData::Create();
    const std::string onDisk = ReadFile(SaveFile());
    // This function takes the place of the real disk write and reports a full disk. Passing
    // nullptr later brings the real write back.
    PlayerData::SetWriteFunction([](const fs::path&, const std::string&, std::string* error) {
        *error = "No space left on device";
        return false;
    });
    PlayerData::Instance()->coins = 321;
    log.Clear();
    EXPECT_FALSE(PlayerData::Instance()->Save());
    EXPECT_FALSE(PlayerData::IsSavedToDisk());
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);
    EXPECT_TRUE(log.ContainsPart("Could not write the save file " + SaveFile().string() + ": No space left on device"));
    // A failed write must leave both sides alone: the file keeps its old bytes and the memory
    // keeps 321. The next Save writes the whole state again, so nothing has to be remembered about
    // the one that failed.
    EXPECT_EQ(ReadFile(SaveFile()), onDisk);
    EXPECT_EQ(PlayerData::Instance()->coins, 321);

    PlayerData::SetWriteFunction(nullptr);
    EXPECT_TRUE(PlayerData::Instance()->Save());
    EXPECT_TRUE(PlayerData::IsSavedToDisk());
    EXPECT_EQ(PlayerData::FromJsonText(ReadFile(SaveFile()), nullptr)->coins, 321);
}

TEST_F(SaveFileTest, ReadOnlyDataFolderKeepsTheGameRunning) {
    PlayerData::Create();
    const std::string onDisk = ReadFile(SaveFile());
    // A new file needs write permission on the folder, not on the old save. Read and execute are
    // left, so the test can still open the save to compare it.
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
    // The superuser writes through permissions; a folder entry in the way of the temporary
    // file then makes the write fail the same way for everybody.
    const bool root = ::geteuid() == 0;
    if (root) {
        fs::permissions(dir.path(), fs::perms::owner_all, fs::perm_options::replace);
        fs::create_directory(dir / "save.json.tmp");
        // The entry inside keeps the folder from being empty. An empty one could be removed like a
        // file, and the write would then go through.
        fs::create_directory(dir / "save.json.tmp" / "keep");
    }
    PlayerData::Instance()->coins = 99;
    log.Clear();
    EXPECT_FALSE(PlayerData::Instance()->Save());
    EXPECT_TRUE(log.ContainsPart("Could not write the save file " + SaveFile().string()));
    EXPECT_EQ(PlayerData::Instance()->coins, 99);
    EXPECT_EQ(ReadFile(SaveFile()), onDisk);

    // Given back before the next Save, which must succeed, and before the temporary folder is
    // cleaned up.
    fs::permissions(dir.path(), fs::perms::owner_all, fs::perm_options::replace);
    if (root) fs::remove_all(dir / "save.json.tmp");
    EXPECT_TRUE(PlayerData::Instance()->Save());
    EXPECT_EQ(PlayerData::FromJsonText(ReadFile(SaveFile()), nullptr)->coins, 99);
}

TEST_F(SaveFileTest, PowerCutBetweenTemporaryFileAndRenameLeavesThePreviousSave) {
    PlayerData::Create();
    PlayerData::Instance()->coins = 10;
    ASSERT_TRUE(PlayerData::Instance()->Save());
    const std::string previous = ReadFile(SaveFile());
    // The temporary file is written (half of it, as a cut leaves it) and the rename never comes.
    PlayerData::SetWriteFunction([](const fs::path& file, const std::string& text, std::string* error) {
        fs::path tmp = file;
        tmp += ".tmp";
        EXPECT_TRUE(eng::WriteFileAtomically(tmp.string() + ".part", text.substr(0, text.size() / 2)));
        fs::rename(tmp.string() + ".part", tmp);
        *error = "power cut";
        return false;
    });
    // 20 is now in memory only, and ending the runtime in Restart does not save it by itself. So
    // the start below must find 10 in the file.
    PlayerData::Instance()->coins = 20;
    PlayerData::Instance()->Save();
    PlayerData::SetWriteFunction(nullptr);
    EXPECT_TRUE(fs::exists(dir / "save.json.tmp"));

    Restart();
    EXPECT_EQ(PlayerData::Instance()->coins, 10);
    EXPECT_EQ(ReadFile(SaveFile()), previous);
    // The loader looks at save.json and leaves the half-written .tmp alone. If it had taken that
    // file for the save, it would have found it damaged and put it aside.
    EXPECT_FALSE(fs::exists(dir / "save.json.corrupt"));
    PlayerData::Instance()->coins = 30;
    EXPECT_TRUE(PlayerData::Instance()->Save());  // the stale temporary file is simply replaced
    EXPECT_EQ(PlayerData::FromJsonText(ReadFile(SaveFile()), nullptr)->coins, 30);
}

TEST_F(SaveFileTest, TamperedIdIsRefusedAndTheFirstCharacterIsPlayed) {
    PlayerData::Create();
    std::string text = ReadFile(SaveFile());
    // The characters come before usedCharacter in the file, so the first match is the starter's
    // entry in the list. The copy in usedCharacter stays equipped.
    text = Replace(text, R"("isEquipped":true)", R"("isEquipped":false)");
    text = Replace(text, R"("uniqueID":"runner")", R"("uniqueID":"../../etc/passwd")");
    // The long text picks out one record by its cost of 300 and its priority of 2. After this
    // change the only equipped character in the list is the one whose id is a path.
    text = Replace(
        text,
        R"("cost":300,"percentageUnlocked":0.0,"hasBeenPresentedInOffer":false,"isPurchased":false,"priorityUnlock":2,"percentageUnlockPerLevel":50,"isEquipped":false)",
        R"("cost":300,"percentageUnlocked":0.0,"hasBeenPresentedInOffer":false,"isPurchased":true,"priorityUnlock":2,"percentageUnlockPerLevel":50,"isEquipped":true)");
    ASSERT_TRUE(eng::WriteFileAtomically(SaveFile(), text));

    log.Clear();
    Restart();
    PlayerData* d = PlayerData::Instance();
    EXPECT_TRUE(log.ContainsPart("characters[1].uniqueID \"../../etc/passwd\" is not a plain item id"));
    // The record with the bad id must not reach the game. As it was the equipped one, the first
    // character, "starter", is equipped in its place.
    for (const auto& c : d->characters) EXPECT_NE(c->uniqueID, "../../etc/passwd");
    ASSERT_FALSE(d->characters.empty());
    EXPECT_EQ(d->characters[0]->uniqueID, "starter");
    EXPECT_TRUE(d->characters[0]->isEquipped);

    game::CharacterData tampered;
    tampered.uniqueID = "../../etc/passwd";
    log.Clear();
    // The id is checked again where the path is built, so a record that never went through the
    // loader is refused too: the path is empty and one error is logged.
    EXPECT_EQ(game::CharacterResourcePath(tampered), "");
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);
    EXPECT_EQ(game::CharacterResourcePath(*d->characters[0]), "Characters/starter");
    EXPECT_EQ(game::AccessoryResourcePath(*d->characters[0], *d->accessories[0]), "Accessories/starter/cap");
}

TEST_F(SaveFileTest, ItemsNewInTheShopAreAddedToAnOlderSaveAtTheirCataloguePlace) {
    using game::recordjson::Json;
    struct Case {
        const char* list;
        size_t index;  ///< the record the older save did not have yet
    };
    // Each case takes one record out of a written save, as if the item had joined the catalogue
    // later. With characters A, B, C and index 1, the file holds A, C and the next start must give
    // A, B, C; adding B at the end would fail the comparison of ids.
    for (const Case& k : {Case{"characters", 1}, Case{"accessories", 0}, Case{"accessories", 1}}) {
        PlayerData::Create();
        Json j = Json::parse(ReadFile(SaveFile()));
        std::vector<std::string> ids;
        for (const Json& r : j[k.list]) ids.push_back(r["uniqueID"].get<std::string>());
        // Skips a case when the catalogue has too few records for its index.
        if (k.index >= ids.size()) continue;
        const Json removed = j[k.list][k.index];
        j[k.list].erase(k.index);
        j["coins"] = 77;
        ASSERT_TRUE(eng::WriteFileAtomically(SaveFile(), j.dump()));

        log.Clear();
        Restart();
        const PlayerData* d = PlayerData::Instance();
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(log.ContainsPart("is new in the shop; added it")) << k.list << " " << k.index;
        std::vector<std::string> now;
        if (std::string(k.list) == "characters")
            for (const auto& c : d->characters) now.push_back(c->uniqueID);
        else
            for (const auto& a : d->accessories) now.push_back(a->uniqueID);
        EXPECT_EQ(now, ids) << k.list << " " << k.index;
        EXPECT_EQ(d->coins, 77) << "the rest of the progress is kept";
        // Written back in the same format: the file now holds the record as a new save would.
        Json back = Json::parse(ReadFile(SaveFile()));
        EXPECT_EQ(back[k.list][k.index]["uniqueID"], removed["uniqueID"]);
        EXPECT_EQ(back[k.list].size(), ids.size());
        log.Clear();
        // A second start finds the record in the file and has nothing to add. If the first start
        // had changed only its memory, the message would appear again.
        Restart();
        EXPECT_FALSE(log.ContainsPart("is new in the shop")) << "added once";
        std::error_code ec;
        std::filesystem::remove(SaveFile(), ec);
        PlayerData::Reset();
        SetUp();
    }
}

// The background writer: the caller only hands the text over, a slow write holds back no
// later save, only the newest of those waiting is written, and Flush waits for it.
TEST_F(SaveFileTest, BackgroundWriterWritesOnlyTheNewestWaitingSave) {
    PlayerData::Create();
    // The mutex guards release, firstStarted and written, which the test and the writer thread
    // share.
    std::mutex m;
    std::condition_variable cv;
    bool release = false, firstStarted = false;
    std::vector<int32_t> written;
    PlayerData::SetWriteFunction([&](const fs::path& file, const std::string& text, std::string* error) {
        {
            std::unique_lock lock(m);
            // Worked out before firstStarted is set, so it is true for the first call alone.
            // Waiting on the condition variable lets go of the mutex, which is why the test can
            // take it while this write is held back.
            const bool first = written.empty() && !firstStarted;
            firstStarted = true;
            cv.notify_all();
            // The first write waits for the test; a synchronous Save would never come back to
            // release it, and the bounded wait turns that into a failure instead of a hang.
            if (first) cv.wait_for(lock, std::chrono::seconds(20), [&] { return release; });
            // The coins are read from the text handed to the writer, not from the live save, which
            // has moved on by then.
            written.push_back(PlayerData::FromJsonText(text, nullptr)->coins);
        }
        return eng::WriteFileAtomically(file, text, error);
    });
    PlayerData::StartBackgroundWriter();
    PlayerData* d = PlayerData::Instance();
    d->coins = 1;
    // True here means that the text was accepted for writing; the write itself is still held back.
    EXPECT_TRUE(d->Save());
    {
        std::unique_lock lock(m);
        // The first text must be in the writer's hands before the next saves come. Otherwise they
        // could replace it while it waits, and the list below would be 4 alone.
        cv.wait_for(lock, std::chrono::seconds(20), [&] { return firstStarted; });
    }
    // These three arrive while the first write is held. 3 replaces 2 and 4 replaces 3, so one text
    // is left waiting.
    for (int32_t coins : {2, 3, 4}) {
        d->coins = coins;
        EXPECT_TRUE(d->Save());
    }
    {
        std::lock_guard lock(m);
        EXPECT_TRUE(written.empty()) << "the first write was still waiting";
        release = true;
    }
    cv.notify_all();
    EXPECT_TRUE(PlayerData::Flush());
    // Read without the mutex, because Flush returns only when the writer has nothing left to do.
    EXPECT_EQ(written, (std::vector<int32_t>{1, 4}));
    EXPECT_EQ(PlayerData::FromJsonText(ReadFile(SaveFile()), nullptr)->coins, 4);
    // The backup holds 1, the file written just before 4. The skipped saves 2 and 3 never reached
    // the disk, so they are no backup either.
    EXPECT_EQ(PlayerData::FromJsonText(ReadFile(dir / "save.json.bak"), nullptr)->coins, 1);
    // The write function refers to variables of this test, so the writer is stopped while they
    // still exist.
    PlayerData::StopBackgroundWriter();
}

// Runs a given function when its object is destroyed, which lets a test act in the middle of a
// runtime's end. The action must be set before that, because calling an empty std::function
// throws.
class WhenDestroyed : public eng::Component {
public:
    std::function<void()> action;
    void OnDestroy() override { action(); }
};

// Two runtimes, one beside the other: each has its own save in memory, its own disk state
// and writer, and a runtime that goes lets its writer finish what it was given first.
TEST_F(SaveFileTest, ARuntimeBesideAnotherHasItsOwnSaveAndWritesWhatIsQueuedBeforeItGoes) {
    PlayerData::Create();
    PlayerData* mine = PlayerData::Instance();
    mine->coins = 5;  // in memory only
    bool release = false;
    {
        // The new runtime becomes the current one, so the static calls of PlayerData below act on
        // its save. It starts without one, and the first runtime's save stays untouched behind it.
        eng::Runtime other;
        EXPECT_EQ(PlayerData::Instance(), nullptr);
        catalogues.Install();
        PlayerData::Create();
        PlayerData* theirs = PlayerData::Instance();
        ASSERT_NE(theirs, mine);
        // The first runtime changed its coins to 5 without saving, so the shared file still says
        // 0.
        EXPECT_EQ(theirs->coins, 0) << "it read the file, not the other runtime's memory";
        std::mutex m;
        std::condition_variable cv;
        PlayerData::SetWriteFunction([&](const fs::path& file, const std::string& text, std::string* error) {
            std::unique_lock lock(m);
            cv.wait_for(lock, std::chrono::seconds(20), [&] { return release; });
            return eng::WriteFileAtomically(file, text, error);
        });
        PlayerData::StartBackgroundWriter();
        theirs->coins = 42;
        EXPECT_TRUE(theirs->Save());
        // The write may go on only once the runtime is going: its objects go first.
        eng::GameObject::Create("Gate")->AddComponent<WhenDestroyed>()->action = [&] {
            {
                std::lock_guard lock(m);
                release = true;
            }
            cv.notify_all();
        };
    }
    EXPECT_EQ(PlayerData::FromJsonText(ReadFile(SaveFile()), nullptr)->coins, 42);
    // With the inner runtime gone, the first one is current again. Its 5 coins remain although the
    // file now says 42: a save in memory does not follow what another runtime writes.
    EXPECT_EQ(PlayerData::Instance(), mine);
    EXPECT_EQ(mine->coins, 5);
}

// Without a runtime, asking for the save gives null, but starting the writer ends the process with
// a message. The suite's name ends in DeathTest because GoogleTest runs such suites before the
// others, when fewer threads are about.
TEST(SaveFileDeathTest, TheSaveNeedsARuntime) {
    ASSERT_EQ(eng::Runtime::Current(), nullptr);
    EXPECT_EQ(PlayerData::Instance(), nullptr);
    EXPECT_DEATH(PlayerData::StartBackgroundWriter(), "the save belongs to a runtime, and none is running");
}

// The end of a run: what is held only in memory is written, a failed write is tried again, and
// a save that cannot be written at all is said to be lost.
TEST_F(SaveFileTest, SaveAtExitWritesWhatIsInMemoryAndRetriesAFailedWrite) {
    struct Case {
        const char* name;
        int failures;  ///< writes that fail before the disk takes them again
        bool saved;
    };
    // Two failures followed by a success mean that SaveAtExit tries at least three times. 1000 is
    // simply more than it will try, so it has to give up and return false.
    for (Case c : {Case{"Healthy", 0, true},
                   {"OneFailure", 1, true},
                   {"TwoFailures", 2, true},
                   {"DiskStaysFull", 1000, false}}) {
        PlayerData::Reset();
        PlayerData::SetWriteFunction(nullptr);
        fs::remove(SaveFile());
        // The backup must go as well, or the next start would bring back the coins of the case
        // before.
        fs::remove(dir / "save.json.bak");
        Restart();
        PlayerData::StartBackgroundWriter();
        int failures = c.failures;
        PlayerData::SetWriteFunction([&](const fs::path& file, const std::string& text, std::string* error) {
            // Counts down on a copy, so the case itself keeps its number. With 2 the first two
            // calls fail and the third writes.
            if (failures-- > 0) {
                *error = "No space left on device";
                return false;
            }
            return eng::WriteFileAtomically(file, text, error);
        });
        PlayerData::Instance()->coins = 250;  // the win screen's reward, not saved yet
        log.Clear();
        EXPECT_EQ(PlayerData::SaveAtExit(), c.saved) << c.name;
        // Brings the real write back, so that the next case can make its first save and nothing
        // still refers to the counter of this round.
        PlayerData::SetWriteFunction(nullptr);
        const int32_t onDisk = PlayerData::FromJsonText(ReadFile(SaveFile()), nullptr)->coins;
        // Create had already written a save with 0 coins before the failing function was put in,
        // so a disk that stays full leaves that file readable with 0.
        EXPECT_EQ(onDisk, c.saved ? 250 : 0) << c.name;
        EXPECT_EQ(log.ContainsPart("could not be saved before exit (No space left on device)"), !c.saved) << c.name;
    }
}

// Saves that read well but point at nothing, or hold counters the game cannot reach: each is
// repaired to the nearest playable state with a line saying what, written back, and stable.
struct RepairCase {
    const char* name;
    // Edits the parsed save in place before it is written back to the file.
    std::function<void(game::recordjson::Json&)> damage;
    const char* logged;  ///< part of the repair line
    int level;           ///< mostAdvancedLevel.LevelNumber after the repair
    const char* equipped;
    int32_t coins, itemsUnlocked, priority;
};

// Takes the parameter through WithParamInterface because SaveFileTest is already a Test;
// TestWithParam would bring in that base a second time.
class RepairedSave : public SaveFileTest, public ::testing::WithParamInterface<RepairCase> {};

TEST_P(RepairedSave, PlaysFromTheNearestSoundStateAndSavesIt) {
    using game::recordjson::Json;
    const RepairCase& c = GetParam();
    PlayerData::Create();
    Json j = Json::parse(ReadFile(SaveFile()));
    j["levels"][1]["IsUnlocked"] = true;  // levels 1 and 2 open, level 2 reached
    j["mostAdvancedLevel"] = j["levels"][1];
    j["coins"] = 40;
    j["numberOfItemsUnlocked"] = 1;
    j["priorityOfItemBeingUnlocked"] = 2;
    // Runs after the common state is set, so a case changes one thing and the other expected
    // values stay at 40 coins, 1 item and priority 2.
    c.damage(j);
    ASSERT_TRUE(eng::WriteFileAtomically(SaveFile(), j.dump()));

    log.Clear();
    Restart();
    const PlayerData* d = PlayerData::Instance();
    ASSERT_TRUE(d && d->mostAdvancedLevel);
    EXPECT_TRUE(log.ContainsPart(c.logged)) << c.name;
    EXPECT_EQ(d->mostAdvancedLevel->LevelNumber, c.level);
    // The name is checked too, because the repair must put back the whole catalogue record and not
    // just correct the number.
    EXPECT_EQ(d->mostAdvancedLevel->LevelName, "Level " + std::to_string(c.level));
    std::vector<std::string> equipped;
    for (const auto& ch : d->characters)
        if (ch->isEquipped) equipped.push_back(ch->uniqueID);
    EXPECT_EQ(equipped, std::vector<std::string>{c.equipped});
    EXPECT_EQ(d->coins, c.coins);
    EXPECT_EQ(d->numberOfItemsUnlocked, c.itemsUnlocked);
    EXPECT_EQ(d->priorityOfItemBeingUnlocked, c.priority);
    ASSERT_EQ(d->levels.size(), 3u);
    // The list must again be levels 1, 2, 3 in order, also in the case that had turned the third
    // into level 7.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(d->levels[i]->LevelNumber, i + 1);

    // The repaired state is what the file now holds: the next start repairs nothing.
    auto onDisk = PlayerData::FromJsonText(ReadFile(SaveFile()), nullptr);
    ASSERT_TRUE(onDisk && onDisk->mostAdvancedLevel);
    EXPECT_EQ(onDisk->mostAdvancedLevel->LevelNumber, c.level);
    EXPECT_EQ(onDisk->coins, c.coins);
    log.Clear();
    Restart();
    // A repair that was not written back, or whose result counted as damaged again, would log this
    // line on each start.
    EXPECT_FALSE(log.ContainsPart("saving the repaired progress")) << c.name;
}

using J = game::recordjson::Json;
const int32_t kMax = std::numeric_limits<int32_t>::max(), kMin = std::numeric_limits<int32_t>::min();
INSTANTIATE_TEST_SUITE_P(
    SaveFile, RepairedSave,
    ::testing::Values(RepairCase{"LevelNumberAtIntMax", [](J& j) { j["mostAdvancedLevel"]["LevelNumber"] = kMax; },
                                 "is not a level of the game; starting at level 2", 2, "starter", 40, 1, 2},
                      RepairCase{"EmptyLevelName", [](J& j) { j["mostAdvancedLevel"]["LevelName"] = ""; },
                                 "(level 2, \"\") is not a level of the game; starting at level 2", 2, "starter", 40, 1,
                                 2},
                      RepairCase{"UnknownLevelName", [](J& j) { j["mostAdvancedLevel"]["LevelName"] = "Nowhere"; },
                                 "starting at level 2", 2, "starter", 40, 1, 2},
                      RepairCase{"LevelNumberBelowTheFirst", [](J& j) { j["mostAdvancedLevel"]["LevelNumber"] = kMin; },
                                 "starting at level 1", 1, "starter", 40, 1, 2},
                      RepairCase{"LockedLevelBeyondTheReached",
                                 [](J& j) {
                                     // Level 3 is still locked in the common state and the name X
                                     // matches no level, so the repair goes back to the highest
                                     // unlocked level, 2.
                                     j["mostAdvancedLevel"] = j["levels"][2];
                                     j["mostAdvancedLevel"]["LevelName"] = "X";
                                 },
                                 "starting at level 2", 2, "starter", 40, 1, 2},
                      RepairCase{"LevelRecordOutOfTheCatalogue", [](J& j) { j["levels"][2]["LevelNumber"] = 7; },
                                 "level 7 (\"Level 3\") is not in the catalogue", 2, "starter", 40, 1, 2},
                      RepairCase{"UnknownEquippedCharacter", [](J& j) { j["characters"][0]["uniqueID"] = "ghost"; },
                                 "the equipped character \"ghost\" is not in the catalogue", 2, "starter", 40, 1, 2},
                      RepairCase{"NoCharacterEquipped", [](J& j) { j["characters"][0]["isEquipped"] = false; },
                                 "no character is equipped; playing \"starter\"", 2, "starter", 40, 1, 2},
                      RepairCase{"NegativeCoins", [](J& j) { j["coins"] = kMin; }, "coins -2147483648 is out of range",
                                 2, "starter", 0, 1, 2},
                      RepairCase{"ItemsUnlockedAtIntMax", [](J& j) { j["numberOfItemsUnlocked"] = kMax; },
                                 "numberOfItemsUnlocked 2147483647 is out of range 0..7", 2, "starter", 40, 7, 2},
                      RepairCase{"PriorityAtIntMax", [](J& j) { j["priorityOfItemBeingUnlocked"] = kMax; },
                                 "priorityOfItemBeingUnlocked 2147483647 is out of range 0..7", 2, "starter", 40, 1,
                                 7}),
    [](const auto& p) { return std::string(p.param.name); });

struct IdCase {
    const char* id;
    bool safe;
};
class ItemIds : public ::testing::TestWithParam<IdCase> {};
// An id becomes part of a resource path such as "Characters/starter", so it must stay a single
// plain segment. Blanks and underscores are allowed; an empty id, "..", both kinds of slash, a
// colon and control characters such as a tab are refused.
TEST_P(ItemIds, OnlyPlainSegmentsNameResources) { EXPECT_EQ(game::IsSafeItemId(GetParam().id), GetParam().safe); }
INSTANTIATE_TEST_SUITE_P(SaveFile, ItemIds,
                         ::testing::Values(IdCase{"hat_cap", true}, IdCase{"Mover 2", true}, IdCase{"", false},
                                           IdCase{"..", false}, IdCase{"../../etc/passwd", false},
                                           IdCase{"/etc/passwd", false}, IdCase{"a/b", false}, IdCase{"a\\b", false},
                                           IdCase{"C:x", false}, IdCase{"tab\there", false}));

}  // namespace
