// The two-pose asset: the lock with its keys and markers, StayActivated, the three ways of
// moving, and the ping-pong with its pause.
#include "game/world/DynamicInteractionSystem.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "game/world/WorldTypes.h"

using eng::Vector3;
using game::DynamicInteractionSystem;
using game::movementType;

namespace {

// Each test starts with the gate at the origin, where the closed pose also sits, and the open pose
// ten units along z, so Z() reads 0 for closed and 10 for open. With 0.02 s frames, the share or
// distance covered per frame is Speed times 0.02.
struct DoorScene : ::testing::Test {
    eng::Runtime runtime{std::make_unique<eng::SyntheticClock>(0.02)};  // 50 frames per second
    DynamicInteractionSystem* door = nullptr;
    eng::GameObject* asset = nullptr;
    eng::GameObject* open = nullptr;
    eng::GameObject* closed = nullptr;

    // No frame runs in here, so a test can still change the door's fields before its first
    // runtime.Frame() call.
    void SetUp() override {
        game::RegisterWorldGameTypes();
        asset = eng::GameObject::Create("Gate");
        open = eng::GameObject::Create("Open");
        open->transform()->SetPosition({0, 0, 10});
        closed = eng::GameObject::Create("Closed");
        door = eng::GameObject::Create("Gate System")->AddComponent<DynamicInteractionSystem>();
        door->assetMovementType = game::assetMovementType_::moveObject;
        door->Asset = asset;
        door->AssetActivatedPosition = open;
        door->AssetDeActivatedPosition = closed;
        door->Speed = 2.0f;
    }
    float Z() const { return asset->transform()->position().z; }
};

TEST_F(DoorScene, InstantPingPongRestsOneSecondPlusAFrameAtEachEnd) {
    door->MovementType = movementType::Instant;
    door->LoopOnActivation = true;
    door->LoopDelay = 1.0f;
    runtime.Frame();
    EXPECT_EQ(Z(), 0.0f) << "nothing moves it before the first switch";
    door->Activate();
    EXPECT_TRUE(door->Looping);
    // Frame by frame: where the asset is after each of the next 160 frames.
    std::vector<float> at;
    // 160 frames cover three full rests of 51 frames each and the start of a fourth.
    for (int i = 0; i < 160; ++i) {
        runtime.Frame();
        at.push_back(Z());
    }
    // 50 frames of pause (1 s) plus the frame on which the timer passes the delay.
    for (int i = 0; i <= 50; ++i) EXPECT_EQ(at[i], 10.0f) << "frame " << i;
    // A rest spans 51 samples, so the switches fall at 51, 102 and 153. A shift of one frame in
    // the pause would break the checks at these borders.
    for (int i = 51; i <= 101; ++i) EXPECT_EQ(at[i], 0.0f) << "frame " << i;
    for (int i = 102; i <= 152; ++i) EXPECT_EQ(at[i], 10.0f) << "frame " << i;
    EXPECT_EQ(at[153], 0.0f);
}

TEST_F(DoorScene, ThreeKeysOpenItOnTheThirdAndActivateBeforeThatDoesNothing) {
    eng::GameObject* locked = eng::GameObject::Create("Padlock");
    eng::GameObject* unlocked = eng::GameObject::Create("Green Light");
    door->UseKey = true;
    door->ActiveWhenKeyCollected = true;
    door->KeyCount = 3;
    door->MovementType = movementType::Instant;
    door->ShowOnDoorlocked = locked;
    door->ShowOnDoorUnlocked = unlocked;
    runtime.Frame();
    EXPECT_TRUE(locked->activeSelf());
    EXPECT_FALSE(unlocked->activeSelf());
    struct Step {
        const char* what;
        bool open;
    };
    // Activate is refused with no keys and again with two of three; the third key opens the gate
    // without another Activate. StayActivated is left unset, yet the last DeActivate keeps the
    // gate open, unlike the flap in the scale test, which closes with that field equally unset.
    const Step steps[] = {{"Activate", false}, {"KeyCollected", false}, {"KeyCollected", false},
                          {"Activate", false}, {"KeyCollected", true},  {"DeActivate", true}};
    for (const Step& s : steps) {
        // The names are wrapped in std::string because comparing two const char pointers would
        // compare addresses, not text.
        if (std::string(s.what) == "Activate") door->Activate();
        if (std::string(s.what) == "DeActivate") door->DeActivate();
        if (std::string(s.what) == "KeyCollected") door->KeyCollected();
        runtime.Frame();
        EXPECT_EQ(Z() == 10.0f, s.open) << s.what << " after " << door->KeyCollectedCount << " keys";
    }
    EXPECT_FALSE(door->UseKey);
    EXPECT_TRUE(locked->activeSelf()) << "an opening door keeps its lock marker: only a key-unlocked one swaps";
}

TEST_F(DoorScene, TheLastKeyOnlyUnlocksWithoutActiveWhenKeyCollectedAndSwapsTheMarkers) {
    eng::GameObject* locked = eng::GameObject::Create("Padlock");
    eng::GameObject* unlocked = eng::GameObject::Create("Green Light");
    door->UseKey = true;
    door->KeyCount = 2;
    door->MovementType = movementType::Instant;
    door->ShowOnDoorlocked = locked;
    door->ShowOnDoorUnlocked = unlocked;
    runtime.Frame();
    door->KeyCollected();
    // One key of two is in, so this call must be refused and must not be remembered: the second
    // key later unlocks the gate but leaves it closed.
    door->Activate();
    runtime.Frame();
    EXPECT_EQ(Z(), 0.0f);
    EXPECT_TRUE(locked->activeSelf());
    door->KeyCollected();
    // The lock and markers are checked before the next frame, so the swap has to happen inside
    // KeyCollected itself.
    EXPECT_FALSE(door->UseKey);
    EXPECT_TRUE(unlocked->activeSelf());
    EXPECT_FALSE(locked->activeSelf());
    runtime.Frame();
    EXPECT_EQ(Z(), 0.0f) << "unlocked, not opened";
    door->Activate();
    runtime.Frame();
    EXPECT_EQ(Z(), 10.0f);
}

struct LerpCase {
    float speed;
    // The share is Speed times 0.02, capped at 1: speed 2 gives 0.04, speed 25 gives 0.5, and
    // speed 60 gives 1.2, which is cut to 1 and lands on the pose in one frame.
    float share;  // of the remaining distance covered in one 0.02 s frame
};
class LerpSpeed : public DoorScene, public ::testing::WithParamInterface<LerpCase> {};

TEST_P(LerpSpeed, CoversSpeedTimesFrameTimeOfTheGapPerFrameAndSnapsAtOne) {
    door->Speed = GetParam().speed;
    door->MovementType = movementType::Lerp;
    runtime.Frame();
    door->Activate();
    // Tracks the gap still to close, starting at the full ten units. A share of 0.5 leaves 5, 2.5,
    // 1.25 and so on, while 0.04 leaves 9.6, then 9.216.
    float remaining = 10.0f;
    for (int i = 0; i < 5; ++i) {
        runtime.Frame();
        remaining *= 1.0f - GetParam().share;
        EXPECT_NEAR(10.0f - Z(), remaining, 1e-3f) << "frame " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Door, LerpSpeed,
                         ::testing::Values(LerpCase{2.0f, 0.04f}, LerpCase{60.0f, 1.0f}, LerpCase{25.0f, 0.5f}));

TEST_F(DoorScene, MoveTowardsStepsAtMostSpeedTimesFrameTimeAndNeverPast) {
    door->MovementType = movementType::MoveTowards;
    door->Speed = 150.0f;  // 3 m per frame
    runtime.Frame();
    door->Activate();
    // The fourth step would reach 12 but stops at the pose, and the fifth frame shows that the
    // gate then rests there.
    const float expected[] = {3, 6, 9, 10, 10};
    for (float e : expected) {
        runtime.Frame();
        EXPECT_FLOAT_EQ(Z(), e);
    }
}

struct StayCase {
    bool stay;
    bool openAfterDeActivate;
};
class StayActivated : public DoorScene, public ::testing::WithParamInterface<StayCase> {};

TEST_P(StayActivated, DeActivateIsIgnoredOnlyWhenSet) {
    door->StayActivated = GetParam().stay;
    door->MovementType = movementType::Instant;
    runtime.Frame();
    door->Activate();
    // This frame lets the gate reach the open pose first, so the position check below tells
    // staying open from moving back.
    runtime.Frame();
    door->DeActivate();
    runtime.Frame();
    // The flag and the position are checked separately, since a door could keep one and lose the
    // other.
    EXPECT_EQ(door->Activated, GetParam().openAfterDeActivate);
    EXPECT_EQ(Z() == 10.0f, GetParam().openAfterDeActivate);
}

INSTANTIATE_TEST_SUITE_P(Door, StayActivated, ::testing::Values(StayCase{true, true}, StayCase{false, false}));

TEST_F(DoorScene, ScaleFoldsFlatAlongXAndRotationKeepsItsPivot) {
    auto* flap = eng::GameObject::Create("Flap System")->AddComponent<DynamicInteractionSystem>();
    eng::GameObject* pivot = eng::GameObject::Create("Pivot");
    eng::GameObject* leaf = eng::GameObject::Create("Leaf");
    leaf->transform()->SetParent(pivot->transform(), false);
    flap->Asset = leaf;
    flap->assetMovementType = game::assetMovementType_::scaleObject;
    flap->MovementType = movementType::Instant;
    runtime.Frame();
    flap->Activate();
    runtime.Frame();
    EXPECT_EQ(leaf->transform()->localScale(), Vector3(0.01f, 1, 1));
    flap->DeActivate();
    runtime.Frame();
    EXPECT_EQ(leaf->transform()->localScale(), Vector3(1, 1, 1));

    auto* hinge = eng::GameObject::Create("Hinge System")->AddComponent<DynamicInteractionSystem>();
    eng::GameObject* openPose = eng::GameObject::Create("Open Pose");
    openPose->transform()->SetRotation(eng::Quaternion::Euler(0, 90, 0));
    eng::GameObject* closedPose = eng::GameObject::Create("Closed Pose");
    hinge->Asset = leaf;
    // Both systems hold the same leaf, so the flap is switched off before the hinge starts to
    // drive it.
    flap->SetEnabled(false);
    hinge->AssetActivatedRotation = openPose;
    hinge->AssetDeActivatedRotation = closedPose;
    // The hinge sets neither assetMovementType nor MovementType, so this part relies on their
    // defaults. A speed of 60 gives 1.2 per frame, enough for a Lerp to finish in the single frame
    // after Activate.
    hinge->Speed = 60.0f;
    runtime.Frame();
    hinge->Activate();
    runtime.Frame();
    // The angle between the rotations is compared because rounding can make quaternion components
    // differ slightly for practically the same pose.
    EXPECT_LT(eng::Quaternion::Angle(leaf->transform()->rotation(), openPose->transform()->rotation()), 0.1f);
    EXPECT_EQ(leaf->transform()->localPosition(), Vector3(0, 0, 0));
}

struct BadDoor {
    const char* name;
    // A plain function pointer is enough because the lambdas in the case list capture nothing.
    void (*set)(DynamicInteractionSystem&);
};
class BadDoors : public DoorScene, public ::testing::WithParamInterface<BadDoor> {};

TEST_P(BadDoors, LogOneLineAndStayStill) {
    // The capture has to exist before the first frame, since the error is expected by the end of
    // that frame.
    eng::Log::Capture log;
    // SetUp has already wired a working door, so each case breaks just the settings it touches.
    GetParam().set(*door);
    door->MovementType = movementType::Instant;
    runtime.Frame();
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);
    EXPECT_TRUE(log.ContainsPart("it stays still"));
    door->KeyCollected();
    door->Activate();
    runtime.Frames(3);
    EXPECT_EQ(Z(), 0.0f);
    // The count is still one after a key, an activation and three more frames, so the error must
    // not repeat per call or per frame.
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Door, BadDoors,
    ::testing::Values(BadDoor{"KeyCountZero",
                              [](DynamicInteractionSystem& d) {
                                  d.UseKey = true;
                                  d.KeyCount = 0;
                              }},
                      BadDoor{"KeyCountNegative",
                              [](DynamicInteractionSystem& d) {
                                  // UseKey is not set here, so a count below one has to be
                                  // rejected when only ActiveWhenKeyCollected is on.
                                  d.ActiveWhenKeyCollected = true;
                                  d.KeyCount = -2;
                              }},
                      BadDoor{"NoGoalNode", [](DynamicInteractionSystem& d) { d.AssetActivatedPosition = {}; }}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
