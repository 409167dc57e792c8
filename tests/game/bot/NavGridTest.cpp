// The bot's walk grid on small worlds built in code: a loft reached by a ramp, a ledge and a
// sill, a wall with a door, a prop on a bench against a wall, and obstacles of every shape
// for the clearance shortcut, which must give the grid that asking every cell gives.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "game/bot/NavGrid.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/SphereCollider.h"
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
    // An object without a collider yet, for the shapes other than boxes.
    static eng::GameObject* Holder(const std::string& name, Vector3 centre) {
        auto* g = eng::GameObject::Create(name);
        g->transform()->SetPosition(centre);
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

    game::NavGrid Build(bool cull = true) {
        game::NavGrid grid;
        game::NavGrid::Settings settings;
        settings.cullClearance = cull;
        EXPECT_TRUE(grid.Build(settings, eng::Bounds({0, 0, 0}, {24, 10, 24})));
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
    game::NavGrid grid = Build();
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
    game::NavGrid grid = Build();
    const Vector3 lawn{-6, 1, 0}, loft{5, kLoftTop + 1, 0};
    for (auto [from, to] : {std::pair{lawn, loft}, std::pair{loft, lawn}}) {
        std::vector<Vector3> path = grid.Path(from, to);
        ASSERT_FALSE(path.empty());
        EXPECT_TRUE(StepsAreSmall(path, game::NavGrid::Settings{}.stepHeight));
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
    game::NavGrid grid = Build();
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
    game::NavGrid grid = Build();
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
    game::NavGrid grid = Build();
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
    game::NavGrid grid = Build();
    std::vector<Vector3> path = grid.Path({0, 1, 2}, prop);
    ASSERT_FALSE(path.empty());
    EXPECT_GT(path.back().z, 5.1f) << "the walk ends behind the wall, where the prop cannot be reached";
    EXPECT_LT((Vector3(path.back().x, 0, path.back().z) - Vector3(prop.x, 0, prop.z)).Magnitude(), 1.6f);
}

// Worlds whose obstacles stand at every distance from the cell centres (which lie at
// 0.15 + 0.3 k m): the shortcut may skip a cell only where asking would have found it clear.
struct ClearanceCase {
    const char* name;
    std::function<void(NavGridTest&)> build;
};

void PrintTo(const ClearanceCase& c, std::ostream* os) { *os << c.name; }

class NavGridClearanceTest : public NavGridTest, public ::testing::WithParamInterface<ClearanceCase> {};

TEST_P(NavGridClearanceTest, ShortcutGivesTheGridOfAskingEveryCell) {
    Lawn();
    GetParam().build(*this);
    game::NavGrid culled = Build(true), asked = Build(false);
    for (float h : {0.0f, 0.6f, 1.2f, 1.8f, kLoftTop}) EXPECT_EQ(culled.Picture(h), asked.Picture(h)) << "storey " << h;
    const Vector3 from{-8, 1, -8};
    for (Vector3 to : {Vector3(8, 1, 8), Vector3(0.4f, 1, 0.6f), Vector3(5, kLoftTop + 1, 0), Vector3(-3, 1, 9)}) {
        EXPECT_EQ(culled.Path(from, to), asked.Path(from, to)) << to.x << ", " << to.z;
        EXPECT_EQ(culled.PathLength(from, to), asked.PathLength(from, to));
    }
}

const ClearanceCase kClearanceCases[] = {
    {"LoftRampAndLedge",
     [](NavGridTest& w) {
         w.Loft();
         w.Ramp();
         w.Block("Ledge", {-6, 0.3f, -4}, {3, 0.6f, 3}, true);
     }},
    {"WallDoorAndBench",
     [](NavGridTest& w) {
         w.WallWithDoor();
         w.Block("Bench", {0, 0.25f, 5.6f}, {1.2f, 0.5f, 1.0f}, false);
     }},
    {"PostsJustInAndOutOfReach",
     [](NavGridTest& w) {
         // Faces 0.24 and 0.26 m from a row of centres, at knee and at chest height.
         w.Block("Near Knee", {0.39f + 0.1f, 0.5f, 1.5f}, {0.2f, 0.4f, 2}, false);
         w.Block("Far Knee", {0.41f + 0.1f, 0.5f, -1.5f}, {0.2f, 0.4f, 2}, false);
         w.Block("Near Chest", {-0.39f - 0.1f, 1.2f, 1.5f}, {0.2f, 0.3f, 2}, false);
         w.Block("Far Chest", {-0.41f - 0.1f, 1.2f, -1.5f}, {0.2f, 0.3f, 2}, false);
         w.Block("Above Reach", {3, 1.41f + 0.1f, 3}, {2, 0.2f, 2}, false);
     }},
    {"TurnedBoxes",
     [](NavGridTest& w) {
         for (int i = 0; i < 5; ++i)
             w.Block("Turned", {-4.0f + 2.0f * static_cast<float>(i), 0.6f, -3.0f + 0.07f * static_cast<float>(i)},
                     {1.0f, 1.2f, 0.2f}, false,
                     eng::Quaternion::AngleAxis(15.0f * static_cast<float>(i), Vector3(0, 1, 0.3f).Normalized()));
     }},
    {"RoundAndHullShapes",
     [](NavGridTest& w) {
         auto* ball = w.Holder("Ball", {2.2f, 0.9f, -2});
         ball->AddComponent<eng::SphereCollider>()->radius = 0.4f;
         auto* pipe = w.Holder("Pipe", {-2, 1.1f, 2.3f});
         auto* capsule = pipe->AddComponent<eng::CapsuleCollider>();
         capsule->radius = 0.15f;
         capsule->height = 4.0f;
         capsule->direction = 0;
         auto* rock = w.Holder("Rock", {-4.3f, 0, -4.3f});
         rock->AddComponent<eng::MeshCollider>()->vertices = {{-0.6f, 0, -0.6f}, {0.7f, 0, -0.5f}, {0, 0, 0.8f},
                                                              {0.1f, 1.0f, 0.1f}};
     }},
    {"WallUnderAScaledTurnedParent",
     [](NavGridTest& w) {
         auto* parent = eng::GameObject::Create("Wing");
         parent->transform()->SetPosition({1, 0, -6});
         parent->transform()->SetRotation(eng::Quaternion::AngleAxis(30, Vector3::Up()));
         parent->transform()->SetLocalScale({2, 1, 0.5f});
         w.Block("Wing Wall", {0, 0, 0}, {3, 2, 0.4f}, false)->transform()->SetParent(parent->transform(), false);
     }},
    {"HiddenWallTriggerAndCrate",
     [](NavGridTest& w) {
         w.Block("Hidden Wall", {0, 1.2f, 3}, {10, 2.4f, 0.2f}, false)->SetActive(false);
         w.Block("Zone", {3, 1, -3}, {2, 2, 2}, false)->GetComponent<eng::BoxCollider>()->isTrigger = true;
         w.Block("Crate", {-3, 0.4f, -3}, {0.8f, 0.8f, 0.8f}, false)->AddComponent<eng::Rigidbody>();
     }},
};

std::string ClearanceName(const ::testing::TestParamInfo<ClearanceCase>& c) { return c.param.name; }

INSTANTIATE_TEST_SUITE_P(Worlds, NavGridClearanceTest, ::testing::ValuesIn(kClearanceCases), ClearanceName);

TEST_F(NavGridTest, NeverCutsACornerPastABlockedCell) {
    Lawn();
    // Posts in a loose diagonal row: the way between two of them is a diagonal step the path
    // must not take, since each post fills one of the cells beside it.
    for (int i = 0; i < 6; ++i) {
        const float c = -1.5f + 0.6f * static_cast<float>(i);
        Block("Post", {c, 0.6f, c}, {0.3f, 1.2f, 0.3f}, false);
    }
    game::NavGrid grid = Build();
    const Vector3 from{1.5f, 1, -1.5f}, to{-1.5f, 1, 1.5f};
    std::vector<Vector3> path = grid.Path(from, to);
    ASSERT_FALSE(path.empty());
    for (size_t i = 1; i < path.size(); ++i) {
        const Vector3 a = path[i - 1], b = path[i];
        if (std::fabs(a.x - b.x) < 0.1f || std::fabs(a.z - b.z) < 0.1f) continue;  // not diagonal
        EXPECT_TRUE(grid.IsFree({b.x, a.y + 0.1f, a.z}) && grid.IsFree({a.x, a.y + 0.1f, b.z}))
            << "diagonal step from (" << a.x << ", " << a.z << ") to (" << b.x << ", " << b.z << ")";
    }
}

TEST_F(NavGridTest, SearchesAfterARebuildSeeOnlyTheNewGrid) {
    Lawn();
    WallWithDoor();
    const Vector3 from{0, 1, 2}, to{6, 1, -4}, north{0, 1, 8};
    game::NavGrid grid = Build();
    ASSERT_FALSE(grid.Path(from, north).empty());
    // The door bricked up: the same cells, but nothing north of the wall is reachable now.
    Block("Bricks", {3.6f, 1.2f, 5}, {1.2f, 2.4f, 0.2f}, false);
    ASSERT_TRUE(grid.Build(game::NavGrid::Settings{}, eng::Bounds({0, 0, 0}, {24, 10, 24})));
    EXPECT_TRUE(grid.Path(from, north).empty());
    EXPECT_FALSE(grid.PathLength(from, north));
    const game::NavGrid fresh = Build();
    EXPECT_EQ(grid.Path(from, to), fresh.Path(from, to));
    // A screen put up across the straight way, with the way round it still open: the same two
    // cells, asked again, get the new way round (no answer kept from the grid before).
    const Vector3 south{0, 1, -4};
    const std::vector<Vector3> straight = grid.Path(from, south);
    ASSERT_FALSE(straight.empty());
    Block("Screen", {0, 1.2f, -1}, {3, 2.4f, 0.2f}, false);
    ASSERT_TRUE(grid.Build(game::NavGrid::Settings{}, eng::Bounds({0, 0, 0}, {24, 10, 24})));
    const std::vector<Vector3> round = grid.Path(from, south);
    EXPECT_NE(round, straight);
    EXPECT_EQ(round, Build().Path(from, south));
    // Made again over a smaller area, with fewer nodes than its last search went through.
    const eng::Bounds small({2, 0, -1}, {12, 10, 10});
    game::NavGrid smallFresh;
    ASSERT_TRUE(smallFresh.Build(game::NavGrid::Settings{}, small));
    ASSERT_TRUE(grid.Build(game::NavGrid::Settings{}, small));
    EXPECT_FALSE(smallFresh.Path(from, to).empty());
    EXPECT_EQ(grid.Path(from, to), smallFresh.Path(from, to));
    EXPECT_EQ(grid.PathLength(from, to), smallFresh.PathLength(from, to));
}

TEST_F(NavGridTest, NoGroundNoGrid) {
    Block("Wall", {0, 1, 0}, {4, 2, 0.2f}, false);
    game::NavGrid grid;
    EXPECT_FALSE(grid.Build());
    EXPECT_TRUE(grid.empty());
    EXPECT_TRUE(grid.Path({-1, 0, -1}, {1, 0, 1}).empty());
}

}  // namespace
