// The delivery zone: what happens to a prop that enters, the stacking 0.25 s later, and the
// pulsing highlight.
#include "game/level/DepositPoint.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "game/level/PropsManager.h"
#include "game/ragdoll/UIButtonThrown.h"
#include "game/ragdoll/HandContact.h"
#include "tests/game/level/LevelTestSupport.h"

using eng::Vector3;
using game::DepositPoint;
using leveltest::MakeBody;
using leveltest::RunUntil;

namespace {

// Builds a floor, a delivery zone wired to a props counter, and the hand and throw button that a
// delivery affects. Props are dropped or placed into the zone by each test and the clock moves
// 0.02 s per frame, so waits can be measured to within a frame or two.
class DepositPointTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Centred at y -0.5 and 1 thick, the floor has its top at y 0. The zone, centred at y 1
        // and 2 high, therefore stands on it and reaches up to y 2.
        leveltest::MakeStatic("Floor", {0, -0.5f, 0}, {30, 1, 30});
        eng::GameObject* z = leveltest::MakeStatic("Zone", {0, 1, 0}, {2, 2, 2}, true);
        zoneRenderer = z->AddComponent<eng::MeshRenderer>();
        zone = z->AddComponent<DepositPoint>();
        counter = eng::GameObject::Create("Props Counter")->AddComponent<game::PropsManager>();
        zone->propsManager = counter;
        hand = eng::GameObject::Create("Hand")->AddComponent<game::HandContact>();
        eng::GameObject::Create("Throw Button")->AddComponent<game::UIButtonThrown>();
    }
    // Compares object identity, not names, so it tells whether this very prop is in the counter's
    // list.
    bool Counted(eng::GameObject* p) const {
        for (const auto& h : counter->itemsDeposited)
            if (h.Get() == p) return true;
        return false;
    }
    eng::Runtime runtime{std::make_unique<eng::SyntheticClock>(0.02)};
    eng::MeshRenderer* zoneRenderer = nullptr;
    DepositPoint* zone = nullptr;
    game::PropsManager* counter = nullptr;
    game::HandContact* hand = nullptr;
};

TEST_F(DepositPointTest, APropEnteringIsCountedTakenOutOfPlayAndStackedAQuarterSecondLater) {
    eng::GameObject* lamp = MakeBody("Lamp", {0.3f, 3.5f, 0.2f});
    // At x 6 the chair is well outside the zone, which reaches only to x 1, so it stays uncounted
    // until the test moves it.
    eng::GameObject* chair = MakeBody("Chair", {6, 0.5f, 0});
    runtime.Frame();
    ASSERT_TRUE(RunUntil(runtime, [&] { return Counted(lamp); }, 2.0));
    // Taken as soon as the lamp is seen to be counted, as the start of the 0.25 s wait measured
    // below.
    const double entered = eng::Time::TimeAsDouble();
    EXPECT_EQ(lamp->tag(), "Untagged") << "no zone counts it again and no hand grabs it";
    EXPECT_TRUE(lamp->GetComponent<eng::Rigidbody>()->isKinematic);
    EXPECT_FALSE(hand->canPickUp) << "the throw button made the mover's hands let go";
    const Vector3 e = lamp->transform()->eulerAngles();
    EXPECT_NEAR(e.x, 0.0f, 1e-3f);
    EXPECT_NEAR(e.z, 0.0f, 1e-3f);
    // The yaw is compared with its own nearest integer, so any whole degree passes. The tolerance
    // absorbs rounding in the conversion from the stored rotation.
    EXPECT_NEAR(e.y, std::round(e.y), 2e-3f) << "a whole number of degrees";
    EXPECT_EQ(zone->latestObject.Get(), lamp->transform());
    EXPECT_TRUE(lamp->GetComponent<eng::Collider>()->enabled());

    RunUntil(runtime, [&] { return zone->deposited == 1; }, 1.0);
    // The tolerance of 0.03 s is a little over one frame, since both moments are only noticed at
    // frame ends.
    EXPECT_NEAR(eng::Time::TimeAsDouble() - entered, 0.25, 0.03);
    // The height is the zone's y plus the number already stacked: 1 + 0 for the lamp, 1 + 1 for
    // the chair.
    EXPECT_EQ(lamp->transform()->position(), Vector3(0, 1, 0)) << "first prop on the zone itself";
    EXPECT_FALSE(lamp->GetComponent<eng::Collider>()->enabled());

    // The next one stacks a unit higher, whatever it entered through.
    chair->transform()->SetPosition({0, 1, 0});
    ASSERT_TRUE(RunUntil(runtime, [&] { return zone->deposited == 2; }, 1.0));
    EXPECT_EQ(chair->transform()->position(), Vector3(0, 2, 0));
    EXPECT_EQ(counter->numberOfItemsDeposited, 2);
}

TEST_F(DepositPointTest, OnlyPropsCount) {
    eng::GameObject* ball = MakeBody("Ball", {0, 3.5f, 0}, {0.5f, 0.5f, 0.5f}, "CanBeGrabbed");
    // A fall from y 3.5 to the floor takes under a second at normal gravity, so the ball has
    // passed into the zone well before 1.5 s are up.
    runtime.RunFor(1.5);
    EXPECT_EQ(counter->numberOfItemsDeposited, 0);
    EXPECT_EQ(ball->tag(), "CanBeGrabbed");
    EXPECT_FALSE(ball->GetComponent<eng::Rigidbody>()->isKinematic);
    EXPECT_EQ(zone->deposited, 0);
}

TEST_F(DepositPointTest, TwoPropsArrivingTogetherEachGetTheirOwnPlace) {
    eng::GameObject* a = MakeBody("Cushion A", {-0.5f, 1, 0}, {0.5f, 0.5f, 0.5f});
    eng::GameObject* b = MakeBody("Cushion B", {0.5f, 1, 0}, {0.5f, 0.5f, 0.5f});
    // Both cushions start inside the zone, so the second enters while the first is still waiting
    // to be stacked. Places must not be worked out from a count that both read before either was
    // stacked.
    ASSERT_TRUE(RunUntil(runtime, [&] { return zone->deposited == 2; }, 1.0));
    const float ya = a->transform()->position().y, yb = b->transform()->position().y;
    // Which cushion is stacked first is not fixed, so only the lower and the higher place are
    // checked.
    EXPECT_FLOAT_EQ(std::fmin(ya, yb), 1.0f);
    EXPECT_FLOAT_EQ(std::fmax(ya, yb), 2.0f);
}

TEST_F(DepositPointTest, APropLeavingBeforeItWasCountedHereIsUncounted) {
    // Counted elsewhere (mid-arc), still tagged "Prop", passing through the zone.
    eng::GameObject* box = MakeBody("Box", {0, 1, 0});
    counter->boxScoreAdded(box);
    box->SetTag("Prop");
    // The handler is called directly and no frame has run, so the zone has not handled the box
    // entering. The count must drop from 1 back to 0.
    zone->OnTriggerExit(box->GetComponent<eng::Collider>());
    EXPECT_EQ(counter->numberOfItemsDeposited, 0);
}

TEST_F(DepositPointTest, TheZonePulsesBetweenThirtyAndAHundredPercent) {
    // Both start outside the range of an alpha value, so the first frame replaces them.
    float lo = 2, hi = -1;
    // 200 frames of 0.02 s cover 4 s of pulsing. Sampling once per frame can miss the exact
    // extremes, hence the tolerance of 0.05 below.
    for (int i = 0; i < 200; ++i) {
        runtime.Frame();
        const float a = zoneRenderer->propertyBlock().GetColor("_BaseColor").a;
        lo = std::fmin(lo, a);
        hi = std::fmax(hi, a);
    }
    EXPECT_NEAR(lo, 0.3f, 0.05f);
    EXPECT_NEAR(hi, 1.0f, 0.05f);
    EXPECT_EQ(zoneRenderer->propertyBlock().GetColor("_BaseColor").r, 1.0f);
}

}  // namespace
