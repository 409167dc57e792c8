// The carrier's full grab sensor: the throw-zone test, tap to drop, taking a prop and the
// second after a release in which a touched prop only thumps, the release distance, throwing
// in a zone, and a level that has a drop zone instead of a throw point.
#include "game/props/GrabController.h"

#include <gtest/gtest.h>

#include "engine/core/Layers.h"
#include "engine/physics/Collision.h"
#include "tests/game/props/CarrierTestWorld.h"

using eng::Vector3;
using game::CarrierSensor;
using game::GrabController;
using propstest::CarrierWorld;
using propstest::Touching;

namespace {

TEST(CarrierSensorZones, AZoneOfScaleThreeAtEachDistance) {
    // Local scale (3, 3, 3): inside below x = 3; the whole reach is its length, 5.196.
    struct Case {
        float distance;
        bool holding, before, after;
    };
    const Case cases[] = {
        {2.9f, true, false, true},                               // holding, inside: throw
        {4.0f, true, false, false},                              // holding, between x and the length: unchanged
        {4.0f, true, true, true},   {4.0f, false, true, false},  // empty-handed within the length: cleared
        {2.9f, false, true, false}, {6.0f, true, true, false},   // beyond the length: cleared either way
        {6.0f, false, true, false},
    };
    for (const Case& k : cases)
        EXPECT_EQ(CarrierSensor::ZoneTest(k.before, k.distance, {3, 3, 3}, k.holding), k.after)
            << k.distance << (k.holding ? " holding" : " empty") << " from " << k.before;
}

TEST(CarrierSensorZones, ATapShorterThanHalfASecondDrops) {
    struct Case {
        int frames;  // of 0.1 s with the finger down, the last one ending the touch
        bool drops;
    };
    for (const Case k : {Case{1, true}, Case{4, true}, Case{5, false}, Case{8, false}}) {
        GrabController g;
        bool dropped = false;
        for (int i = 0; i < k.frames; ++i) dropped = g.TouchStep(true, i == k.frames - 1, 0.1f) || dropped;
        EXPECT_EQ(dropped, k.drops) << k.frames * 0.1f << " s";
        g.TouchStep(false, false, 0.1f);
        EXPECT_EQ(g.touchHoldCount, 0.0f);
    }
}

class GrabSensor : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(w.Spawn("carrier_porter"), nullptr);
        sensor = w.SensorOf<GrabController>();
        ASSERT_NE(sensor, nullptr);
    }
    /// A throw target and one zone of `zoneScale` at `zoneAt`; made before the first frame.
    void ThrowPointAndZone(Vector3 zoneAt, float zoneScale) {
        eng::GameObject* point = eng::GameObject::Create("Throw Point");
        point->SetTag("ThrowPoint");
        point->transform()->SetPosition({0, 3, 20});
        eng::GameObject* zone = eng::GameObject::Create("Throw Zone");
        zone->SetTag("ThrowTrigger");
        zone->transform()->SetPosition(zoneAt);
        zone->transform()->SetLocalScale({zoneScale, zoneScale, zoneScale});
    }
    CarrierWorld w;
    GrabController* sensor = nullptr;
};

TEST_F(GrabSensor, TakesAPropOnContactAndAfterADropThumpsForOneSecond) {
    game::ObjectThrowing* first = w.Prop({0, 0.4f, 3}, 1.0f, "First");
    game::ObjectThrowing* second = w.Prop({3, 0.4f, 3}, 1.0f, "Second");
    w.runtime.Frame();
    eng::Log::Capture log;
    sensor->OnCollisionEnter(Touching(first->gameObject()));
    EXPECT_EQ(sensor->objectThrowing.Get(), first);
    EXPECT_TRUE(first->grabbed);
    ASSERT_TRUE(sensor->AimPoint);
    EXPECT_EQ(sensor->AimPoint->gameObject()->name(), "DragAimPoint");
    EXPECT_EQ(sensor->AimPoint->parent(), first->transform());
    EXPECT_EQ(w.carrier->target.Get(), first->transform());

    EXPECT_EQ(w.carrier->Sensor(), sensor);
    EXPECT_FALSE(sensor->CanTake()) << "holding";
    sensor->DropObject();
    EXPECT_FALSE(sensor->holding());
    EXPECT_FALSE(sensor->CanTake()) << "the second after a drop";
    EXPECT_FALSE(w.carrier->target);
    EXPECT_TRUE(log.Contains("object trigger found"));
    w.Seconds(0.5f);
    sensor->OnCollisionEnter(Touching(second->gameObject()));
    EXPECT_FALSE(sensor->holding()) << "blocked within the second after the drop";
    EXPECT_EQ(log.Count("PLAYING THUMP"), 1);
    w.Seconds(0.6f);
    EXPECT_TRUE(sensor->CanTake());
    sensor->OnCollisionEnter(Touching(second->gameObject()));
    EXPECT_EQ(sensor->objectThrowing.Get(), second);
}

// A grabbable weight without ObjectThrowing (pushed about, it touches the sensor again and again)
// is named once and bumps on every touch.
TEST_F(GrabSensor, AGrabbableWithoutObjectThrowingIsNamedOnceAndBumps) {
    eng::GameObject* weight = eng::GameObject::Create("Stone Weight");
    weight->SetTag("CanBeGrabbed");
    weight->AddComponent<eng::Rigidbody>();
    w.runtime.Frame();
    eng::Log::Capture log;
    sensor->OnCollisionEnter(Touching(weight));
    w.Seconds(1.1f);  // the bump sound repeats at most once a second; the line is logged each time
    sensor->OnCollisionEnter(Touching(weight));
    EXPECT_FALSE(sensor->holding());
    EXPECT_EQ(log.Count("GrabController: \"Stone Weight\" has no ObjectThrowing and cannot be carried"), 1);
    EXPECT_EQ(log.Count("PLAYING THUMP"), 2);
}

// What a player bot asks of a sensor: whether a zone is within throwing reach, by the same
// rule the throw uses (closer than the zone's local x scale).
TEST_F(GrabSensor, AZoneIsInThrowReachCloserThanItsScaleX) {
    eng::GameObject* zone = eng::GameObject::Create("Throw Zone");
    zone->transform()->SetLocalScale({3, 1, 1});
    const Vector3 at = sensor->transform()->position();
    for (float d : {2.9f, 3.1f}) {
        zone->transform()->SetPosition(at + Vector3(0, 0, d));
        EXPECT_EQ(sensor->InThrowReach(*zone->transform()), d < 3.0f) << d;
        EXPECT_EQ(game::CarrierSensor::ZoneTest(false, d, zone->transform()->localScale(), true), d < 3.0f) << d;
    }
}

TEST_F(GrabSensor, APropCountedByADeliveryZoneIsLetGoOf) {
    game::ObjectThrowing* prop = w.Prop({0, 0.4f, 3}, 1.0f);
    w.runtime.Frame();
    sensor->OnCollisionEnter(Touching(prop->gameObject()));
    ASSERT_TRUE(w.carrier->target);
    w.runtime.Frame();
    EXPECT_TRUE(sensor->holding());
    prop->gameObject()->SetTag("Untagged");  // what a delivery zone does when it counts a prop
    w.runtime.Frame();
    EXPECT_FALSE(sensor->holding());
    EXPECT_FALSE(w.carrier->target) << "the zone stacks it; the carrier no longer carries it away";
    EXPECT_FALSE(sensor->throwReleased);
}

TEST_F(GrabSensor, ContactsThatAreNotPropsThumpAndRagdollLayerPropsAreLeft) {
    game::ObjectThrowing* prop = w.Prop({0, 0.4f, 3}, 1.0f);
    prop->gameObject()->SetLayer(eng::LayerMask::NameToLayer("RagdollLayer"));
    eng::GameObject* wall = eng::GameObject::Create("Wall");
    wall->AddComponent<eng::BoxCollider>();
    w.runtime.Frame();
    eng::Log::Capture log;
    sensor->OnCollisionEnter(Touching(wall));
    sensor->OnCollisionEnter(Touching(prop->gameObject()));
    EXPECT_FALSE(sensor->holding());
    EXPECT_EQ(log.Count("PLAYING THUMP"), 2);
}

TEST_F(GrabSensor, WithoutACarrierContactsAreIgnored) {
    game::ObjectThrowing* prop = w.Prop({0, 0.4f, 3}, 1.0f);
    w.runtime.Frame();
    sensor->Player_Controller.Reset();
    eng::Log::Capture log;
    sensor->OnCollisionEnter(Touching(prop->gameObject()));
    EXPECT_FALSE(sensor->holding());
    EXPECT_FALSE(log.Contains("PLAYING THUMP"));
}

TEST_F(GrabSensor, APropLeftFartherThanTheReleaseDistanceIsDropped) {
    game::ObjectThrowing* prop = w.Prop({0, 0.4f, 3}, 1.0f);
    w.runtime.Frame();
    sensor->OnCollisionEnter(Touching(prop->gameObject()));
    ASSERT_TRUE(sensor->holding());
    w.carrier->LetGo();  // the carrier no longer carries it along
    sensor->AimPoint = prop->transform();
    prop->transform()->SetPosition({0, 0.9f, sensor->ReleaseDistance * 1.25f - 0.1f});
    w.runtime.Frame();
    EXPECT_TRUE(sensor->holding()) << "within ReleaseDistance x 1.25";
    prop->transform()->SetPosition({0, 0.9f, sensor->ReleaseDistance * 1.25f + 0.2f});
    w.runtime.Frame();
    EXPECT_FALSE(sensor->holding());
}

TEST_F(GrabSensor, HoldingAPropInAThrowZoneThrowsItToTheThrowPoint) {
    ThrowPointAndZone({0, 0, 8}, 3.0f);
    game::ObjectThrowing* prop = w.Prop({0, 0.4f, 1.5f}, 1.0f);
    w.runtime.Frame();
    ASSERT_TRUE(sensor->UseThrowPoint);
    ASSERT_EQ(sensor->throwTriggers.size(), 1u);
    sensor->OnCollisionEnter(Touching(prop->gameObject()));
    ASSERT_TRUE(sensor->holding());
    w.Stick(0, 1);
    for (int i = 0; i < 200 && sensor->holding(); ++i) w.runtime.Frame();
    EXPECT_FALSE(sensor->holding()) << "thrown on reaching the zone";
    EXPECT_GT(sensor->transform()->position().z, 8.0f - 3.0f - 0.5f);
    EXPECT_TRUE(prop->moveAlongArch);
    EXPECT_FALSE(sensor->throwReleased);
    EXPECT_TRUE(w.carrier->throwAnimation);
    w.Stick(0, 0);
    w.Seconds(1.05f);
    EXPECT_TRUE(sensor->throwReleased);
}

TEST_F(GrabSensor, ALevelWithoutAThrowPointUsesItsDropZone) {
    eng::GameObject* zone = eng::GameObject::Create("Drop Zone");
    zone->SetTag("DropTrigger");
    zone->transform()->SetPosition({0, 0, 4});
    auto* box = zone->AddComponent<eng::BoxCollider>();
    box->isTrigger = true;
    box->size = {2, 2, 2};
    game::ObjectThrowing* prop = w.Prop({0, 0.4f, 1.5f}, 1.0f);
    prop->inDropTrigger = false;
    w.runtime.Frame();
    EXPECT_FALSE(sensor->UseThrowPoint);
    EXPECT_EQ(sensor->dropTrigger.Get(), zone->transform());
    sensor->OnCollisionEnter(Touching(prop->gameObject()));
    eng::Log::Capture log;
    sensor->OnTriggerEnter(box);
    EXPECT_TRUE(sensor->thrown);
    w.runtime.Frame();
    EXPECT_TRUE(sensor->holding()) << "without a throw point a zone never throws";
    sensor->DropObject();
    EXPECT_TRUE(log.Contains("drop trigger found"));
    EXPECT_EQ(prop->ArchPos, zone->transform()->position());
}

}  // namespace
