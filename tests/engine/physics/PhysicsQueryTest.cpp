/*
 * Checks ray, line and sphere queries against a fixed row of static boxes, then layer filtering in
 * a running simulation. The boxes are 0.5 m wide, so every expected distance is a box's centre
 * minus 0.25. Most tests query straight after building the scene, without a step in between.
 * Results depend on three filters working together: the layer mask, the trigger argument and the
 * global trigger setting.
 */
#include <cstdio>
#include <string>

#include "tests/engine/physics/PhysicsFixture.h"

using namespace eng;
using physics_test::PhysicsFixture;

namespace {

// Three boxes down the x axis, on Default (x = 2), Ground (x = 4) and Player_1 (x = 6), and a
// trigger on Default at x = 1; rays start at the origin and run along +x.
class PhysicsQueryTest : public PhysicsFixture {
protected:
    void SetUp() override {
        world.SetGravity(Vector3::Zero());
        Make("default", 2, "Default");
        Make("ground", 4, "Ground");
        Make("player", 6, "Player_1");
        // The trigger is nearest to the origin but created last, so a result in creation order can
        // be told from one sorted by distance.
        Make("zone", 1, "Default")->GetComponent<BoxCollider>()->isTrigger = true;
    }
    GameObject* Make(const char* name, float x, const char* layer) {
        // Built without a Rigidbody, so the mass of 0 is never used and a hit on it reports a null
        // rigidbody.
        GameObject* g = Box(name, {x, 0, 0}, {0.5f, 0.5f, 0.5f}, 0, false);
        g->SetLayer(LayerMask::NameToLayer(layer));
        return g;
    }
};

struct MaskCase {
    const char* name;
    uint32_t mask;
    QueryTriggerInteraction triggers;
    const char* expected;  // nullptr: no hit
    float distance;
};

class RaycastMaskTest : public PhysicsQueryTest, public ::testing::WithParamInterface<MaskCase> {};

// Distance and point.x must agree because the ray starts at the origin with a unit direction. The
// normal is -x, the face turned towards the ray. Cases that expect no hit return early, before hit
// is read.
TEST_P(RaycastMaskTest, HitsOnlyTheLayersOfItsMask) {
    const MaskCase& c = GetParam();
    RaycastHit hit;
    bool any = Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 100.0f, LayerMask(c.mask), c.triggers);
    if (!c.expected) {
        EXPECT_FALSE(any);
        return;
    }
    ASSERT_TRUE(any);
    EXPECT_EQ(hit.collider->gameObject()->name(), c.expected);
    EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
    EXPECT_NEAR(hit.point.x, c.distance, 1e-3f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-3f);
    EXPECT_EQ(hit.rigidbody(), nullptr);
}

// Bit n stands for layer n, so these shifts must match the numbers that NameToLayer gives for the
// names used in SetUp.
const uint32_t kDefault = 1u << 0, kGround = 1u << 8, kPlayer = 1u << 9;

INSTANTIATE_TEST_SUITE_P(
    Masks, RaycastMaskTest,
    ::testing::Values(MaskCase{"GroundOnly", kGround, QueryTriggerInteraction::UseGlobal, "ground", 3.75f},
                      MaskCase{"PlayerOnly", kPlayer, QueryTriggerInteraction::UseGlobal, "player", 5.75f},
                      MaskCase{"GroundOrPlayer", kGround | kPlayer, QueryTriggerInteraction::UseGlobal, "ground", 3.75f},
                      MaskCase{"DefaultHitsTrigger", kDefault, QueryTriggerInteraction::UseGlobal, "zone", 0.75f},
                      MaskCase{"DefaultIgnoringTriggers", kDefault, QueryTriggerInteraction::Ignore, "default", 1.75f},
                      MaskCase{"Nothing", 0u, QueryTriggerInteraction::UseGlobal, nullptr, 0},
                      MaskCase{"IgnoreRaycastLayer", 1u << 2, QueryTriggerInteraction::UseGlobal, nullptr, 0}),
    [](const auto& tp) { return std::string(tp.param.name); });

// The ground box's near face is at x = 3.75. A ray of length 3 and a line ending at 3.7 stop short
// of it, while a length of 3.8 just reaches it.
TEST_F(PhysicsQueryTest, RayLengthAndLinecastEndpointsLimitTheHits) {
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 3.0f, LayerMask(kGround)));
    EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {5, 0, 0}, 3.8f, LayerMask(kGround)));  // direction need not be unit
    RaycastHit hit;
    EXPECT_FALSE(Physics::Linecast({0, 0, 0}, {3.7f, 0, 0}, hit, LayerMask(kGround)));
    ASSERT_TRUE(Physics::Linecast({0, 0, 0}, {10, 0, 0}, hit, LayerMask(kGround | kPlayer)));
    EXPECT_EQ(hit.collider->gameObject()->name(), "ground");
    EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}, 10.0f));  // no direction, no hit
}

TEST_F(PhysicsQueryTest, RaycastAllListsHitsNearestFirst) {
    auto hits = Physics::RaycastAll({0, 0, 0}, {1, 0, 0}, 100.0f, LayerMask(Physics::AllLayers),
                                    QueryTriggerInteraction::Ignore);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider->gameObject()->name(), "default");
    EXPECT_EQ(hits[1].collider->gameObject()->name(), "ground");
    EXPECT_EQ(hits[2].collider->gameObject()->name(), "player");
}

// Rows of boxes along a ray, two at each place (hit at the same distance): nearest first, and at
// one distance in creation order, for a few hits and for more than the in-place sort takes.
std::string TwinName(int place, int twin) {
    char name[32];
    std::snprintf(name, sizeof name, "p%d_%d", place, twin);
    return name;
}

TEST_F(PhysicsQueryTest, RaycastAllOrdersTiesByCreationForFewAndManyHits) {
    // Gives 6 hits, then 24. The rows lie at y = 30 and y = 120, so the first row, which stays in
    // the world, cannot add hits to the second ray.
    for (int places : {3, 12}) {
        SCOPED_TRACE(places);
        const float y = 10.0f * static_cast<float>(places);  // a row of its own
        // Created far to near, so that creation order and distance disagree.
        for (int p = places - 1; p >= 0; --p)
            for (int twin = 0; twin < 2; ++twin)
                Box(TwinName(p, twin), {10.0f + 1.5f * static_cast<float>(p), y, 0},
                    {0.5f, 0.5f, 0.5f}, 0, false);
        auto hits = Physics::RaycastAll({9, y, 0}, {1, 0, 0}, 100.0f, LayerMask(Physics::AllLayers),
                                        QueryTriggerInteraction::Ignore);
        // Has to be an assertion that ends the test, since the loop below indexes up to 2 × places
        // - 1.
        ASSERT_EQ(hits.size(), static_cast<size_t>(2 * places));
        for (int p = 0; p < places; ++p) {
            EXPECT_EQ(hits[static_cast<size_t>(2 * p)].collider->gameObject()->name(), TwinName(p, 0));
            EXPECT_EQ(hits[static_cast<size_t>(2 * p + 1)].collider->gameObject()->name(), TwinName(p, 1));
            // Confirms that the twins really tie; without equal distances the order of their names
            // would say nothing about how ties are broken.
            EXPECT_FLOAT_EQ(hits[static_cast<size_t>(2 * p)].distance, hits[static_cast<size_t>(2 * p + 1)].distance);
        }
    }
}

// The first ray passes no trigger argument and so follows the global setting, skipping the zone at
// x = 1. The second asks for triggers explicitly, which overrides the setting.
TEST_F(PhysicsQueryTest, GlobalTriggerSettingAppliesToUseGlobal) {
    Physics::SetQueriesHitTriggers(false);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 100.0f, LayerMask(kDefault)));
    EXPECT_EQ(hit.collider->gameObject()->name(), "default");
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 100.0f, LayerMask(kDefault), QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider->gameObject()->name(), "zone");
}

// A radius of 1.3 around x = 3 covers 1.7 to 4.3, touching the boxes at 2 and 4 but not the zone,
// which ends at 1.25. With 0.5 it covers 2.5 to 3.5 and falls in the gap. The CheckSphere ball
// reaches down to y = 0.2, just under the player box's top at 0.25.
TEST_F(PhysicsQueryTest, OverlapSphereFindsTouchingCollidersInCreationOrder) {
    auto found = Physics::OverlapSphere({3, 0, 0}, 1.3f);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->gameObject()->name(), "default");
    EXPECT_EQ(found[1]->gameObject()->name(), "ground");
    EXPECT_TRUE(Physics::OverlapSphere({3, 0, 0}, 0.5f).empty());
    EXPECT_TRUE(Physics::CheckSphere({6, 0.6f, 0}, 0.4f, LayerMask(kPlayer)));
    EXPECT_FALSE(Physics::CheckSphere({6, 0.6f, 0}, 0.4f, LayerMask(kGround)));
    // The trigger at x = 1 with the solid box at x = 2 beside it.
    auto names = [](const std::vector<Collider*>& cs) {
        std::vector<std::string> out;
        for (Collider* c : cs) out.push_back(c->gameObject()->name());
        return out;
    };
    EXPECT_EQ(names(Physics::OverlapSphere({1.5f, 0, 0}, 0.6f, LayerMask::Everything(), QueryTriggerInteraction::Ignore)),
              std::vector<std::string>{"default"});
    // The sphere covers 0.9 to 2.1 and overlaps both objects. The zone comes second because it was
    // created last, although its centre is as near as the box's. The extra parentheses keep the
    // macro from splitting the list at its comma.
    EXPECT_EQ(names(Physics::OverlapSphere({1.5f, 0, 0}, 0.6f, LayerMask::Everything(), QueryTriggerInteraction::Collide)),
              (std::vector<std::string>{"default", "zone"}));
}

// A new collider is found without a step, but moving its transform does not reach the queries by
// itself: they still see the old place until SyncTransforms is called. The last two rays check
// both ends, that the old place is empty and the new one is filled.
TEST_F(PhysicsQueryTest, QueriesSeeCollidersAddedSinceTheLastStepAndMovesAfterTheNext) {
    Box("late", {0, 0, 3}, {1, 1, 1}, 0, false);
    EXPECT_TRUE(Physics::Raycast({0, 5, 3}, Vector3::Down(), 10.0f));
    GameObject* moved = GameObject::Find("late");
    moved->transform()->SetPosition({0, 0, 30});
    EXPECT_TRUE(Physics::Raycast({0, 5, 3}, Vector3::Down(), 10.0f));  // not synced yet
    Physics::SyncTransforms();
    EXPECT_FALSE(Physics::Raycast({0, 5, 3}, Vector3::Down(), 10.0f));
    EXPECT_TRUE(Physics::Raycast({0, 5, 30}, Vector3::Down(), 10.0f));
}

// Both boxes start half a metre above the ground's surface at y = -5. The one left on its default
// layer lands and rests with its centre at -4.5. The one on the player layer falls through, and 60
// steps or 1.2 s take it about 7 m down, far past -6.
TEST_F(PhysicsQueryTest, LayerMatrixStopsCollisions) {
    world.SetGravity({0, -9.81f, 0});
    const int ground = LayerMask::NameToLayer("Ground");
    const int player = LayerMask::NameToLayer("Player_1");
    Ground(-5.0f, ground);
    auto* a = Box("a", {20, -4, 0}, {1, 1, 1});
    auto* b = Box("b", {25, -4, 0}, {1, 1, 1});
    b->SetLayer(player);
    Physics::IgnoreLayerCollision(ground, player);
    // Asked with the layers swapped, because ignoring a pair has to hold in both orders.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(player, ground));
    Steps(60);
    EXPECT_NEAR(a->transform()->position().y, -4.5f, 0.05f);
    EXPECT_LT(b->transform()->position().y, -6.0f);
}

}  // namespace
