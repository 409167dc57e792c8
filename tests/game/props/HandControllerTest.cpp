// The carrier's simple grab sensor: taking without a release delay, a throw in every zone
// reached, and letting the carrier let go of a prop that is more than 1.5 away.
#include "game/props/HandController.h"

#include <gtest/gtest.h>

#include "engine/physics/Collision.h"
#include "tests/game/props/CarrierTestWorld.h"

using eng::Vector3;
using game::HandController;
using propstest::CarrierWorld;
using propstest::Touching;

namespace {

class HandSensor : public ::testing::Test {
protected:
    void SetUp() override {
        eng::GameObject* point = eng::GameObject::Create("Throw Point");
        point->SetTag("ThrowPoint");
        point->transform()->SetPosition({0, 3, 20});
        zone = eng::GameObject::Create("Throw Zone");
        zone->SetTag("ThrowTrigger");
        zone->transform()->SetPosition({0, 0, 30});
        zone->transform()->SetLocalScale({3, 3, 3});
        ASSERT_NE(w.Spawn("carrier_courier"), nullptr);
        sensor = w.SensorOf<HandController>();
        ASSERT_NE(sensor, nullptr);
    }
    CarrierWorld w;
    eng::GameObject* zone = nullptr;
    HandController* sensor = nullptr;
};

TEST_F(HandSensor, TakesWithADragPointOnItsSurfaceAndThrowsInAZone) {
    game::ObjectThrowing* prop = w.Prop({0, 0.4f, 1.5f}, 1.0f);
    w.runtime.Frame();
    sensor->OnCollisionEnter(Touching(prop->gameObject()));
    ASSERT_EQ(sensor->objectThrowing.Get(), prop);
    ASSERT_TRUE(sensor->AimPoint);
    EXPECT_EQ(w.carrier->target.Get(), prop->transform());
    w.runtime.Frame();
    EXPECT_TRUE(sensor->holding()) << "the zone is far";
    eng::Log::Capture log;
    zone->transform()->SetPosition(sensor->transform()->position() + Vector3(0, 0, 2));
    w.runtime.Frame();
    EXPECT_FALSE(sensor->holding());
    EXPECT_TRUE(log.Contains("THROW TRIGGERED ENTERED"));
    EXPECT_TRUE(prop->moveAlongArch);
    // No release delay: the next prop is taken at once.
    game::ObjectThrowing* next = w.Prop({2, 0.4f, 1.5f}, 1.0f, "Next");
    w.runtime.Frame();
    sensor->OnCollisionEnter(Touching(next->gameObject()));
    EXPECT_EQ(sensor->objectThrowing.Get(), next);
}

// The drag point sits on the sensor's own surface, on the side of the prop: a heavy prop is
// pulled along at the carrier's side and stays within reach (a point a metre above the sensor
// dragged it into the floor and out of reach within half a second).
TEST_F(HandSensor, AHeavyPropIsDraggedAlongWithinReach) {
    game::ObjectThrowing* prop = w.Prop({0, 0.4f, 1.0f}, 3.5f);
    w.runtime.Frame();
    sensor->OnCollisionEnter(Touching(prop->gameObject()));
    ASSERT_TRUE(w.carrier->HeavyObject);
    ASSERT_TRUE(sensor->AimPoint);
    EXPECT_LT(sensor->AimPoint->position().y, sensor->transform()->position().y + 0.5f);
    w.Stick(1, 0);
    w.Seconds(3.0f);
    w.Stick(0, 0);
    EXPECT_EQ(w.carrier->target.Get(), prop->transform()) << "still dragged";
    EXPECT_GT(prop->transform()->position().x, 2.0f) << "it came along";
    EXPECT_LT(Vector3::Distance(sensor->transform()->position(), prop->transform()->position()), 1.5f);
}

TEST_F(HandSensor, APropMoreThanOneAndAHalfAwayIsLetGoByTheCarrierOnly) {
    game::ObjectThrowing* prop = w.Prop({0, 0.4f, 1.2f}, 20.0f);
    w.runtime.Frame();
    sensor->OnCollisionEnter(Touching(prop->gameObject()));
    ASSERT_TRUE(w.carrier->target);
    prop->body->isKinematic = true;
    prop->transform()->SetPosition(sensor->transform()->position() + Vector3(0, 0, 1.6f));
    w.runtime.Frame();
    EXPECT_FALSE(w.carrier->target);
    EXPECT_TRUE(sensor->holding()) << "the sensor keeps its prop";
}

TEST(HandSensorAlone, ALevelWithoutAThrowPointIsNamed) {
    CarrierWorld w;
    eng::Log::Capture log;
    ASSERT_NE(w.Spawn("carrier_courier"), nullptr);
    w.runtime.Frame();
    EXPECT_TRUE(log.ContainsPart("no object tagged \"ThrowPoint\""));
}

}  // namespace
