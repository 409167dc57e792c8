// The closed-form overlap test against Bullet's own closest-point query, which it stands in for in
// the trigger scan and OverlapSphere: wherever it gives an answer, Bullet must give the same one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>

#include <btBulletCollisionCommon.h>

#include "engine/physics/internal/Collectors.h"
#include "engine/physics/internal/ShapeOverlap.h"

using eng::detail::OverlapAnswer;
using eng::detail::QuickOverlap;

namespace {

// A collision world set up as the physics layer sets up its own.
class BulletQuery {
public:
    BulletQuery() : dispatcher_(&config_), world_(&dispatcher_, &broadphase_, &config_) {}

    /// Whether Bullet reports a touching point between the shapes; `asleep` parks both objects
    /// as the layer parks static colliders and sleeping bodies.
    bool Overlaps(btCollisionShape& a, const btTransform& pa, btCollisionShape& b, const btTransform& pb, bool asleep) {
        btCollisionObject oa, ob;
        oa.setCollisionShape(&a);
        oa.setWorldTransform(pa);
        ob.setCollisionShape(&b);
        ob.setWorldTransform(pb);
        if (asleep) {
            oa.forceActivationState(ISLAND_SLEEPING);
            ob.forceActivationState(ISLAND_SLEEPING);
        }
        struct Touch final : btCollisionWorld::ContactResultCallback {
            bool any = false;
            btScalar minDistance = BT_LARGE_FLOAT;
            btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper*, int, int,
                                     const btCollisionObjectWrapper*, int, int) override {
                if (cp.getDistance() <= 0) any = true;
                minDistance = std::min(minDistance, cp.getDistance());
                return 0;
            }
        } touch;
        world_.contactPairTest(&oa, &ob, touch);
        lastDistance = touch.minDistance;
        return touch.any;
    }

    btScalar lastDistance = 0;

    btCollisionWorld& world() { return world_; }

private:
    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_;
    btDbvtBroadphase broadphase_;
    btCollisionWorld world_;
};

std::unique_ptr<btCollisionShape> MakeShape(int kind, const btVector3& dims) {
    switch (kind) {
        case 0: {
            auto box = std::make_unique<btBoxShape>(dims);
            // As the layer builds boxes: a margin of at most 4 cm, less for thin ones.
            box->setMargin(std::min(btScalar(0.04), dims.minAxis() * btScalar(0.2)));
            return box;
        }
        case 1: return std::make_unique<btSphereShape>(dims.x());
        case 2: return std::make_unique<btCapsuleShape>(dims.x(), dims.y());
        case 3: return std::make_unique<btCapsuleShapeX>(dims.x(), dims.y());
        default: return std::make_unique<btCapsuleShapeZ>(dims.x(), dims.y());
    }
}

const char* KindName(int kind) {
    static const char* names[] = {"box", "sphere", "capsuleY", "capsuleX", "capsuleZ"};
    return names[kind];
}

btTransform Pose(const btVector3& at, const btQuaternion& q) { return btTransform(q, at); }

struct Tally {
    int yes = 0, no = 0, unsure = 0;
};

// Places b around a: along a random direction at a distance swept through touching, so that
// the cases crowd where the answer changes (just apart, just touching, nested, rotated).
void CompareAround(BulletQuery& bullet, int kindA, int kindB, std::mt19937& rng, int count, Tally& tally) {
    std::uniform_real_distribution<float> unit(-1, 1), size(0.05f, 1.5f), spread(0, 1);
    for (int n = 0; n < count; ++n) {
        const btVector3 dimsA(size(rng), size(rng), size(rng)), dimsB(size(rng), size(rng), size(rng));
        auto a = MakeShape(kindA, dimsA);
        auto b = MakeShape(kindB, dimsB);
        const bool aligned = n % 4 == 0;  // face to face, as boxes on a floor and in a room
        auto rotation = [&] {
            if (aligned) return btQuaternion::getIdentity();
            btQuaternion q(unit(rng), unit(rng), unit(rng), unit(rng));
            return q.length2() > 1e-6f ? q.normalized() : btQuaternion::getIdentity();
        };
        const btTransform pa = Pose(btVector3(unit(rng), unit(rng), unit(rng)) * 5, rotation());
        btVector3 dir(unit(rng), unit(rng), unit(rng));
        if (aligned) dir = btVector3(0, 0, 0), dir[n % 3] = 1;
        if (dir.length2() < 1e-6f) dir = btVector3(1, 0, 0);
        dir.normalize();
        const btQuaternion qb = rotation();
        auto at = [&](float distance) { return Pose(pa.getOrigin() + dir * distance, qb); };
        // Where b, moved out along dir, stops touching a (the overlapping offsets along a line
        // through the nested pose form one interval); the cases crowd around it on both sides,
        // from a tenth of a millimetre to a tenth of the shapes' reach, with a share nested deep.
        btVector3 lo, hi, blo, bhi;
        a->getAabb(btTransform::getIdentity(), lo, hi);
        b->getAabb(btTransform::getIdentity(), blo, bhi);
        const float reach = (hi - lo).length() * 0.5f + (bhi - blo).length() * 0.5f;
        float in = 0, out = reach * 1.01f;
        for (int step = 0; step < 40; ++step) {
            const float mid = (in + out) * 0.5f;
            (bullet.Overlaps(*a, pa, *b, at(mid), false) ? in : out) = mid;
        }
        const float touch = (in + out) * 0.5f;
        float distance = touch * spread(rng);
        if (n % 3 != 0) distance = touch + (n % 2 ? 1.f : -1.f) * reach * std::pow(10.0f, -4.0f + 3.0f * spread(rng));
        distance = std::max(distance, 0.0f);
        const btTransform pb = at(distance);
        const OverlapAnswer quick = QuickOverlap(*a, pa, *b, pb);
        if (quick == OverlapAnswer::Unsure) {
            ++tally.unsure;
            continue;
        }
        const bool expected = quick == OverlapAnswer::Yes;
        (expected ? tally.yes : tally.no)++;
        for (bool asleep : {false, true}) {
            ASSERT_EQ(bullet.Overlaps(*a, pa, *b, pb, asleep), expected)
                << KindName(kindA) << " " << dimsA.x() << "," << dimsA.y() << "," << dimsA.z() << " vs "
                << KindName(kindB) << " " << dimsB.x() << "," << dimsB.y() << "," << dimsB.z() << " at distance "
                << distance << " case " << n << " bullet distance " << bullet.lastDistance << (asleep ? " asleep" : " awake");
        }
    }
}

TEST(ShapeOverlapTest, AgreesWithBulletOnEveryPrimitivePair) {
    BulletQuery bullet;
    std::mt19937 rng(7);
    for (int kindA = 0; kindA < 5; ++kindA)
        for (int kindB = 0; kindB < 5; ++kindB) {
            SCOPED_TRACE(std::string(KindName(kindA)) + " vs " + KindName(kindB));
            Tally tally;
            CompareAround(bullet, kindA, kindB, rng, 400, tally);
            if (HasFatalFailure()) return;
            // The sweep covers both answers and leaves only a sliver to Bullet.
            EXPECT_GT(tally.yes, 40);
            EXPECT_GT(tally.no, 40);
            EXPECT_LT(tally.unsure, 400 * 2 / 5);
        }
}

struct PoseCase {
    const char* name;
    int kindA;
    btVector3 dimsA;
    int kindB;
    btVector3 dimsB;
    btVector3 offset;  ///< of b from a
    btQuaternion rotationB;
    OverlapAnswer expected;
};

class ShapeOverlapPoseTest : public ::testing::TestWithParam<PoseCase> {};

TEST_P(ShapeOverlapPoseTest, AnswersAsBulletDoes) {
    const PoseCase& c = GetParam();
    auto a = MakeShape(c.kindA, c.dimsA);
    auto b = MakeShape(c.kindB, c.dimsB);
    const btTransform pa = Pose(btVector3(1, 2, 3), btQuaternion::getIdentity());
    const btTransform pb = Pose(pa.getOrigin() + c.offset, c.rotationB);
    const OverlapAnswer quick = QuickOverlap(*a, pa, *b, pb);
    EXPECT_EQ(quick, c.expected);
    if (quick != OverlapAnswer::Unsure) {
        BulletQuery bullet;
        EXPECT_EQ(bullet.Overlaps(*a, pa, *b, pb, true), quick == OverlapAnswer::Yes);
    }
}

const btQuaternion kNone = btQuaternion::getIdentity();
const btQuaternion kTilt(btVector3(1, 1, 0).normalized(), 0.7f);
const btVector3 kUnitBox(0.5f, 0.5f, 0.5f);

INSTANTIATE_TEST_SUITE_P(
    Poses, ShapeOverlapPoseTest,
    ::testing::Values(
        PoseCase{"BoxesNested", 0, btVector3(2, 2, 2), 0, btVector3(0.2f, 0.2f, 0.2f), {0.3f, 0, 0}, kTilt, OverlapAnswer::Yes},
        PoseCase{"BoxesFaceToFaceOverlapping", 0, kUnitBox, 0, kUnitBox, {0.98f, 0, 0}, kNone, OverlapAnswer::Yes},
        PoseCase{"BoxesJustApart", 0, kUnitBox, 0, kUnitBox, {1.01f, 0, 0}, kNone, OverlapAnswer::No},
        PoseCase{"BoxesTouchingFaces", 0, kUnitBox, 0, kUnitBox, {1.0f, 0, 0}, kNone, OverlapAnswer::Unsure},
        // The sharp boxes overlap along an edge the margins round off: too close for the bounds.
        PoseCase{"BoxEdgesWithinRounding", 0, kUnitBox, 0, kUnitBox, {0.99f, 0.99f, 0}, kNone, OverlapAnswer::Unsure},
        PoseCase{"BoxRotatedIntoBox", 0, kUnitBox, 0, kUnitBox, {1.1f, 0, 0}, kTilt, OverlapAnswer::Yes},
        PoseCase{"SphereInsideBox", 0, kUnitBox, 1, btVector3(0.1f, 0, 0), {0.2f, 0.1f, 0}, kNone, OverlapAnswer::Yes},
        PoseCase{"SphereJustOffFace", 0, kUnitBox, 1, btVector3(0.25f, 0, 0), {0, 0.76f, 0}, kNone, OverlapAnswer::No},
        PoseCase{"SphereJustIntoFace", 0, kUnitBox, 1, btVector3(0.25f, 0, 0), {0, 0.74f, 0}, kNone, OverlapAnswer::Yes},
        PoseCase{"SphereTouchingFace", 0, kUnitBox, 1, btVector3(0.25f, 0, 0), {0, 0.75f, 0}, kNone, OverlapAnswer::Unsure},
        PoseCase{"SpheresApart", 1, btVector3(0.5f, 0, 0), 1, btVector3(0.5f, 0, 0), {1.01f, 0, 0}, kNone, OverlapAnswer::No},
        PoseCase{"SpheresOverlapping", 1, btVector3(0.5f, 0, 0), 1, btVector3(0.5f, 0, 0), {0.99f, 0, 0}, kNone, OverlapAnswer::Yes},
        PoseCase{"CapsuleAcrossBoxEdge", 0, kUnitBox, 2, btVector3(0.1f, 1, 0), {0.55f, 0, 0.55f}, kTilt, OverlapAnswer::Yes},
        PoseCase{"CapsuleBesideBox", 0, kUnitBox, 2, btVector3(0.1f, 1, 0), {0.62f, 0, 0}, kNone, OverlapAnswer::No},
        PoseCase{"CapsulesCrossing", 2, btVector3(0.1f, 1, 0), 3, btVector3(0.1f, 1, 0), {0, 0, 0.19f}, kNone, OverlapAnswer::Yes},
        PoseCase{"CapsulesParallelApart", 2, btVector3(0.1f, 1, 0), 2, btVector3(0.1f, 1, 0), {0.21f, 0.3f, 0}, kNone, OverlapAnswer::No}),
    [](const ::testing::TestParamInfo<PoseCase>& p) { return std::string(p.param.name); });

TEST(ShapeOverlapTest, LeavesOtherShapesToBullet) {
    btBoxShape box(btVector3(0.5f, 0.5f, 0.5f));
    btConvexHullShape hull;
    for (int i = 0; i < 8; ++i) hull.addPoint(btVector3((i & 1) ? 1.f : -1.f, (i & 2) ? 1.f : -1.f, (i & 4) ? 1.f : -1.f));
    btCompoundShape compound;
    compound.addChildShape(btTransform::getIdentity(), &box);
    const btTransform at = btTransform::getIdentity();
    EXPECT_EQ(QuickOverlap(box, at, hull, at), OverlapAnswer::Unsure);
    EXPECT_EQ(QuickOverlap(compound, at, box, at), OverlapAnswer::Unsure);
    // A capsule whose margin is not its radius has a core Bullet sees differently.
    btCapsuleShape capsule(0.2f, 1.0f);
    capsule.setMargin(0.05f);
    if (capsule.getMargin() != capsule.getRadius()) {
        EXPECT_EQ(QuickOverlap(capsule, at, box, at), OverlapAnswer::Unsure);
    }
}

// The children a probe overlaps, as the trigger scan and OverlapSphere list them, against the
// list Bullet's query gives: a lone box, and a piece of furniture of several parts (boxes, a
// capsule, a sphere and a hull), whose children Bullet judges by other rules than a lone shape's
// (a box meets a box with sharp edges there), with probes swept through them.
TEST(ShapeOverlapTest, OverlappingChildrenListsTheChildrenBulletFinds) {
    BulletQuery bullet;
    btBoxShape top(btVector3(0.6f, 0.05f, 0.4f)), leg(btVector3(0.05f, 0.35f, 0.05f));
    top.setMargin(0.01f);
    leg.setMargin(0.01f);
    btCapsuleShapeX rail(0.04f, 1.0f);
    btSphereShape knob(0.08f);
    btConvexHullShape hull;
    for (int i = 0; i < 8; ++i)
        hull.addPoint(btVector3((i & 1) ? 0.1f : -0.1f, (i & 2) ? 0.1f : -0.1f, (i & 4) ? 0.1f : -0.1f));
    auto at = [](float x, float y, float z) { return btTransform(btQuaternion::getIdentity(), btVector3(x, y, z)); };
    btCompoundShape table, hullTable;
    for (btCompoundShape* c : {&table, &hullTable}) {
        c->addChildShape(at(0, 0.4f, 0), &top);
        c->addChildShape(at(-0.5f, 0, -0.3f), &leg);
        c->addChildShape(at(0.5f, 0, 0.3f), &leg);
        c->addChildShape(at(0, 0.2f, 0.35f), &rail);
        c->addChildShape(at(0.55f, 0.5f, 0), &knob);
    }
    hullTable.addChildShape(at(-0.55f, 0.5f, 0), &hull);
    btCollisionObject furniture;
    furniture.setWorldTransform(btTransform(btQuaternion(btVector3(0, 1, 0), 0.4f), btVector3(2, 0.35f, -1)));
    btSphereShape ball(0.15f);
    btBoxShape zone(btVector3(0.3f, 0.3f, 0.3f));
    zone.setMargin(0.04f);
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> around(-0.9f, 0.9f);
    int nonEmpty = 0;
    for (btCollisionShape* shape : {static_cast<btCollisionShape*>(&table), static_cast<btCollisionShape*>(&hullTable),
                                    static_cast<btCollisionShape*>(&top)}) {
        furniture.setCollisionShape(shape);
        for (btCollisionShape* probeShape : {static_cast<btCollisionShape*>(&ball), static_cast<btCollisionShape*>(&zone)}) {
            btCollisionObject probe;
            probe.setCollisionShape(probeShape);
            for (int n = 0; n < 300; ++n) {
                probe.setWorldTransform(btTransform(btQuaternion(btVector3(1, 0, 1).normalized(), around(rng)),
                                                    furniture.getWorldTransform()(btVector3(around(rng), around(rng), around(rng)))));
                std::vector<int> quick, slow;
                eng::detail::OverlappingChildren(bullet.world(), probe, furniture, quick);
                eng::detail::OverlapCollector cb;
                cb.other = &furniture;
                cb.indices = &slow;
                bullet.world().contactPairTest(&probe, &furniture, cb);
                std::sort(quick.begin(), quick.end());
                std::sort(slow.begin(), slow.end());
                ASSERT_EQ(quick, slow) << "case " << n << " of shape " << shape->getShapeType();
                nonEmpty += !slow.empty();
            }
        }
    }
    EXPECT_GT(nonEmpty, 200);
}

}  // namespace
