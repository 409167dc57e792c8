// The bot's walk grid on small worlds built in code: a loft reached by a ramp, a ledge and a
// sill, a wall with a door, and a prop on a bench against a wall.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/NavGrid.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

using eng::Vector3;

namespace {

constexpr float kLoftTop = 2.4f;  // m: the loft slab's walking surface

// Public builders: the table of worlds below calls them.
class NavGridTest : public ::testing::Test {
public:
    NavGridTest() : runtime(std::make_unique<eng::SyntheticClock>(0.02)), world(runtime) {}

    eng::Runtime runtime;
    eng::PhysicsWorld world;

    eng::GameObject* Block(const std::string& name, Vector3 centre, Vector3 size, bool ground,
                           eng::Quaternion rotation = eng::Quaternion::Identity()) {
        auto* g = eng::GameObject::Create(name);
        if (ground) g->SetLayer(eng::LayerMask::NameToLayer("Ground"));
        g->transform()->SetPosition(centre);
        g->transform()->SetRotation(rotation);
        g->AddComponent<eng::BoxCollider>()->size = size;
        return g;
    }
    void Lawn() { Block("Lawn", {0, -0.5f, 0}, {40, 1, 40}, true); }
    // A slab at x 2..6, z -3..3 with room to walk under it.
    void Loft() { Block("Loft", {4, kLoftTop - 0.1f, 0}, {4, 0.2f, 6}, true); }
    // A ramp 1.6 m wide rising along +x from the lawn at x = -2.8 to the loft's edge at x = 2.
    void Ramp(float rise = kLoftTop, float run = 4.8f) {
        const float angle = std::atan2(rise, run) * eng::Mathf::Rad2Deg;
        eng::Quaternion q = eng::Quaternion::AngleAxis(angle, Vector3(0, 0, 1));
        if ((q * Vector3::Right()).y < 0) q = eng::Quaternion::AngleAxis(-angle, Vector3(0, 0, 1));
        const Vector3 up = q * Vector3::Up();
        const Vector3 topCentre{2.0f - run * 0.5f, rise * 0.5f, 0};
        Block("Ramp", topCentre - up * 0.1f, {std::hypot(rise, run), 0.2f, 1.6f}, true, q);
    }
    // A wall along z = 5 across the whole grid with a door at x 3..4.2.
    void WallWithDoor() {
        Block("Wall West", {-6.5f, 1.2f, 5}, {19, 2.4f, 0.2f}, false);
        Block("Wall East", {8.6f, 1.2f, 5}, {8.8f, 2.4f, 0.2f}, false);
    }

    app::NavGrid Build() {
        app::NavGrid grid;
        EXPECT_TRUE(grid.Build(app::NavGrid::Settings{}, eng::Bounds({0, 0, 0}, {24, 10, 24})));
        return grid;
    }
    static bool StepsAreSmall(const std::vector<Vector3>& path, float step) {
        for (size_t i = 1; i < path.size(); ++i)
            if (std::fabs(path[i].y - path[i - 1].y) > step + 1e-3f) return false;
        return true;
    }
};

TEST_F(NavGridTest, FindsEveryFloorOfAColumnAndTheOneUnderAPoint) {
    Lawn();
    Loft();
    app::NavGrid grid = Build();
    EXPECT_EQ(grid.FloorsAt({4, 0, 0}), 2);  // the lawn under the loft, and the loft
    EXPECT_EQ(grid.FloorsAt({-5, 0, 0}), 1);
    EXPECT_NEAR(grid.FloorUnder({4, 3.3f, 0}).value_or(-1), kLoftTop, 0.01f);  // standing on the loft
    EXPECT_NEAR(grid.FloorUnder({4, 1.0f, 0}).value_or(-1), 0.0f, 0.01f);      // under it
    EXPECT_TRUE(grid.IsFree({4, 1.0f, 0}));  // 2.2 m of headroom
    EXPECT_FALSE(grid.FloorUnder({30, 1, 0}));  // outside the grid
}

TEST_F(NavGridTest, ReachesALoftUpItsRampAndComesBackDown) {
    Lawn();
    Loft();
    Ramp();
    app::NavGrid grid = Build();
    const Vector3 lawn{-6, 1, 0}, loft{5, kLoftTop + 1, 0};
    for (auto [from, to] : {std::pair{lawn, loft}, std::pair{loft, lawn}}) {
        std::vector<Vector3> path = grid.Path(from, to);
        ASSERT_FALSE(path.empty());
        EXPECT_TRUE(StepsAreSmall(path, app::NavGrid::Settings{}.stepHeight));
        bool onRamp = false;
        for (const Vector3& p : path) onRamp |= p.y > 0.6f && p.y < kLoftTop - 0.6f && std::fabs(p.z) < 0.8f;
        EXPECT_TRUE(onRamp) << "the path should climb the ramp";
        EXPECT_NEAR(path.back().y, to.y > 2 ? kLoftTop : 0.0f, 0.05f);
    }
    // The walk is about the ramp's length longer than the flat distance.
    std::optional<float> walk = grid.PathLength(lawn, loft);
    ASSERT_TRUE(walk);
    EXPECT_GT(*walk, 11.0f - 0.5f);
    EXPECT_LT(*walk, 11.0f + 4.0f);
}

struct ReachCase {
    const char* name;
    std::function<void(NavGridTest&)> build;
    Vector3 from, to;
    bool reachable;
};

void PrintTo(const ReachCase& c, std::ostream* os) { *os << c.name; }

class NavGridReachTest : public NavGridTest, public ::testing::WithParamInterface<ReachCase> {};

TEST_P(NavGridReachTest, ConnectsOnlyWhatAMoverCanWalk) {
    const ReachCase& c = GetParam();
    Lawn();
    c.build(*this);
    app::NavGrid grid = Build();
    EXPECT_EQ(!grid.Path(c.from, c.to).empty(), c.reachable);
    EXPECT_EQ(grid.PathLength(c.from, c.to).has_value(), c.reachable);
}

const ReachCase kReachCases[] = {
    {"LoftWithoutRamp", [](NavGridTest& w) { w.Loft(); }, {-6, 1, 0}, {5, kLoftTop + 1, 0}, false},
    {"LawnUnderTheLoft", [](NavGridTest& w) { w.Loft(); }, {-6, 1, 0}, {4, 1, 0}, true},
    {"TooSteepARamp",
     [](NavGridTest& w) {
         w.Loft();
         w.Ramp(kLoftTop, 1.6f);
     },
     {-6, 1, 0}, {5, kLoftTop + 1, 0}, false},
    {"LowSill", [](NavGridTest& w) { w.Block("Sill", {8, 0.075f, 0}, {3, 0.15f, 3}, true); }, {3, 1, 0}, {8, 1, 0}, true},
    {"Ledge", [](NavGridTest& w) { w.Block("Ledge", {8, 0.3f, 0}, {3, 0.6f, 3}, true); }, {3, 1, 0}, {8, 1.5f, 0}, false},
    {"ThroughTheDoor", [](NavGridTest& w) { w.WallWithDoor(); }, {0, 1, 2}, {0, 1, 8}, true},
    {"DoorBricked",
     [](NavGridTest& w) {
         w.WallWithDoor();
         w.Block("Bricks", {3.6f, 1.2f, 5}, {1.2f, 2.4f, 0.2f}, false);
     },
     {0, 1, 2}, {0, 1, 8}, false},
};

std::string CaseName(const ::testing::TestParamInfo<ReachCase>& c) { return c.param.name; }

INSTANTIATE_TEST_SUITE_P(Worlds, NavGridReachTest, ::testing::ValuesIn(kReachCases), CaseName);

TEST_F(NavGridTest, WalksThroughTheDoorNotThroughTheWall) {
    Lawn();
    WallWithDoor();
    app::NavGrid grid = Build();
    std::vector<Vector3> path = grid.Path({0, 1, 2}, {0, 1, 8});
    ASSERT_FALSE(path.empty());
    for (size_t i = 1; i < path.size(); ++i) {
        if ((path[i - 1].z - 5) * (path[i].z - 5) > 0) continue;  // not crossing the wall line
        EXPECT_GT(path[i].x, 3.0f);
        EXPECT_LT(path[i].x, 4.2f);
    }
}

TEST_F(NavGridTest, MovingBodiesDoNotBlockTheWay) {
    Lawn();
    WallWithDoor();
    // A prop standing in the doorway is pushed aside or picked up; it is not a wall.
    Block("Crate", {3.6f, 0.4f, 5}, {0.8f, 0.8f, 0.8f}, false)->AddComponent<eng::Rigidbody>();
    app::NavGrid grid = Build();
    EXPECT_TRUE(grid.IsFree({3.6f, 1, 5}));
    EXPECT_FALSE(grid.Path({0, 1, 2}, {0, 1, 8}).empty());
}

TEST_F(NavGridTest, EndsOnTheTargetsSideOfAWall) {
    Lawn();
    WallWithDoor();
    // A deep bench against the far side of the wall, with a prop on its near edge: the cell just
    // behind the wall is nearer to the prop than any on the bench's free side.
    Block("Bench", {0, 0.25f, 5.6f}, {1.2f, 0.5f, 1.0f}, false);
    const Vector3 prop{0, 0.7f, 5.25f};
    app::NavGrid grid = Build();
    std::vector<Vector3> path = grid.Path({0, 1, 2}, prop);
    ASSERT_FALSE(path.empty());
    EXPECT_GT(path.back().z, 5.1f) << "the walk ends behind the wall, where the prop cannot be reached";
    EXPECT_LT((Vector3(path.back().x, 0, path.back().z) - Vector3(prop.x, 0, prop.z)).Magnitude(), 1.6f);
}

TEST_F(NavGridTest, NoGroundNoGrid) {
    Block("Wall", {0, 1, 0}, {4, 2, 0.2f}, false);
    app::NavGrid grid;
    EXPECT_FALSE(grid.Build());
    EXPECT_TRUE(grid.empty());
    EXPECT_TRUE(grid.Path({-1, 0, -1}, {1, 0, 1}).empty());
}

}  // namespace
