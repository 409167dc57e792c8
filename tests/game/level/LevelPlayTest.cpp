// Each shipped level played in its real scene: the ragdoll mover, steered through the
// on-screen joystick by a script, picks up a prop, carries it into the throw zone and presses
// the throw button; the prop flies its arc, turns into a box, lands on the truck and is counted.
// The other props are then put on the drop-off pad, and the last one wins the level: unlock
// progress is added, the next level unlocked and the save written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/AudioTypes.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/data/DataTypes.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/SceneManager.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiTypes.h"
#include "game/audio/AudioGameTypes.h"
#include "game/camera/CameraController.h"
#include "game/camera/CameraTypes.h"
#include "game/camera/IsometricCameraController.h"
#include "game/level/CharacterSpawner.h"
#include "game/level/HouseFloorSystem.h"
#include "game/level/LevelManager.h"
#include "game/level/LevelTypes.h"
#include "game/level/PropsManager.h"
#include "game/level/TruckController1.h"
#include "game/progress/GameManager.h"
#include "game/progress/LevelLoader.h"
#include "game/props/ObjectThrowing.h"
#include "game/props/PropsTypes.h"
#include "game/ragdoll/UIButtonThrown.h"
#include "game/ragdoll/APRController.h"
#include "game/ragdoll/HandContact.h"
#include "game/ui/UIManager.h"
#include "game/util/UtilTypes.h"
#include "engine/world/Breakable.h"
#include "game/world/DamageScore.h"
#include "game/ui/DoorAnimator.h"
#include "game/world/DynamicInteractionSystem.h"
#include "game/registry/GameTypes.h"
#include "tests/game/level/LevelTestSupport.h"
#include "tests/game/progress/ProgressTestSupport.h"

using eng::Vector3;
namespace fs = std::filesystem;

namespace {

struct LevelCase {
    int number;
    const char* prop;                    ///< the prop carried and thrown
    std::vector<Vector3> approach;       ///< walked through before pushing into the prop
    std::vector<Vector3> carry;          ///< walked through from the prop to the throw zone
    int propCount;
};

void PrintTo(const LevelCase& c, std::ostream* os) { *os << "Level " << c.number << ", throwing " << c.prop; }

class LevelScene : public ::testing::Test {
protected:
    void SetUp() override {
        game::RegisterAllTypes();
        ASSERT_TRUE(eng::SceneManager::Configure(eng::Application::assetsPath()));
        ASSERT_TRUE(catalogues.loaded());
        eng::GameObject* go = eng::GameObject::Create("Game Manager");
        {
            eng::ActivationBatch batch;
            gm = go->AddComponent<game::GameManager>();
            catalogues.AssignTo(gm);
        }
        runtime.Frame();
        ASSERT_EQ(game::GameManager::Instance(), gm);
    }
    void TearDown() override {
        game::LevelLoader::SetAllItemsDepositedEvent(nullptr);
        Stick(0, 0);
        runtime.input().ReleaseAll();
    }

    void Stick(float h, float v) {
        runtime.input().SetAnalogAxis("Horizontal", h);
        runtime.input().SetAnalogAxis("Vertical", v);
    }
    eng::Transform* Hips() const { return mover ? mover->PartTransform(game::PartIndex::Root) : nullptr; }
    /// Deflects the joystick so that the mover heads for `to`, in the camera's frame as the
    /// mover reads it; true once within `reach` (then the stick is released).
    bool SteerTo(Vector3 to, float reach = 0.35f) {
        Vector3 d = to - Hips()->position();
        d.y = 0;
        if (d.Magnitude() < reach) {
            Stick(0, 0);
            return true;
        }
        d = d.Normalized();
        eng::Transform* cam = eng::GameObject::FindWithTag("MainCamera")->transform();
        Vector3 r = cam->right(), f = cam->forward();
        r.y = f.y = 0;
        const float det = r.x * f.z - f.x * r.z;
        Stick((d.x * f.z - f.x * d.z) / det, (r.x * d.z - d.x * r.z) / det);
        return false;
    }
    /// Walks into `prop` with it a little to the mover's left, as a player does who wants it in
    /// the left hand (the hand that throws).
    void SteerInto(eng::GameObject* prop, float lead = 0.0f) {
        Vector3 d = prop->transform()->position() - Hips()->position();
        d.y = 0;
        d = d.Normalized();
        SteerTo(prop->transform()->position() + Vector3(d.z, 0, -d.x) * lead, 0.0f);
    }
    /// Takes `prop` into the left hand (the one that throws) the way a player does: walk into
    /// it; when it slides away, tips or ends up in the right hand only, let go, step back and
    /// walk into it again, aiming a little to either side.
    bool PickUp(eng::GameObject* prop, int attempts = 4) {
        const float leads[] = {0.0f, 0.15f, -0.15f};
        for (int a = 0; a < attempts; ++a) {
            if (leveltest::RunUntil(runtime, [&] {
                    SteerInto(prop, leads[a % 3]);
                    return Holding(prop, mover->GrabLeft.Get());
                }, 3.0))
                return true;
            if (auto* button = eng::FindObjectOfType<game::UIButtonThrown>()) button->ThrowObject();
            Vector3 away = Hips()->position() - prop->transform()->position();
            away.y = 0;
            WalkPath({prop->transform()->position() + away.Normalized() * 1.4f}, 3.0);
            runtime.RunFor(0.5);  // the hands may grab again 1 s after letting go
        }
        return false;
    }
    bool WalkPath(const std::vector<Vector3>& path, double seconds) {
        for (const Vector3& p : path)
            if (!leveltest::RunUntil(runtime, [&] { return SteerTo(p); }, seconds)) return false;
        return true;
    }
    bool Holding(eng::GameObject* prop, game::HandContact* hand) const {
        eng::Rigidbody* held = hand->connectedObject.Get();
        return hand->hasJoint && held && held->gameObject() == prop;
    }

    eng::Runtime runtime{std::make_unique<eng::SyntheticClock>(0.02)};
    eng::PhysicsWorld physics{runtime};
    testsupport::TempDataDir dir;
    testsupport::RecordingSceneLoader scenes;
    testsupport::ShippedCatalogues catalogues;
    leveltest::RecordingServices services;
    eng::Log::Capture log;
    game::GameManager* gm = nullptr;
    game::APRController* mover = nullptr;

    /// Loads a shipped level as the progress controller would open it, and waits for its
    /// truck to park.
    void Load(int number) {
        const std::string sceneName = "Level " + std::to_string(number);
        scenes.activeName = sceneName;
        auto level = gm->Levels()[static_cast<size_t>(number - 1)];
        level->IsUnlocked = true;
        gm->SetCurrentLevel(level);
        ASSERT_TRUE(eng::SceneManager::LoadSceneNow(sceneName));
        runtime.Frame();
        for (const auto& line : log.Lines())
            EXPECT_NE(line.level, eng::LogLevel::Error) << "loading the level: " << line.text;
        mover = eng::FindObjectOfType<game::APRController>();
        ASSERT_NE(mover, nullptr) << "the equipped character is spawned";
        auto* truck = eng::FindObjectOfType<game::TruckController1>();
        ASSERT_NE(truck, nullptr);
        ASSERT_TRUE(leveltest::RunUntil(runtime, [&] {
            return truck->DirectionForwardBackward &&
                   Vector3::Distance(truck->transform()->position(), truck->endPos) < 0.05f;
        }, 12.0)) << "the truck parks";
        runtime.RunFor(1.0);
    }
};

class LevelPlay : public LevelScene, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LevelPlay, APropThrownFromTheZoneLandsOnTheTruckAndTheLastPropWins) {
    const LevelCase& c = GetParam();
    const std::string sceneName = "Level " + std::to_string(c.number);
    auto item = gm->NextItemToUnlock();
    ASSERT_TRUE(item);
    const float progressBefore = item->percentageUnlocked;
    ASSERT_NO_FATAL_FAILURE(Load(c.number));
    auto* counter = eng::FindObjectOfType<game::PropsManager>();
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->totalItemsToDeposit, c.propCount);
    game::LevelManager* controller = game::LevelManager::Instance();
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->CurrentLevel, c.number);

    eng::GameObject* prop = eng::GameObject::Find(c.prop);
    ASSERT_NE(prop, nullptr);
    auto* throwing = prop->GetComponent<game::ObjectThrowing>();
    ASSERT_TRUE(WalkPath(c.approach, 8.0)) << "walked to the prop";
    ASSERT_TRUE(PickUp(prop)) << "the left hand grabs the prop on contact; right hand holds it: " << Holding(prop, mover->GrabRight.Get())
             << ", hips at " << Hips()->position().x << ", " << Hips()->position().z << ", prop at "
             << prop->transform()->position().x << ", " << prop->transform()->position().y << ", " << prop->transform()->position().z;
    ASSERT_TRUE(WalkPath(c.carry, 15.0)) << "carried into the throw zone";
    runtime.RunFor(0.4);
    ASSERT_TRUE(Holding(prop, mover->GrabLeft.Get())) << "still held in the throw zone";
    ASSERT_TRUE(mover->GrabLeft->thrown) << "the hand is inside the throw zone";

    eng::GameObject* button = eng::GameObject::Find("Controls/Throw Button");
    ASSERT_NE(button, nullptr);
    button->GetComponent<eng::Button>()->Press();
    runtime.Frame();
    EXPECT_TRUE(throwing->moveAlongArch) << "the prop flies its arc";
    ASSERT_EQ(throwing->arcPoints.size(), 11u);
    int indexAtBox = -1;
    ASSERT_TRUE(leveltest::RunUntil(runtime, [&] {
        if (indexAtBox < 0 && throwing->box) indexAtBox = throwing->currentIndex;
        return throwing->ArchCompleted;
    }, 8.0));
    EXPECT_EQ(indexAtBox, 5) << "it turns into a box half-way along";
    EXPECT_EQ(counter->numberOfItemsDeposited, 1);
    runtime.RunFor(2.0);  // settles
    eng::GameObject* bed = eng::GameObject::Find("Truck/Bed Floor");
    ASSERT_NE(bed, nullptr);
    eng::Bounds b = bed->GetComponent<eng::Collider>()->bounds();
    const Vector3 landed = prop->transform()->position();
    EXPECT_TRUE(landed.x > b.Min().x && landed.x < b.Max().x && landed.z > b.Min().z && landed.z < b.Max().z &&
                landed.y > b.Max().y - 0.05f)
        << "on the truck bed: " << landed.x << ", " << landed.y << ", " << landed.z;
    EXPECT_FALSE(controller->hasPlayerLost);

    // The rest go onto the drop-off pad, one at a time.
    eng::GameObject* pad = eng::GameObject::Find("Drop-off Pad");
    ASSERT_NE(pad, nullptr);
    int expected = 1;
    for (eng::GameObject* other : eng::GameObject::FindGameObjectsWithTag("Prop")) {
        if (other == prop) continue;  // counted in flight, resting on the truck
        other->transform()->SetPosition(pad->transform()->position() + Vector3(0, 0.6f, 0));
        ++expected;
        ASSERT_TRUE(leveltest::RunUntil(runtime, [&] { return counter->numberOfItemsDeposited == expected; }, 2.0))
            << other->name();
        runtime.RunFor(0.3);
    }
    EXPECT_EQ(expected, c.propCount);
    runtime.RunFor(2.2);
    EXPECT_TRUE(controller->hasPlayerWon);
    EXPECT_FALSE(controller->hasPlayerLost);

    // The win: unlock progress, the next level unlocked, the save written.
    EXPECT_FLOAT_EQ(item->percentageUnlocked, std::min(100.0f, progressBefore + static_cast<float>(item->percentageUnlockPerLevel)));
    auto next = gm->Levels()[static_cast<size_t>(c.number)];
    EXPECT_TRUE(next->IsUnlocked);
    auto saved = game::PlayerData::FromJsonText(testsupport::ReadFile(dir / "save.json"), nullptr);
    ASSERT_TRUE(saved);
    EXPECT_TRUE(saved->levels[static_cast<size_t>(c.number)]->IsUnlocked);
    EXPECT_EQ(saved->mostAdvancedLevel->LevelNumber, c.number + 1);
    ASSERT_GE(services.progression.size(), 2u);
    EXPECT_EQ(services.progression.front(), (leveltest::ProgressionEvent{eng::ProgressionStatus::Start, sceneName}));
    EXPECT_EQ(services.progression.back(), (leveltest::ProgressionEvent{eng::ProgressionStatus::Complete, sceneName}));
}

INSTANTIATE_TEST_SUITE_P(
    ShippedLevels, LevelPlay,
    ::testing::Values(LevelCase{1, "Moving Box 1", {{0.6f, 0, 2.2f}}, {{0.2f, 0, 1.0f}, {0, 0, -0.8f}, {0, 0, -1.3f}}, 3},
                      LevelCase{2, "Television 1", {{3.4f, 0, 4.0f}}, {{1.0f, 0, 2.6f}, {0, 0, 1.0f}, {0, 0, -0.8f}, {0, 0, -1.3f}}, 5},
                      LevelCase{3, "Chair 1", {{2.4f, 0, 4.2f}}, {{1.0f, 0, 3.0f}, {0, 0, 1.0f}, {0, 0, -0.8f}, {0, 0, -1.3f}}, 7}),
    [](const ::testing::TestParamInfo<LevelCase>& p) { return "Level" + std::to_string(p.param.number); });

// Level 1 holds a level loader with its transition shutter. Delivering the last prop closes the
// shutter over the level and opens it again before the win screen comes up two seconds later;
// the level opened by the progress controller is then moved on by that screen, not by build
// order behind it.
TEST_F(LevelScene, LevelOnesLastDeliveryPlaysTheTransitionBeforeTheWinScreenWhichMovesOn) {
    game::LevelLoader::SetAllItemsDepositedEvent(&game::PropsManager::OnAllItemsDeposited);
    ASSERT_NO_FATAL_FAILURE(Load(1));
    eng::GameObject* top = eng::GameObject::Find("Level Transition/Top/Shutter");
    eng::GameObject* bottom = eng::GameObject::Find("Level Transition/Bottom/Shutter");
    ASSERT_NE(top, nullptr);
    ASSERT_NE(bottom, nullptr);
    EXPECT_EQ(top->transform()->localScale().y, 0.0f) << "open while the level is played";
    auto* counter = eng::FindObjectOfType<game::PropsManager>();
    eng::GameObject* pad = eng::GameObject::Find("Drop-off Pad");
    ASSERT_NE(pad, nullptr);
    std::vector<eng::GameObject*> props = eng::GameObject::FindGameObjectsWithTag("Prop");
    ASSERT_EQ(props.size(), 3u);
    for (size_t i = 0; i + 1 < props.size(); ++i) {
        props[i]->transform()->SetPosition(pad->transform()->position() + Vector3(0, 0.6f, 0));
        ASSERT_TRUE(leveltest::RunUntil(runtime, [&] { return counter->numberOfItemsDeposited == static_cast<int>(i) + 1; }, 2.0));
        runtime.RunFor(0.3);
    }
    EXPECT_EQ(log.Count("TRANSITION: FinishedLevel"), 0) << "nothing plays before the last prop";
    props.back()->transform()->SetPosition(pad->transform()->position() + Vector3(0, 0.6f, 0));
    ASSERT_TRUE(leveltest::RunUntil(runtime, [&] { return counter->numberOfItemsDeposited == 3; }, 2.0));
    EXPECT_EQ(log.Count("TRANSITION: FinishedLevel"), 1);
    EXPECT_EQ(log.Count("LevelLoader: the win screen moves this level on"), 1);

    // Follow the shutter until the win screen: it must close fully, then open fully, first.
    game::UIManager* screens = game::UIManager::Instance();
    ASSERT_NE(screens, nullptr);
    float closedAt = -1, openedAt = -1, winAt = -1;
    const float start = eng::Time::TimeSinceStart();
    for (int frame = 0; frame < 200 && winAt < 0; ++frame) {
        runtime.Frame();
        const float t = eng::Time::TimeSinceStart() - start;
        const float shutter = top->transform()->localScale().y;
        EXPECT_FLOAT_EQ(bottom->transform()->localScale().y, shutter) << "the halves move together";
        if (closedAt < 0 && shutter >= 0.999f) closedAt = t;
        if (closedAt >= 0 && openedAt < 0 && shutter <= 0.001f) openedAt = t;
        if (screens->WinUI && screens->WinUI->activeInHierarchy()) winAt = t;
    }
    EXPECT_GT(closedAt, 0.2f);
    EXPECT_LT(closedAt, 0.6f) << "closed within half a second";
    EXPECT_GT(openedAt, closedAt + 0.3f) << "held closed a moment";
    ASSERT_GT(winAt, 0.0f) << "the win screen comes up";
    EXPECT_LT(openedAt, winAt) << "open again before the win screen";
    EXPECT_EQ(top->transform()->localScale().y, 0.0f);
    runtime.RunFor(0.2);  // 20 s of game time behind the win screen, far past the loader's wait
    EXPECT_TRUE(scenes.indexLoads.empty()) << "no load by build order behind the win screen";
}

// Every prop of level 1 can be taken into the left hand by walking into it from the room, with
// the few retries a player makes when a prop slides away.
struct PickupCase {
    const char* prop;
    Vector3 from;  ///< where the walk into the prop starts
};
void PrintTo(const PickupCase& c, std::ostream* os) { *os << c.prop; }

class PropPickup : public LevelScene, public ::testing::WithParamInterface<PickupCase> {};

TEST_P(PropPickup, WalkingIntoThePropPutsItInTheLeftHandWithinAFewTries) {
    ASSERT_NO_FATAL_FAILURE(Load(1));
    eng::GameObject* prop = eng::GameObject::Find(GetParam().prop);
    ASSERT_NE(prop, nullptr);
    ASSERT_TRUE(WalkPath({GetParam().from}, 8.0));
    ASSERT_TRUE(PickUp(prop)) << "prop at " << prop->transform()->position().x << ", " << prop->transform()->position().y << ", "
             << prop->transform()->position().z;
    // Carried a few metres, it comes along.
    ASSERT_TRUE(WalkPath({{-0.5f, 0, 2.6f}}, 8.0));
    EXPECT_TRUE(Holding(prop, mover->GrabLeft.Get()));
    EXPECT_LT(Vector3::Distance(prop->transform()->position(), Hips()->position()), 1.5f);
}

INSTANTIATE_TEST_SUITE_P(LevelOne, PropPickup,
                         ::testing::Values(PickupCase{"Chair 1", {-2.6f, 0, 3.9f}}, PickupCase{"Floor Lamp 1", {3.0f, 0, 4.0f}},
                                           PickupCase{"Moving Box 1", {0.8f, 0, 2.2f}}),
                         [](const ::testing::TestParamInfo<PickupCase>& p) {
                             std::string n = p.param.prop;
                             n.erase(std::remove(n.begin(), n.end(), ' '), n.end());
                             return n;
                         });

// Level 3's loft: up the ramp the upper floor's walls and furniture appear, down again they go.
TEST_F(LevelScene, LevelThreesLoftShowsItsUpperFloorWhileTheMoverIsUpThere) {
    ASSERT_NO_FATAL_FAILURE(Load(3));
    auto* house = eng::FindObjectOfType<game::HouseFloorSystem>();
    ASSERT_NE(house, nullptr);
    eng::GameObject* upper = house->Floor2.Get();  // hidden: Find sees active objects only
    eng::GameObject* ground = house->Floor1.Get();
    ASSERT_TRUE(upper && ground);
    EXPECT_FALSE(upper->activeSelf());
    EXPECT_TRUE(ground->activeSelf());
    ASSERT_TRUE(WalkPath({{5.0f, 0, 0.4f}, {5.0f, 0, 8.9f}, {3.0f, 0, 10.5f}}, 12.0)) << "up the ramp";
    EXPECT_GT(Hips()->position().y, 3.0f) << "on the loft";
    EXPECT_EQ(house->currentFloor, 2);
    EXPECT_TRUE(upper->activeSelf());
    EXPECT_TRUE(ground->activeSelf());
    ASSERT_TRUE(WalkPath({{5.0f, 0, 9.2f}, {5.0f, 0, 0.5f}, {3.0f, 0, 0.5f}, {2.0f, 0, 2.0f}}, 12.0)) << "and down again";
    EXPECT_LT(Hips()->position().y, 1.3f);
    EXPECT_EQ(house->currentFloor, 1);
    EXPECT_FALSE(upper->activeSelf());
}

// Level 2's camera stands over the lot: while the mover is indoors the zoom zone closes it in
// on the house along its view, when the mover comes out it backs out to where the level's camera
// stands, and it never turns.
TEST_F(LevelScene, LevelTwosCameraClosesInWhileTheMoverIsIndoorsAndBacksOutWhenItComesOut) {
    ASSERT_NO_FATAL_FAILURE(Load(2));
    auto* zone = eng::GameObject::Find("Zoom Zone")->GetComponent<game::IsometricCameraController>();
    ASSERT_NE(zone, nullptr);
    eng::Transform* cam = eng::GameObject::FindWithTag("MainCamera")->transform();
    ASSERT_TRUE(leveltest::RunUntil(runtime, [&] { return zone->enabled(); }, 10.0)) << "the truck hands the camera over";
    const Vector3 authored{0, 21.225939f, -10.979823f};
    EXPECT_LT(Vector3::Distance(zone->maxZoomedOutPosition, authored), 0.3f) << "backs out to the level's camera";
    const eng::Quaternion view = cam->rotation();
    EXPECT_TRUE(zone->playerInZoomZone) << "the mover starts indoors";
    runtime.RunFor(4.0);
    EXPECT_LT(Vector3::Distance(cam->position(), zone->maxZoomedInPosition), 0.2f) << "closed in";

    ASSERT_TRUE(WalkPath({{0, 0, 1.0f}, {0, 0, -1.3f}}, 10.0)) << "out of the front door";
    EXPECT_FALSE(zone->playerInZoomZone);
    EXPECT_TRUE(log.Contains("ZOOM OUT"));
    runtime.RunFor(4.0);
    EXPECT_LT(Vector3::Distance(cam->position(), zone->maxZoomedOutPosition), 0.2f) << "backed out";

    ASSERT_TRUE(WalkPath({{0, 0, 1.0f}, {0, 0, 3.0f}}, 10.0)) << "back indoors";
    EXPECT_TRUE(zone->playerInZoomZone);
    runtime.RunFor(1.0);
    EXPECT_LT(Vector3::Distance(cam->position(), zone->maxZoomedInPosition),
              Vector3::Distance(zone->maxZoomedOutPosition, zone->maxZoomedInPosition) * 0.5f) << "closing in again";
    EXPECT_LT(eng::Quaternion::Angle(view, cam->rotation()), 0.1f) << "the view direction is kept";
}

// Level 1's camera trails the mover on a rig: walking out of the house, the rig keeps the leash it had when
// the truck handed it the camera, and once the mover stands the camera settles on the rig.
TEST_F(LevelScene, LevelOnesCameraRigTrailsTheMoverOnALeashOfItsStartLength) {
    ASSERT_NO_FATAL_FAILURE(Load(1));
    auto* rig = eng::GameObject::Find("Camera Rig")->GetComponent<game::CameraController>();
    ASSERT_NE(rig, nullptr);
    ASSERT_TRUE(leveltest::RunUntil(runtime, [&] { return rig->enabled(); }, 10.0)) << "the truck hands the camera over";
    runtime.Frame();
    eng::Transform* player = eng::GameObject::FindWithTag("Player")->transform();
    eng::Transform* cam = eng::GameObject::FindWithTag("MainCamera")->transform();
    const float leash = rig->distance;
    EXPECT_GT(leash, 10.0f) << "taken from where the rig stands over the house";
    EXPECT_LT(leash, 16.0f) << "close enough for the mover to read clearly";
    const Vector3 start = rig->transform()->position();
    ASSERT_TRUE(WalkPath({{0.6f, 0, 2.2f}, {0.2f, 0, 1.0f}, {0, 0, -1.3f}}, 15.0)) << "out to the throw zone";
    EXPECT_NEAR(Vector3::Distance(rig->transform()->position(), player->position()), leash, 0.02f);
    EXPECT_GT(Vector3::Distance(rig->transform()->position(), start), 1.0f) << "dragged along";
    Stick(0, 0);
    runtime.RunFor(2.0);
    EXPECT_NEAR(Vector3::Distance(rig->transform()->position(), player->position()), leash, 0.02f);
    EXPECT_LT(Vector3::Distance(cam->position(), rig->transform()->position()), 0.05f) << "the camera settles on the rig";
}

// Once the truck has handed the camera over, every level's camera frames the mover standing at
// its spawn at least 8 % of a portrait phone view tall (648 x 1152, the view height is what the
// field of view spans): the share of the view between the lowest and highest point of what the
// mover draws.
class LevelFraming : public LevelScene, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        LevelScene::SetUp();
        savedWidth = eng::Screen::width();
        savedHeight = eng::Screen::height();
        eng::Screen::SetSize(648, 1152);
    }
    void TearDown() override {
        eng::Screen::SetSize(savedWidth, savedHeight);
        LevelScene::TearDown();
    }
    /// The share of the view height between the lowest and highest corner of the bounds of the
    /// mover's drawn parts, as the main camera sees them.
    float MoverViewHeight() const {
        eng::Camera* camera = eng::GameObject::FindWithTag("MainCamera")->GetComponent<eng::Camera>();
        float low = 1e9f, high = -1e9f;
        for (eng::Renderer* r : mover->gameObject()->GetComponentsInChildren<eng::Renderer>()) {
            const eng::Bounds b = r->bounds();
            for (int corner = 0; corner < 8; ++corner) {
                const Vector3 p{corner & 1 ? b.Max().x : b.Min().x, corner & 2 ? b.Max().y : b.Min().y,
                                corner & 4 ? b.Max().z : b.Min().z};
                const float y = camera->WorldToViewportPoint(p).y;
                low = std::min(low, y);
                high = std::max(high, y);
            }
        }
        return high - low;
    }
    int savedWidth = 0;
    int savedHeight = 0;
};

TEST_P(LevelFraming, TheCameraFramesTheStandingMoverAtLeast8PercentOfAPortraitViewTall) {
    ASSERT_NO_FATAL_FAILURE(Load(GetParam()));
    // The camera has the view back and has caught up with the mover; the mover may still sway on
    // its legs, so its height is taken where it stands tallest over two seconds.
    runtime.RunFor(4.0);
    float share = 0.0f;
    for (int frame = 0; frame < 100; ++frame) {  // 2 s of 0.02 s frames
        runtime.Frame();
        share = std::max(share, MoverViewHeight());
    }
    EXPECT_GE(share, 0.08f) << "the mover is " << share * 100.0f << " % of the view height";
    EXPECT_LT(share, 0.5f) << "the whole mover fits in the view";
}

// Level 2 is left out: its camera does not follow, it stands over the lot (closer over the house
// while the mover is indoors).
INSTANTIATE_TEST_SUITE_P(Levels, LevelFraming, ::testing::Values(1, 3, 4, 5, 6, 7, 8, 9, 10),
                         [](const ::testing::TestParamInfo<int>& level) { return "Level" + std::to_string(level.param); });

// Level 4's den door: it stays shut, its red lamp lit, while a key is still lying about;
// walking up to it only opens it once the last key has been picked up.
TEST_F(LevelScene, LevelFoursDenDoorOpensOnlyAfterTheLastKey) {
    ASSERT_NO_FATAL_FAILURE(Load(4));
    auto* door = eng::GameObject::Find("Den Door")->GetComponent<game::DynamicInteractionSystem>();
    ASSERT_NE(door, nullptr);
    eng::GameObject* slab = door->Asset.Get();
    eng::GameObject* red = door->ShowOnDoorlocked.Get();
    eng::GameObject* green = door->ShowOnDoorUnlocked.Get();
    const float shutY = slab->transform()->position().y;
    EXPECT_TRUE(red->activeSelf());
    EXPECT_FALSE(green->activeSelf());
    const Vector3 opener{3.0f, 0, 5.1f};
    ASSERT_TRUE(WalkPath({{1.8f, 0, 1.0f}, {4.3f, 0, 0.9f}}, 10.0)) << "to the key by the hearth";
    runtime.RunFor(0.3);
    EXPECT_EQ(door->KeyCollectedCount, 1);
    EXPECT_EQ(eng::GameObject::Find("Key Hearth"), nullptr) << "a picked-up key is gone";
    ASSERT_TRUE(WalkPath({{4.4f, 0, 3.4f}, opener}, 10.0)) << "up to the door";
    runtime.RunFor(1.5);
    EXPECT_FALSE(door->Activated) << "one key of two: still locked";
    EXPECT_FLOAT_EQ(slab->transform()->position().y, shutY);
    EXPECT_TRUE(red->activeSelf());
    ASSERT_TRUE(WalkPath({{-2.0f, 0, 5.4f}}, 12.0)) << "to the kitchen key";
    runtime.RunFor(0.3);
    EXPECT_EQ(door->KeyCollectedCount, 2);
    EXPECT_FALSE(door->Activated) << "unlocked, not yet asked to open";
    EXPECT_FALSE(red->activeSelf());
    EXPECT_TRUE(green->activeSelf());
    ASSERT_TRUE(WalkPath({opener}, 12.0)) << "back up to the door";
    ASSERT_TRUE(leveltest::RunUntil(runtime, [&] { return door->AtGoal(); }, 3.0));
    EXPECT_TRUE(door->Activated);
    EXPECT_LT(slab->transform()->position().y, 0.0f) << "lowered into the floor";
    ASSERT_TRUE(WalkPath({{3.0f, 0, 8.0f}}, 8.0)) << "and through into the den";
}

// Level 6's press: a mover standing under it when it comes down is stunned (no control, the
// stunned emoji over it) and gets its control back when the stun ends.
TEST_F(LevelScene, LevelSixsPressStunsAMoverUnderIt) {
    ASSERT_NO_FATAL_FAILURE(Load(6));
    auto* press = eng::GameObject::Find("Stomper")->GetComponent<game::DynamicInteractionSystem>();
    ASSERT_NE(press, nullptr);
    runtime.RunFor(0.5);
    EXPECT_TRUE(press->Looping) << "the mover's first steps started it";
    ASSERT_TRUE(WalkPath({{0.0f, 0, 5.9f}}, 8.0)) << "under the press";
    ASSERT_TRUE(leveltest::RunUntil(runtime, [&] { return mover->isStunned; }, 8.0)) << "it came down on the mover";
    EXPECT_TRUE(log.ContainsPart("stuns the mover for 2 s"));
    bool starry = false;
    for (eng::Transform* t = Hips(); t; t = t->parent())
        for (eng::Transform* c : t->children())
            if (c->gameObject()->name().find("Stunned") != std::string::npos) starry = true;
    EXPECT_TRUE(starry) << "the stunned emoji shows over the mover";
    ASSERT_TRUE(leveltest::RunUntil(runtime, [&] { return !mover->isStunned; }, 4.0)) << "and wears off";
}

// Level 5's pressure plate: the bedroom gate rises while the mover stands on the plate and
// drops when it steps off; the stone weight left on the plate holds it up until the mover
// picks the stone up and carries it away.
TEST_F(LevelScene, LevelFivesGateIsHeldUpByThePlateAndDropsWhenTheWeightIsTakenOff) {
    ASSERT_NO_FATAL_FAILURE(Load(5));
    auto* gate = eng::GameObject::Find("Bedroom Gate")->GetComponent<game::DynamicInteractionSystem>();
    ASSERT_NE(gate, nullptr);
    eng::GameObject* plate = eng::GameObject::Find("Gate Plate");
    eng::GameObject* stone = eng::GameObject::Find("Stone Weight");
    ASSERT_TRUE(plate && stone);
    const Vector3 on = plate->transform()->position();
    ASSERT_TRUE(WalkPath({on}, 8.0)) << "onto the plate";
    runtime.RunFor(0.5);
    EXPECT_TRUE(gate->Activated) << "the mover's weight holds it up";
    ASSERT_TRUE(WalkPath({on + Vector3(0, 0, 2.5f)}, 8.0)) << "off the plate";
    runtime.RunFor(0.5);
    EXPECT_FALSE(gate->Activated);
    ASSERT_TRUE(leveltest::RunUntil(runtime, [&] { return gate->AtGoal(); }, 3.0)) << "dropped shut";
    // The stone set down on the plate, the mover well away.
    stone->GetComponent<eng::Rigidbody>()->SetPosition(on + Vector3(0, 0.3f, 0));
    runtime.RunFor(1.0);
    EXPECT_TRUE(gate->Activated) << "the stone holds it up";
    ASSERT_TRUE(PickUp(stone)) << "the mover takes the stone";
    ASSERT_TRUE(WalkPath({on + Vector3(2.5f, 0, 2.0f)}, 8.0)) << "and carries it off";
    runtime.RunFor(0.5);
    EXPECT_TRUE(Holding(stone, mover->GrabLeft.Get()) || Holding(stone, mover->GrabRight.Get()));
    EXPECT_FALSE(gate->Activated) << "nothing on the plate: the gate drops";
}

// Level 7's cargo zone over the throw zone: the parcel pile by the porch grows while the
// mover stands in it, and stops growing when it walks away.
TEST_F(LevelScene, LevelSevensParcelPileGrowsWhileTheMoverStandsInTheCargoZone) {
    ASSERT_NO_FATAL_FAILURE(Load(7));
    eng::Transform* pile = eng::GameObject::Find("Parcel Pile")->transform();
    const float start = pile->localScale().x;
    ASSERT_TRUE(WalkPath({{0.0f, 0, -1.2f}}, 8.0)) << "into the zone";
    runtime.RunFor(2.0);
    const float grown = pile->localScale().x;
    EXPECT_GT(grown, start + 0.2f);
    ASSERT_TRUE(WalkPath({{-3.0f, 0, -4.0f}}, 8.0)) << "and away";
    const float left = pile->localScale().x;
    runtime.RunFor(2.0);
    EXPECT_FLOAT_EQ(pile->localScale().x, left) << "no growth without the mover";
}

// Level 8's floor button by the porch: the parcel cabinet's doors swing open while the mover
// stands on it and close once it steps off.
TEST_F(LevelScene, LevelEightsCabinetOpensWhileTheMoverStandsOnTheButton) {
    ASSERT_NO_FATAL_FAILURE(Load(8));
    auto* left = eng::GameObject::Find("Parcel Cabinet/Left Door")->GetComponent<game::DoorAnimator>();
    ASSERT_NE(left, nullptr);
    EXPECT_FLOAT_EQ(left->Blend, 0.0f);
    ASSERT_TRUE(WalkPath({{0.0f, 0, -1.2f}, {-2.2f, 0, -1.5f}}, 8.0)) << "onto the button";
    ASSERT_TRUE(leveltest::RunUntil(runtime, [&] { return left->Blend >= 1.0f; }, 3.0)) << "the doors swing open";
    EXPECT_TRUE(left->Open);
    ASSERT_TRUE(WalkPath({{0.0f, 0, -2.0f}}, 8.0)) << "off it";
    ASSERT_TRUE(leveltest::RunUntil(runtime, [&] { return left->Blend <= 0.0f; }, 3.0)) << "and shut again";
    EXPECT_FALSE(left->Open);
}

// Level 2's crate by the potted plant, punched by the mover: it breaks into pieces that go
// away by themselves, costs damage score, and its coins fly to the mover and are saved.
TEST_F(LevelScene, APunchedCratesCoinsReachTheSave) {
    ASSERT_NO_FATAL_FAILURE(Load(2));
    auto* crate = eng::GameObject::Find("Crate By The Plant")->GetComponent<eng::Breakable>();
    ASSERT_NE(crate, nullptr);
    const int coinsBefore = game::PlayerData::Instance()->coins;
    const int64_t scoreBefore = game::RunningScore::Total();
    ASSERT_TRUE(WalkPath({{-3.2f, 0, 2.0f}}, 10.0));
    // Face the crate and punch until it breaks, as a player taps the punch keys.
    bool broken = leveltest::RunUntil(runtime, [&] {
        SteerTo(crate->transform()->position(), 0.9f);
        const bool strike = static_cast<int>(eng::Time::TimeAsDouble() / 0.4) % 2 == 0;
        runtime.input().SetKey(mover->punchLeft, strike);
        return crate->IsDestroyed();
    }, 15.0);
    runtime.input().SetKey(mover->punchLeft, false);
    Stick(0, 0);
    ASSERT_TRUE(broken) << "health left " << crate->health;
    ASSERT_FALSE(crate->debrisObjects().empty());
    eng::Handle<eng::GameObject> pieces = crate->debrisObjects().front();
    EXPECT_EQ(game::RunningScore::Total(), scoreBefore - 25);
    ASSERT_TRUE(leveltest::RunUntil(runtime, [&] { return game::PlayerData::Instance()->coins >= coinsBefore + 6; }, 6.0))
        << "coins now " << game::PlayerData::Instance()->coins;
    runtime.RunFor(4.0);
    EXPECT_FALSE(pieces.Get()) << "the pieces have gone";
    game::PlayerData::Instance()->Save();
    auto saved = game::PlayerData::FromJsonText(testsupport::ReadFile(dir / "save.json"), nullptr);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->coins, coinsBefore + 6);
}

// A level scene missing objects the level logic looks up: each is named in an error line, the
// level still loads and runs.
TEST_F(LevelScene, MissingSpawnPointThrowPointAndPropsCounterAreNamedAndTheLevelStillRuns) {
    std::string text = testsupport::ReadFile(eng::Application::assetsPath() / "scenes" / "Level 1.json");
    auto doc = nlohmann::ordered_json::parse(text);
    auto& objects = doc["objects"];
    for (auto it = objects.begin(); it != objects.end();) {
        const std::string name = (*it)["name"];
        if (name == "Spawn Point" || name == "Throw Point") {
            it = objects.erase(it);
            continue;
        }
        if (name == "Level Manager") {
            auto& comps = (*it)["components"];
            for (auto c = comps.begin(); c != comps.end();)
                c = (*c)["type"] == "PropsManager" ? comps.erase(c) : c + 1;
        }
        ++it;
    }
    const fs::path file = dir / "Broken Level.json";
    { std::ofstream(file) << doc.dump(); }
    scenes.activeName = "Broken Level";
    ASSERT_FALSE(eng::SceneLoader::LoadInto(file, eng::DataFileKind::Scene, runtime.ActiveScene()).empty());
    runtime.Frame();
    EXPECT_TRUE(log.ContainsPart("no object at 'Throw Point' in this file")) << "the loader names the missing target";
    EXPECT_EQ(log.Count(game::CharacterSpawner::kNoSpawnPoint), 1);
    EXPECT_TRUE(log.Contains("DepositPoint 'Drop-off Pad': no PropsManager in the scene; deliveries here are not counted"));
    mover = eng::FindObjectOfType<game::APRController>();
    ASSERT_NE(mover, nullptr);
    eng::GameObject* spawner = eng::GameObject::Find("Character Spawner");
    EXPECT_LT(Vector3::Distance(Hips()->position(), spawner->transform()->position()), 1.2f) << "spawned at the spawner";
    // A prop turning into a box cannot be counted, and says so.
    auto* lamp = eng::GameObject::Find("Floor Lamp 1")->GetComponent<game::ObjectThrowing>();
    lamp->test = true;
    runtime.RunFor(3.0);
    EXPECT_TRUE(log.Contains("ObjectThrowing 'Floor Lamp 1': no PropsManager in the scene; the delivery is not counted"));
    EXPECT_TRUE(lamp->box) << "it still turns into a box";
    EXPECT_FALSE(game::LevelManager::Instance()->hasPlayerLost);
}

}  // namespace
// Level 7's lift: the mover steps onto the deck at the bottom, is carried up with it (it
// rides as the deck's child) and steps off onto the terrace at the top, free again.
TEST_F(LevelScene, LevelSevensLiftCarriesTheMoverUpAndLetsItOff) {
    ASSERT_NO_FATAL_FAILURE(Load(7));
    auto* lift = eng::GameObject::Find("Lift")->GetComponent<game::DynamicInteractionSystem>();
    ASSERT_NE(lift, nullptr);
    eng::Transform* deck = lift->Asset.Get()->transform();
    eng::Transform* rider = eng::GameObject::Find("Lift/Deck/Rider")->transform();
    ASSERT_TRUE(WalkPath({{0.0f, 0, -1.0f}, {-8.0f, 0, -1.0f}, {-8.5f, 0, 13.5f}, {-2.0f, 0, 15.0f}}, 15.0)) << "round the house";
    ASSERT_TRUE(leveltest::RunUntil(runtime, [&] { return !lift->Activated && lift->AtGoal(); }, 12.0)) << "the lift comes down";
    EXPECT_FALSE(eng::GameObject::Find("Terrace Storeys")->GetComponent<game::HouseFloorSystem>()->Floor2.Get()->activeSelf())
        << "no lights on the terrace while the mover is below";
    ASSERT_TRUE(WalkPath({{0.0f, 0, 15.0f}}, 4.0)) << "onto the deck";
    EXPECT_EQ(eng::GameObject::FindWithTag("Player")->transform()->parent(), rider) << "riding";
    ASSERT_TRUE(leveltest::RunUntil(runtime, [&] { return lift->Activated && lift->AtGoal(); }, 12.0)) << "up it goes";
    EXPECT_GT(Hips()->position().y, 3.0f);
    EXPECT_NEAR(deck->position().y, 2.5f, 0.02f);
    const bool off = WalkPath({{2.8f, 0, 15.0f}}, 3.0);
    ASSERT_TRUE(off) << "off onto the terrace";
    EXPECT_GT(Hips()->position().y, 3.0f) << "on the terrace";
    auto* storeys = eng::GameObject::Find("Terrace Storeys")->GetComponent<game::HouseFloorSystem>();
    EXPECT_EQ(storeys->currentFloor, 2);
    EXPECT_TRUE(storeys->Floor2.Get()->activeSelf()) << "the terrace lights are lit";
    EXPECT_NE(eng::GameObject::FindWithTag("Player")->transform()->parent(), rider) << "let go of";
}
