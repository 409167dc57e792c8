// The level loader, the manual memory collection and the device identifier.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/progress/GCManual.h"
#include "game/progress/GameManager.h"
#include "game/progress/LevelLoader.h"
#include "game/progress/PlayerID.h"
#include "game/progress/Sha256.h"
#include "tests/game/progress/ProgressTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Being a component as well as a trigger lets it sit on the overlay object. The loader is given
// only that object, so the recorded names also show that it finds the trigger there.
class Transition : public eng::Component, public game::TransitionTrigger {
public:
    void SetTrigger(const std::string& name) override { triggers.push_back(name); }
    std::vector<std::string> triggers;
};

class LevelLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Set before the loader exists, because the loader subscribes to this event when it
        // becomes enabled.
        game::LevelLoader::SetAllItemsDepositedEvent(&deposited);
        auto* overlay = eng::GameObject::Create("Transition");
        transition = overlay->AddComponent<Transition>();
        // Lives until the end of SetUp, so it spans both the loader's creation and the assignment
        // of its transition.
        eng::ActivationBatch batch;
        loader = eng::GameObject::Create("Level Loader")->AddComponent<game::LevelLoader>();
        loader->transition = eng::Handle<eng::GameObject>(overlay);
        // The loader moves on by build order, so the tests expect index 4 + 1 = 5.
        scenes.activeIndex = 4;
    }
    // Runs before the fixture's members are destroyed, so the registered pointer does not outlive
    // the event it points to.
    void TearDown() override { game::LevelLoader::SetAllItemsDepositedEvent(nullptr); }

    eng::Event deposited;  // outlives the runtime, whose objects unsubscribe when destroyed
    eng::Runtime runtime;
    // Declared after the runtime, so it is installed once the runtime exists and uninstalled
    // before the runtime goes.
    testsupport::RecordingSceneLoader scenes;
    Transition* transition = nullptr;
    game::LevelLoader* loader = nullptr;
};

TEST_F(LevelLoaderTest, TwoDeliveriesTriggerTwiceButLoadOnce) {
    loader->transitionTime = 1.0f;
    deposited.Raise();
    deposited.Raise();
    EXPECT_EQ(transition->triggers, (std::vector<std::string>{"FinishedLevel", "FinishedLevel"}));
    EXPECT_TRUE(loader->loadingNextLevel);
    // The two runs straddle the one-second transition: nothing is loaded at 0.9 s, and the load
    // has happened by 1.1 s.
    runtime.RunFor(0.9);
    EXPECT_TRUE(scenes.indexLoads.empty());
    runtime.RunFor(0.2);
    EXPECT_EQ(scenes.indexLoads, std::vector<int>{5});
    // Leaves time for a second load to show up, had the second delivery started a wait of its own.
    runtime.RunFor(2.0);
    EXPECT_EQ(scenes.indexLoads.size(), 1u);
}

TEST_F(LevelLoaderTest, ZeroTransitionTimeLoadsOnTheNextFrame) {
    loader->transitionTime = 0.0f;
    deposited.Raise();
    runtime.Frame();
    EXPECT_EQ(scenes.indexLoads, std::vector<int>{5});
}

TEST_F(LevelLoaderTest, ListensOnlyWhileEnabled) {
    loader->SetEnabled(false);
    deposited.Raise();
    runtime.RunFor(10.0);
    EXPECT_TRUE(transition->triggers.empty());
    EXPECT_TRUE(scenes.indexLoads.empty());
    // An empty listener list shows that disabling really unsubscribes the loader, rather than
    // leaving it subscribed and ignoring the event.
    EXPECT_EQ(deposited.ListenerCount(), 0u);
}

TEST_F(LevelLoaderTest, ALevelOpenedByTheProgressControllerIsLeftToItsWinScreen) {
    eng::GameObject* go = eng::GameObject::Create("Game Manager");
    auto* gm = go->AddComponent<game::GameManager>();
    runtime.Frame();
    ASSERT_EQ(game::GameManager::Instance(), gm);
    // An empty level is enough: what holds the loader back is that a current level is set, not
    // what it contains.
    gm->SetCurrentLevel(std::make_shared<game::LevelData>());
    loader->transitionTime = 0.5f;
    deposited.Raise();
    deposited.Raise();
    runtime.RunFor(2.0);
    EXPECT_EQ(transition->triggers, (std::vector<std::string>{"FinishedLevel", "FinishedLevel"}))
        << "the overlay still plays";
    // The flag has to stay clear here, or the delivery after the level is unset could be taken for
    // a repeat and load nothing.
    EXPECT_FALSE(loader->loadingNextLevel);
    EXPECT_TRUE(scenes.indexLoads.empty()) << "no scene is loaded behind the win screen";
    gm->SetCurrentLevel(nullptr);
    deposited.Raise();
    runtime.RunFor(1.0);
    EXPECT_EQ(scenes.indexLoads, std::vector<int>{5}) << "a scene opened on its own moves on by build order";
    eng::Object::Destroy(go);
    runtime.Frame();
}

TEST(GCManualTest, CollectsOnceEveryThirtyOneFramesByDefault) {
    eng::Runtime runtime;
    auto* gc = eng::GameObject::Create("GC")->AddComponent<game::GCManual>();
    // Counted as a difference from this starting value, so collections requested earlier do not
    // matter.
    const int64_t before = game::GCManual::CollectionsRequested();
    runtime.Frames(30);
    EXPECT_EQ(game::GCManual::CollectionsRequested(), before);
    EXPECT_EQ(gc->frameCount, 30);
    // The counter reaches 30 without collecting, and the next frame collects and resets it to 0.
    // The period is therefore 31 frames, and the 62 frames that follow give exactly two more
    // collections.
    runtime.Frame();
    EXPECT_EQ(game::GCManual::CollectionsRequested(), before + 1);
    EXPECT_EQ(gc->frameCount, 0);
    runtime.Frames(62);
    EXPECT_EQ(game::GCManual::CollectionsRequested(), before + 3);
}

TEST(Sha256Test, KnownDigests) {
    EXPECT_EQ(game::Sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(game::Sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // These 56 bytes leave no room in one 64-byte block for the padding byte and the 8-byte length
    // (56 + 1 + 8 = 65), so the padding spills into a second block.
    EXPECT_EQ(game::Sha256Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // A million bytes are exactly 15625 blocks of 64, so this covers many blocks and padding that
    // gets a block to itself.
    EXPECT_EQ(game::Sha256Hex(std::string(1000000, 'a')),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

class PlayerIDTest : public ::testing::Test {
protected:
    void SetUp() override {
        machineId = dir / "machine-id";
        // The file ends in a newline, but the tests pass Derive the bare 32 digits and expect the
        // same identifier, so the newline must not enter the hash.
        ASSERT_TRUE(eng::WriteFileAtomically(machineId, "0123456789abcdef0123456789abcdef\n"));
        game::PlayerID::SetMachineIdPath(machineId);
    }
    // Declared before the runtime, so the folder is still there while the runtime is being
    // destroyed.
    testsupport::TempDataDir dir;
    fs::path machineId;
    eng::Runtime runtime;  ///< the identifier it read and the machine id path go with it
};

TEST_F(PlayerIDTest, ANewRuntimeReadsTheDataFolderAgainAndTheDefaultMachineId) {
    const std::string id = game::PlayerID::ID();
    ASSERT_TRUE(eng::WriteFileAtomically(dir / "device-id", "00000000000000000000000000000000\n"));
    EXPECT_EQ(game::PlayerID::ID(), id) << "read once per runtime";
    {
        // While this runtime exists it answers the calls with a cache of its own, so the first
        // call reads the file that was just overwritten.
        eng::Runtime next;
        EXPECT_EQ(game::PlayerID::ID(), "00000000000000000000000000000000");
        // Both the stored file and the cached value must go; either one left behind would be
        // returned and no new identifier would be derived.
        std::filesystem::remove(dir / "device-id");
        game::PlayerID::ResetCache();
        EXPECT_NE(game::PlayerID::ID(), id) << "the machine id path set in the other runtime is not this one's";
    }
    EXPECT_EQ(game::PlayerID::ID(), id) << "the first runtime keeps what it read";
}

TEST_F(PlayerIDTest, IsASaltedHashStoredOncePerInstallation) {
    // Starts before the first ID call, so that anything logged while the identifier is derived and
    // stored is checked too.
    eng::Log::Capture log;
    const std::string id = game::PlayerID::ID();
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(id.find("0123456789abcdef"), std::string::npos);                         // never the raw machine id
    // The identifier has 32 digits and a full digest 64, so the unsalted digest is cut to the same
    // length; otherwise the two would differ by length alone.
    EXPECT_NE(id, game::Sha256Hex("0123456789abcdef0123456789abcdef").substr(0, 32));  // salted
    EXPECT_EQ(id, game::PlayerID::Derive("0123456789abcdef0123456789abcdef"));
    EXPECT_EQ(testsupport::ReadFile(dir / "device-id"), id + "\n");
    // Comparing addresses shows that repeated calls return a reference to one cached string.
    EXPECT_EQ(&game::PlayerID::ID(), &game::PlayerID::ID());
    for (const auto& line : log.Lines()) EXPECT_EQ(line.text.find(id), std::string::npos);

    // A later run reads the stored value, even if the machine id has changed since.
    game::PlayerID::ResetCache();
    ASSERT_TRUE(eng::WriteFileAtomically(machineId, "ffffffffffffffffffffffffffffffff\n"));
    EXPECT_EQ(game::PlayerID::ID(), id);
    // Shows that the new machine id would give a different identifier, so the match above can only
    // come from the stored value.
    EXPECT_NE(game::PlayerID::Derive("ffffffffffffffffffffffffffffffff"), id);
}

TEST_F(PlayerIDTest, WithoutMachineIdARandomIdIsKeptStable) {
    game::PlayerID::SetMachineIdPath(dir / "missing");
    const std::string id = game::PlayerID::ID();
    EXPECT_EQ(id.size(), 32u);
    game::PlayerID::ResetCache();
    // With the cache cleared and no machine id to derive from, the same value can come back only
    // from the data folder; a fresh random one would practically never match.
    EXPECT_EQ(game::PlayerID::ID(), id);
}

TEST_F(PlayerIDTest, ADamagedStoredIdIsDerivedAgain) {
    // The text has neither the length nor the digits of an identifier. The machine id is still
    // readable, so the original identifier is recovered instead of a random one being made.
    ASSERT_TRUE(eng::WriteFileAtomically(dir / "device-id", "not an id"));
    EXPECT_EQ(game::PlayerID::ID(), game::PlayerID::Derive("0123456789abcdef0123456789abcdef"));
}

}  // namespace
