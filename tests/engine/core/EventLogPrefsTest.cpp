/*
 * Checks listener lists, log capture, stored preferences and the data folder those preferences
 * live in. The preference tests work on real files: they set values or write settings.json by
 * hand, call Reload so that memory is filled from disk again, and then read back. Log::Capture
 * counts the errors reported while it is in scope, which shows whether a fallback to defaults was
 * announced. The TempDataDir fixture points the application's data path at a temporary folder, so
 * the order inside a test matters but the user's own settings stay out of it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/core/Application.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "tests/engine/core/TempDataDir.h"

using namespace eng;
namespace fs = std::filesystem;

TEST(Event, DeliversInOrderAndSurvivesUnsubscribeDuringRaise) {
    Event e;
    e.Raise();  // no listener: nothing happens
    std::vector<int> calls;
    // Declared before its listener because the lambda captures it by reference and needs the value
    // that Subscribe returns only afterwards.
    Event::Token t2 = 0;
    e.Subscribe([&] { calls.push_back(1); });
    t2 = e.Subscribe([&] {
        calls.push_back(2);
        e.Unsubscribe(t2);  // removes itself while being raised
    });
    Event::Token t3 = e.Subscribe([&] { calls.push_back(3); });
    e.Subscribe([&] {
        calls.push_back(4);
        // Runs on each raise, so every raise adds one more listener that pushes 5.
        e.Subscribe([&] { calls.push_back(5); });  // joins from the next raise on
    });
    e.Raise();
    // The second listener's removal of itself must not make the raise skip the third, and the
    // listener added by the fourth stays silent this time.
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 3, 4}));
    calls.clear();
    e.Unsubscribe(t3);
    e.Raise();
    // Listeners 2 and 3 are gone. The 5 comes from the listener added in the previous raise; the
    // one added during this raise is again not called.
    EXPECT_EQ(calls, (std::vector<int>{1, 4, 5}));
}

TEST(Event, ListenerRemovingALaterListenerPreventsItsCall) {
    Event e;
    std::vector<int> calls;
    Event::Token later = 0;
    e.Subscribe([&] {
        calls.push_back(1);
        // Reads the token at call time, when it already holds the second listener's value and no
        // longer 0.
        e.Unsubscribe(later);
    });
    later = e.Subscribe([&] { calls.push_back(2); });
    int owner = 0;
    e.Subscribe([&] { calls.push_back(3); }, &owner);
    e.Raise();
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
    e.UnsubscribeOwner(&owner);
    // Three were subscribed; one was removed during the raise and one through its owner, which
    // leaves the first.
    EXPECT_EQ(e.ListenerCount(), 1u);
}

TEST(Log, CaptureSeesExactLines) {
    Log::Capture cap;
    Log::Info("SAVING TO /tmp/x");
    Log::Error("something failed");
    EXPECT_EQ(cap.Count("SAVING TO /tmp/x"), 1);
    EXPECT_EQ(cap.Count(LogLevel::Error), 1);
    // Contains compares whole lines, while ContainsPart accepts a piece of one.
    EXPECT_FALSE(cap.Contains("SAVING TO"));
    EXPECT_TRUE(cap.ContainsPart("SAVING TO"));
}

namespace {
class TempDataDir : public ::testing::Test {
protected:
    // Must stay above dir, which refers to the path inside it.
    eng::testing::TempDataDir data{"core"};
    const fs::path& dir = data.path();
};
}  // namespace

TEST_F(TempDataDir, PrefsPersistAcrossReloads) {
    EXPECT_EQ(PlayerPrefs::GetInt("isMusicOn", 1), 1);
    // Reading with a default does not store that default.
    EXPECT_FALSE(PlayerPrefs::HasKey("isMusicOn"));
    PlayerPrefs::SetInt("isMusicOn", 0);
    PlayerPrefs::Reload();
    EXPECT_TRUE(PlayerPrefs::HasKey("isMusicOn"));
    // The stored 0 differs from the default 1, so this value can only have come from the file.
    EXPECT_EQ(PlayerPrefs::GetInt("isMusicOn", 1), 0);
    // The temporary file used while saving must not be left behind.
    EXPECT_FALSE(fs::exists(dir / "settings.json.tmp"));
}

// A setting beyond 32 bits takes its default; the other settings of the file stay.
TEST_F(TempDataDir, PrefsBeyondThirtyTwoBitsTakeTheirDefault) {
    struct Case {
        const char* value;
        int expected;
    };
    // The first two lie one step outside the 32-bit range and the last two exactly on its ends.
    // The 64-bit extremes would narrow to -1 and 0 if they were simply cut down, so a result of 7
    // shows that the range was checked.
    for (Case c : {Case{"2147483648", 7},
                   {"-2147483649", 7},
                   {"18446744073709551615", 7},
                   {"-9223372036854775808", 7},
                   {"2147483647", 2147483647},
                   {"-2147483648", -2147483648}}) {
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before Reload reads it.
        std::ofstream(dir / "settings.json") << "{\"isMusicOn\": 0, \"big\": " << c.value << "}";
        Log::Capture cap;
        PlayerPrefs::Reload();
        EXPECT_EQ(PlayerPrefs::GetInt("big", 7), c.expected) << c.value;
        EXPECT_EQ(PlayerPrefs::GetInt("isMusicOn", 1), 0) << c.value;
        EXPECT_EQ(cap.Count(LogLevel::Error), c.expected == 7 ? 1 : 0) << c.value;
        // An out-of-range integer costs only its own setting; the file is not moved aside as a
        // corrupt one is.
        EXPECT_FALSE(fs::exists(dir / "settings.json.corrupt")) << c.value;
    }
}

// Strings sit beside the integers; a key holds one kind, and the other kind reads as its default.
TEST_F(TempDataDir, PrefsKeepShortStringsBesideIntegers) {
    PlayerPrefs::SetString("language", "German");
    PlayerPrefs::SetInt("isMusicOn", 0);
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetString("language"), "German");
    // The key exists but holds a string, so the integer reader returns its own default.
    EXPECT_EQ(PlayerPrefs::GetInt("language", 5), 5);
    EXPECT_EQ(PlayerPrefs::GetString("isMusicOn", "none"), "none");
    EXPECT_TRUE(PlayerPrefs::HasKey("language"));
    PlayerPrefs::SetInt("language", 3);  // replaces the string
    EXPECT_EQ(PlayerPrefs::GetString("language", "none"), "none");
    PlayerPrefs::DeleteKey("language");
    EXPECT_FALSE(PlayerPrefs::HasKey("language"));

    Log::Capture cap;
    // One byte over the limit: the call reports an error and stores nothing. The key was deleted
    // above, so HasKey would reveal even a shortened value.
    PlayerPrefs::SetString("language", std::string(PlayerPrefs::kMaxStringBytes + 1, 'x'));
    EXPECT_EQ(cap.Count(LogLevel::Error), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("language"));
}

// A file with a value that is neither an integer nor a short string is kept aside whole.
TEST_F(TempDataDir, PrefsFileWithOtherValuesIsKeptAside) {
    struct Case {
        const char* name;
        std::string value;
    };
    const Case cases[] = {{"number with a fraction", "0.5"},
                          {"array", "[1]"},
                          {"null", "null"},
                          {"long string", "\"" + std::string(PlayerPrefs::kMaxStringBytes + 1, 'x') + "\""}};
    for (const Case& c : cases) {
        // Clears the copy left by the previous case, so that the check below speaks for this one.
        fs::remove(dir / "settings.json.corrupt");
        std::ofstream(dir / "settings.json") << "{\"language\": \"Spanish\", \"odd\": " << c.value << "}";
        Log::Capture cap;
        PlayerPrefs::Reload();
        // The valid language entry is not salvaged; one bad value turns the whole file away.
        EXPECT_EQ(PlayerPrefs::GetString("language"), "") << c.name;
        EXPECT_EQ(cap.Count(LogLevel::Error), 1) << c.name;
        EXPECT_TRUE(fs::exists(dir / "settings.json.corrupt")) << c.name;
    }
}

TEST_F(TempDataDir, CorruptPrefsAreKeptAsideAndDefaultsUsed) {
    // The second round finds settings.json.corrupt already taken, which forces the choice of
    // another name.
    for (int round = 0; round < 2; ++round) {
        std::ofstream(dir / "settings.json") << "{ not json";
        Log::Capture cap;
        PlayerPrefs::Reload();
        EXPECT_EQ(PlayerPrefs::GetInt("isSFXOn", 1), 1);
        EXPECT_EQ(cap.Count(LogLevel::Error), 1);
    }
    // Two bad files, neither overwritten.
    EXPECT_TRUE(fs::exists(dir / "settings.json.corrupt"));
    EXPECT_TRUE(fs::exists(dir / "settings.json.corrupt.1"));
    std::string kept;
    ASSERT_TRUE(ReadWholeFile(dir / "settings.json.corrupt", kept));
    EXPECT_EQ(kept, "{ not json");
}

TEST(DataFolder, UnwritableFolderIsReportedNotUsed) {
    std::string error;
    fs::path before = Application::persistentDataPath();
    // /proc does not let ordinary folders be created in it, so this fails even for the superuser.
    EXPECT_FALSE(Application::SetPersistentDataPath("/proc/tumble-cannot-exist", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Application::persistentDataPath(), before);
}

// One holder of a data folder at a time; the second is told the folder is in use.
TEST_F(TempDataDir, DataFolderLockLetsOneHolderIn) {
    std::string why;
    // Held by pointer so that the lock can be released in mid-test by reset.
    auto first = std::make_unique<DataFolderLock>();
    EXPECT_EQ(first->Acquire(&why), DataFolderLock::Result::Locked) << why;
    DataFolderLock second;
    // The lock also excludes a second holder within the same process.
    EXPECT_EQ(second.Acquire(&why), DataFolderLock::Result::InUse);
    EXPECT_EQ(why, "the data folder " + dir.string() + " is in use by another running game");
    first.reset();
    DataFolderLock third;
    EXPECT_EQ(third.Acquire(&why), DataFolderLock::Result::Locked) << why;
}

// A folder that exists but takes no file is used (the game plays without saving) and said so.
TEST_F(TempDataDir, UnwritableFolderIsUsedAndReported) {
    std::string why;
    EXPECT_TRUE(Application::CanWritePersistentData(&why)) << why;
    // The write probe must clean up after itself.
    EXPECT_FALSE(fs::exists(dir / ".write-test"));
    // A folder entry in the probe's place stops the write for every user, the superuser too.
    fs::create_directories(dir / ".write-test" / "keep");
    EXPECT_TRUE(Application::SetPersistentDataPath(dir, &why));
    EXPECT_FALSE(Application::CanWritePersistentData(&why));
    // Searching from position 0 makes this a prefix test; the system's reason that follows is left
    // open.
    EXPECT_EQ(why.rfind("cannot write in the data folder " + dir.string() + ": ", 0), 0u) << why;
}

TEST(DataFolder, AtomicWriteReplacesWholeFile) {
    eng::testing::TempDir folder("atomic");
    fs::path f = folder / "file";
    ASSERT_TRUE(WriteFileAtomically(f, "first"));
    ASSERT_TRUE(WriteFileAtomically(f, "second"));
    std::string s;
    ASSERT_TRUE(ReadWholeFile(f, s));
    EXPECT_EQ(s, "second");
    std::string err;
    EXPECT_FALSE(WriteFileAtomically("/proc/nope/file", "x", &err));
    EXPECT_FALSE(err.empty());
}
