// Character spawning at the spawn point, the respawn 1 s after a fall out of the playing band,
// and props put back where they started.
#include "game/level/CharacterSpawner.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/data/DataTypes.h"
#include "engine/data/Resources.h"
#include "engine/physics/Rigidbody.h"
#include "game/level/PropsManager.h"
#include "game/ragdoll/UIButtonThrown.h"
#include "game/ragdoll/HandContact.h"
#include "tests/game/level/LevelTestSupport.h"
#include "tests/game/progress/ProgressTestSupport.h"

using eng::Vector3;
using game::CharacterSpawner;
namespace fs = std::filesystem;

namespace {

// The tag and position are set straight after creation because the tests add the spawner only
// later, and it records its spawn point and props as it is created. The object is returned so that
// a caller can adjust it further, as one test does with the rotation.
eng::GameObject* Marker(const char* name, const char* tag, Vector3 at) {
    eng::GameObject* g = eng::GameObject::Create(name);
    g->SetTag(tag);
    g->transform()->SetPosition(at);
    return g;
}

// Without a progress controller no character is spawned; a mover already in the scene is
// looked after.
class SpawnerBand : public ::testing::Test {
protected:
    // The order matters: the spawn point, mover and lamp have to exist before the spawner is
    // added, since it records them at creation. The hand and the throw button are there for the
    // test that expects a fallen prop to be let go.
    void SetUp() override {
        Marker("Spawn", "SpawnPoint", {2, 1, 3});
        mover = Marker("Mover", "Player", {2, 1, 3});
        lamp = leveltest::MakeBody("Lamp", {5, 0.5f, 0});
        // Nothing in this scene holds the lamp up, so with gravity on it would sink away from y
        // 0.5 and the exact position checks would fail.
        lamp->GetComponent<eng::Rigidbody>()->useGravity = false;
        hand = eng::GameObject::Create("Hand")->AddComponent<game::HandContact>();
        eng::GameObject::Create("Throw Button")->AddComponent<game::UIButtonThrown>();
        spawner = eng::GameObject::Create("Spawner")->AddComponent<CharacterSpawner>();
        runtime.Frame();
    }
    // Each frame advances the clock by 0.02 s, so RunFor(0.9) is about 45 frames. The runtime is
    // declared first, so it is built before the other members and destroyed after them.
    eng::Runtime runtime{std::make_unique<eng::SyntheticClock>(0.02)};
    // Capturing starts before SetUp runs, which is why a message logged while the spawner starts
    // up can still be checked in a test body.
    eng::Log::Capture log;
    eng::GameObject* mover = nullptr;
    eng::GameObject* lamp = nullptr;
    game::HandContact* hand = nullptr;
    CharacterSpawner* spawner = nullptr;
};

TEST_F(SpawnerBand, RecordsTheSpawnPointAndThePropsAtCreation) {
    EXPECT_EQ(spawner->SpawnPoint->position(), Vector3(2, 1, 3));
    ASSERT_EQ(spawner->Boxes.size(), 1u);
    EXPECT_EQ(spawner->Boxes[0].Get(), lamp);
    EXPECT_EQ(spawner->BoxesStartPositions[0], Vector3(5, 0.5f, 0));
    EXPECT_EQ(spawner->BoxesPhysics[0].Get(), lamp->GetComponent<eng::Rigidbody>());
    EXPECT_EQ(spawner->Player.Get(), mover->transform());
    EXPECT_TRUE(log.Contains("CharacterSpawner: no GameManager; no character to spawn"));
    EXPECT_FLOAT_EQ(spawner->deathPlaneMinHeight, -10.0f);
    EXPECT_FLOAT_EQ(spawner->deathPlaneMaxHeight, 20.0f);
}

TEST_F(SpawnerBand, AMoverBelowTheBandIsBackAtTheSpawnPointOneSecondLaterAndOnlyOnce) {
    // Half a unit below the lower limit of -10, so a single frame is enough to start the respawn.
    mover->transform()->SetPosition({0, -10.5f, 0});
    runtime.Frame();
    EXPECT_TRUE(spawner->respawning);
    runtime.RunFor(0.9);
    EXPECT_EQ(mover->transform()->position(), Vector3(0, -10.5f, 0)) << "still waiting";
    // 0.9 s and 0.15 s make 1.05 s, just past the one-second delay. The small excess leaves room
    // for whole frames of 0.02 s.
    runtime.RunFor(0.15);
    EXPECT_EQ(mover->transform()->position(), Vector3(2, 1, 3));
    EXPECT_FALSE(spawner->respawning);
    // Had the frames out of the band scheduled more respawns, they would fire now.
    mover->transform()->SetPosition({0, 25, 0});
    // The first fall lasted from about 0 to 1 s. If each of those frames had scheduled its own
    // respawn, they would fire between about 1 and 2 s, and this wait covers roughly 1.05 to 1.55
    // s. The respawn for the new position is due only at about 2.05 s, so the mover must still be
    // at y 25.
    runtime.RunFor(0.5);
    EXPECT_EQ(mover->transform()->position(), Vector3(0, 25, 0));
    EXPECT_TRUE(spawner->respawning) << "above the band counts as out too";
    // Together with the previous 0.5 s this makes 1.1 s since the mover went above the band, so
    // the second respawn has happened.
    runtime.RunFor(0.6);
    EXPECT_EQ(mover->transform()->position(), Vector3(2, 1, 3));
}

TEST_F(SpawnerBand, TheBandEdgesThemselvesAreInside) {
    // Both limits are exactly representable as floats, so this tests the comparison itself: a
    // mover at exactly -10 or 20 must not start a respawn.
    for (float y : {-10.0f, 20.0f}) {
        mover->transform()->SetPosition({0, y, 0});
        runtime.Frame();
        EXPECT_FALSE(spawner->respawning) << y;
    }
}

TEST_F(SpawnerBand, ADeliveredPropThatFallsOutReturnsToItsStartAtRest) {
    auto* body = lamp->GetComponent<eng::Rigidbody>();
    lamp->SetTag("Untagged");  // delivered and re-tagged: still one of the spawner's props
    // Set to true first, so that finding it false later can only come from the prop's return.
    hand->canPickUp = true;
    lamp->transform()->SetPosition({1, -12, 1});
    // A non-zero speed is needed here, or the check for zero velocity would pass even if the
    // spawner never reset it.
    body->SetVelocity({0, -20, 0});
    // One frame is enough: unlike the mover, a prop goes back without the one-second wait. Gravity
    // is off, so it is still exactly at its start when checked.
    runtime.Frame();
    EXPECT_EQ(lamp->transform()->position(), Vector3(5, 0.5f, 0));
    EXPECT_EQ(body->velocity(), Vector3::Zero());
    EXPECT_FALSE(hand->canPickUp) << "the mover's hands were made to let go";
}

// With the progress controller the equipped character's template is placed at the spawn point.
class SpawnerWithCharacter : public ::testing::Test {
protected:
    // Types are registered and the template is written before the resource root is set and the
    // game manager is created.
    void SetUp() override {
        eng::RegisterDataTypes();
        game::RegisterProgressTypes();
        fs::create_directories(dir.path() / "res" / "Characters");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement and is complete before anything loads it.
        std::ofstream(dir.path() / "res" / "Characters" / "starter.prefab.json")
            << R"({"root": {"name": "Starter", "tag": "Player", "children": [{"name": "Hat"}]}})";
        eng::Resources::SetRoots({dir.path() / "res"});
        // The batch stays open until SetUp returns, so the catalogues are assigned to the manager
        // before it closes.
        eng::ActivationBatch batch;
        auto* gm = eng::GameObject::Create("Game Manager")->AddComponent<game::GameManager>();
        catalogues.AssignTo(gm);
    }
    eng::Runtime runtime;
    eng::Log::Capture log;
    testsupport::TempDataDir dir;
    testsupport::RecordingSceneLoader scenes;
    testsupport::SmallCatalogues catalogues{3};
};

TEST_F(SpawnerWithCharacter, PlacesTheEquippedCharacterAtTheSpawnPoint) {
    // The marker is turned by 90 degrees on purpose: the identity check below would fail if the
    // character took over the marker's rotation as well as its position.
    Marker("Spawn", "SpawnPoint", {4, 2, -1})->transform()->SetRotation(eng::Quaternion::Euler(0, 90, 0));
    auto* spawner = eng::GameObject::Create("Spawner")->AddComponent<CharacterSpawner>();
    runtime.Frame();
    eng::GameObject* mover = eng::GameObject::FindWithTag("Player");
    ASSERT_NE(mover, nullptr);
    // rfind with start position 0 returns 0 only when the name begins with "Starter", so a suffix
    // on the copy's name is accepted.
    EXPECT_EQ(mover->name().rfind("Starter", 0), 0u) << mover->name();
    EXPECT_EQ(mover->transform()->position(), Vector3(4, 2, -1));
    EXPECT_EQ(mover->transform()->rotation(), eng::Quaternion::Identity()) << "no rotation";
    EXPECT_EQ(mover->transform()->parent(), nullptr) << "at the scene's top level";
    EXPECT_EQ(spawner->Player.Get(), mover->transform());
}

TEST_F(SpawnerWithCharacter, WithoutASpawnPointTheCharacterStandsAtTheSpawner) {
    auto* spawnerObject = eng::GameObject::Create("Spawner");
    // The position is set before the component is added, because the spawner falls back to its own
    // transform as the spawn point.
    spawnerObject->transform()->SetPosition({-3, 0.5f, 7});
    auto* spawner = spawnerObject->AddComponent<CharacterSpawner>();
    runtime.Frame();
    EXPECT_EQ(log.Count(CharacterSpawner::kNoSpawnPoint), 1);
    // An assertion rather than an expectation, since the next line dereferences Player.
    ASSERT_TRUE(spawner->Player);
    EXPECT_EQ(spawner->Player->position(), Vector3(-3, 0.5f, 7));
    EXPECT_EQ(spawner->SpawnPoint.Get(), spawnerObject->transform());
}

TEST_F(SpawnerWithCharacter, AMissingTemplateIsNamedAndNothingCrashes) {
    fs::remove(dir.path() / "res" / "Characters" / "starter.prefab.json");
    // Without this, a template cached earlier could be returned although its file has been
    // deleted.
    eng::Resources::ClearCache();
    Marker("Spawn", "SpawnPoint", {0, 1, 0});
    auto* spawner = eng::GameObject::Create("Spawner")->AddComponent<CharacterSpawner>();
    // Several frames rather than one, so the spawner's updates also run with an empty Player.
    runtime.Frames(3);
    EXPECT_TRUE(log.Contains("CharacterSpawner: no character template at \"Characters/starter\""));
    EXPECT_FALSE(spawner->Player);
}

}  // namespace
