// Our physics layer against raw Bullet stepping the identical world: a 13-part figure on
// drives, a house of static boxes and N props (resting asleep, or kept awake). Both sides use
// the same shapes, masses, solver settings and the same joint constraint class; the difference
// is what the layer adds (Transform sync and write-back, contact and trigger bookkeeping,
// callbacks). Ratio = ours / raw for the same arguments.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/internal/JointConstraint.h"
#include "engine/physics/internal/JointSolver.h"

namespace {

using eng::Vector3;
// Both worlds advance by this length, and the raw side also derives its damping from it, so a
// change here alters the two alike.
constexpr float kStep = 0.02f;

enum class Kind { Box, Capsule, Sphere };

struct Part {
    Kind kind;
    Vector3 size;  // box: edges; capsule: (radius, height, -); sphere: (radius, -, -)
    float mass;
    Vector3 pos;
    // A parent must stand earlier in the list than its child, because both scenes look it up among
    // the parts built so far.
    int parent;     // -1: the world
    // Each scene subtracts a body's position to make this local. That is enough only because the
    // parts start unrotated.
    Vector3 anchor;  // world
    float spring;
};

// Hips, torso, head, arms (upper, lower; right then left), legs (upper, lower; right then
// left), feet: the mover's thirteen parts in their order.
std::vector<Part> Figure() {
    return {
        {Kind::Box, {0.34f, 0.2f, 0.24f}, 10, {0, 1.0f, 0}, -1, {0, 1.0f, 0}, 5000},
        {Kind::Box, {0.4f, 0.36f, 0.24f}, 12, {0, 1.3f, 0}, 0, {0, 1.1f, 0}, 1500},
        {Kind::Sphere, {0.12f, 0, 0}, 4, {0, 1.62f, 0}, 1, {0, 1.5f, 0}, 500},
        {Kind::Capsule, {0.06f, 0.3f, 0}, 2, {0.27f, 1.33f, 0}, 1, {0.22f, 1.45f, 0}, 500},
        {Kind::Capsule, {0.05f, 0.28f, 0}, 1.5f, {0.27f, 1.05f, 0}, 3, {0.27f, 1.18f, 0}, 500},
        {Kind::Capsule, {0.06f, 0.3f, 0}, 2, {-0.27f, 1.33f, 0}, 1, {-0.22f, 1.45f, 0}, 500},
        {Kind::Capsule, {0.05f, 0.28f, 0}, 1.5f, {-0.27f, 1.05f, 0}, 5, {-0.27f, 1.18f, 0}, 500},
        {Kind::Capsule, {0.08f, 0.42f, 0}, 6, {0.1f, 0.72f, 0}, 0, {0.1f, 0.92f, 0}, 500},
        {Kind::Capsule, {0.07f, 0.42f, 0}, 4, {0.1f, 0.3f, 0}, 7, {0.1f, 0.51f, 0}, 500},
        {Kind::Capsule, {0.08f, 0.42f, 0}, 6, {-0.1f, 0.72f, 0}, 0, {-0.1f, 0.92f, 0}, 500},
        {Kind::Capsule, {0.07f, 0.42f, 0}, 4, {-0.1f, 0.3f, 0}, 9, {-0.1f, 0.51f, 0}, 500},
        {Kind::Box, {0.12f, 0.08f, 0.24f}, 1, {0.1f, 0.04f, 0.04f}, 8, {0.1f, 0.09f, 0}, 500},
        {Kind::Box, {0.12f, 0.08f, 0.24f}, 1, {-0.1f, 0.04f, 0.04f}, 10, {-0.1f, 0.09f, 0}, 500},
    };
}

struct StaticBox {
    Vector3 pos, size;
};

// A floor and 59 wall pieces on a grid around the figure.
std::vector<StaticBox> House() {
    // The floor is 0.2 thick and centred at -0.1, so its top lies at y = 0, where the walls, the
    // feet and the lowest props begin.
    std::vector<StaticBox> out{{{0, -0.1f, 0}, {60, 0.2f, 60}}};
    // The bound is on the boxes made, not on i, so skipped cells are made up for further on. Four
    // cells are skipped (i = 24, 25, 34 and 35), so i runs to 62 and the last row is at z = 14.
    for (int i = 0; out.size() < 60; ++i) {
        float x = static_cast<float>(i % 10) * 4.0f - 18.0f;
        float z = static_cast<float>(i / 10) * 4.0f - 10.0f;
        if (std::abs(x) < 3 && std::abs(z) < 3) continue;
        // Rows hold ten cells, an even number, so the parity of i is that of the column: whole
        // columns of walls run along x and the next ones along z.
        bool alongX = i % 2 == 0;
        out.push_back({{x, 1.25f, z}, alongX ? Vector3(3, 2.5f, 0.2f) : Vector3(0.2f, 2.5f, 3)});
    }
    return out;
}

// Props on a grid between the walls, resting on the floor.
std::vector<Vector3> Props(int n) {
    std::vector<Vector3> out;
    for (int i = 0; i < n; ++i) {
        // Sixty props fill one layer, and further ones stack above the same cells. With 100 props
        // the second layer holds 40; with 300 there are five full layers.
        int cell = i % 60, layer = i / 60;
        float x = static_cast<float>(cell % 10) * 4.0f - 16.0f;
        float z = static_cast<float>(cell / 10) * 4.0f - 8.0f;
        // This grid is shifted 2 m from the walls' grid in x and z, so only the cell at the origin
        // falls on the figure. It moves to x = 6, between its neighbours at 4 and 8, and does so
        // in each layer, so its stack stays in line.
        if (std::abs(x) < 3 && std::abs(z) < 3) x += 6.0f;
        // Layers are 0.45 apart for props 0.4 high. The lowest starts touching the floor and the
        // others start with gaps of 0.05, which close while the scene settles.
        out.push_back({x, 0.2f + static_cast<float>(layer) * 0.45f, z});
    }
    return out;
}

// The raw side's counterpart of the joint settings in OurScene, which must be changed together
// with it or the ratio compares different figures. Fields not set here keep their defaults.
eng::detail::JointParams ParamsFor(const Part& p) {
    using eng::detail::Dof;
    eng::detail::JointParams j;
    const bool root = p.parent < 0;
    j.linear = root ? std::array<Dof, 3>{Dof::Free, Dof::Free, Dof::Free} : std::array<Dof, 3>{Dof::Locked, Dof::Locked, Dof::Locked};
    j.angular = root ? std::array<Dof, 3>{Dof::Free, Dof::Free, Dof::Free}
                     : std::array<Dof, 3>{Dof::Limited, Dof::Limited, Dof::Limited};
    // Radians here, where OurScene gives the same limits in degrees: 60 degrees is about 1.047 and
    // 40 about 0.698.
    j.lowTwist = -60.0f * SIMD_RADS_PER_DEG;
    j.highTwist = 60.0f * SIMD_RADS_PER_DEG;
    j.swingY = j.swingZ = 40.0f * SIMD_RADS_PER_DEG;
    j.driveX.spring = j.driveYZ.spring = p.spring;
    return j;
}

// ------------------------------------------------------------------ our layer

struct OurScene {
    // Declared before the world, which is built on it, so it is also destroyed after the world.
    std::unique_ptr<eng::Runtime> runtime;
    std::unique_ptr<eng::PhysicsWorld> world;

    OurScene(int props, bool awake) {
        runtime = std::make_unique<eng::Runtime>(std::make_unique<eng::SyntheticClock>(static_cast<double>(kStep)));
        world = std::make_unique<eng::PhysicsWorld>(*runtime);
        for (const StaticBox& s : House()) {
            auto* g = eng::GameObject::Create("wall");
            g->transform()->SetPosition(s.pos);
            g->AddComponent<eng::BoxCollider>()->size = s.size;
        }
        std::vector<eng::Rigidbody*> parts;
        for (const Part& p : Figure()) {
            auto* g = eng::GameObject::Create("part");
            g->SetLayer(9);
            g->transform()->SetPosition(p.pos);
            if (p.kind == Kind::Box) g->AddComponent<eng::BoxCollider>()->size = p.size;
            if (p.kind == Kind::Sphere) g->AddComponent<eng::SphereCollider>()->radius = p.size.x;
            if (p.kind == Kind::Capsule) {
                auto* c = g->AddComponent<eng::CapsuleCollider>();
                c->radius = p.size.x;
                // The full height with both round ends, unlike the length that Bullet's own
                // capsule takes in RawScene.
                c->height = p.size.y;
            }
            auto* rb = g->AddComponent<eng::Rigidbody>();
            rb->mass = p.mass;
            rb->neverSleep = true;
            rb->collisionDetectionMode = eng::CollisionDetectionMode::Discrete;  // as the mover's parts
            auto* j = g->AddComponent<eng::ConfigurableJoint>();
            // The anchor relative to the part: for the right upper arm, (0.22, 1.45) - (0.27,
            // 1.33) gives (-0.05, 0.12).
            j->anchor = p.anchor - p.pos;
            // The hips have no parent, so their connected body is left unset, as RawScene passes a
            // null body for them.
            if (p.parent >= 0) j->connectedBody = parts[static_cast<size_t>(p.parent)];
            const eng::ConfigurableJointMotion lin =
                p.parent < 0 ? eng::ConfigurableJointMotion::Free : eng::ConfigurableJointMotion::Locked;
            const eng::ConfigurableJointMotion ang =
                p.parent < 0 ? eng::ConfigurableJointMotion::Free : eng::ConfigurableJointMotion::Limited;
            j->xMotion = j->yMotion = j->zMotion = lin;
            j->angularXMotion = j->angularYMotion = j->angularZMotion = ang;
            j->lowAngularXLimit.limit = -60;
            j->highAngularXLimit.limit = 60;
            j->angularYLimit.limit = j->angularZLimit.limit = 40;
            j->angularXDrive.positionSpring = j->angularYZDrive.positionSpring = p.spring;
            parts.push_back(rb);
        }
        for (Vector3 pos : Props(props)) {
            auto* g = eng::GameObject::Create("prop");
            g->transform()->SetPosition(pos);
            g->AddComponent<eng::BoxCollider>()->size = {0.4f, 0.4f, 0.4f};
            auto* rb = g->AddComponent<eng::Rigidbody>();
            rb->mass = 5;
            rb->neverSleep = awake;
        }
    }
    // Steps the physics world directly instead of running a frame of the runtime, so the frame
    // loop is not part of the figure.
    void Step() { world->FixedStep(kStep); }
};

// ------------------------------------------------------------------ raw Bullet

struct RawScene {
    // The world takes the addresses of the configuration's dispatcher, the broadphase and the
    // solver, so all of these must be declared, and thus constructed, before it.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    eng::detail::JointSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    // Bullet's world works with plain pointers and does not own what is added to it, so these
    // lists do. Holding each item through a pointer keeps its address fixed while the lists grow.
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<eng::detail::JointConstraint>> joints;

    static btVector3 V(Vector3 v) { return {v.x, v.y, v.z}; }

    // Takes full edge lengths, as the colliders of our layer do, and halves them for Bullet.
    btBoxShape* BoxShape(Vector3 size) {
        btVector3 half = V(size) * 0.5f;
        auto s = std::make_unique<btBoxShape>(half);
        // The margin is at most 0.04 and at most a fifth of the smallest half edge, so it stays
        // small on thin boxes: a wall 0.2 thick gets 0.02, a foot 0.08 high gets 0.008, and a prop
        // of 0.4 gets the full 0.04.
        s->setMargin(std::min(0.04f, 0.2f * std::min({half.x(), half.y(), half.z()})));
        auto* raw = s.get();
        shapes.push_back(std::move(s));
        return raw;
    }

    // Adds a dynamic body and returns a pointer that this scene still owns. A minHalf of 0 turns
    // Bullet's continuous collision off; the props pass 0.2, half their edge, and so get a swept
    // sphere of radius 0.18.
    btRigidBody* Body(btCollisionShape* shape, float mass, Vector3 pos, float minHalf, bool neverSleep) {
        btVector3 inertia;
        shape->calculateLocalInertia(mass, inertia);
        // Without a motion state Bullet takes the start transform from this record and has nothing
        // to write poses back to.
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform.setOrigin(V(pos));
        info.m_friction = 0.6f;
        auto b = std::make_unique<btRigidBody>(info);
        // Bullet multiplies the velocity by (1 - d)^dt each step, while the factor wanted per step
        // is 1 / (1 + 0.05 dt). Solving for d with dt = 0.02: 1 / 1.001 to the power 50 is about
        // 0.9513, so d is about 0.0487.
        float angular = 1.0f - std::pow(1.0f / (1.0f + 0.05f * kStep), 1.0f / kStep);
        b->setDamping(0, angular);
        b->setSleepingThresholds(0.1f, 0.1f);
        b->setCcdMotionThreshold(minHalf);
        b->setCcdSweptSphereRadius(minHalf * 0.9f);
        world.addRigidBody(b.get());
        if (neverSleep) b->forceActivationState(DISABLE_DEACTIVATION);
        bodies.push_back(std::move(b));
        return bodies.back().get();
    }

    RawScene(int props, bool awake) {
        world.setGravity(btVector3(0, -9.81f, 0));
        // Iterations and warm starting are read from the layer's default settings, so a changed
        // default reaches this side without an edit here.
        const eng::PhysicsSettings settings;
        world.getSolverInfo().m_numIterations = settings.solverIterations;
        solver.warmStart = settings.jointWarmStart;
        // Bullet then refreshes the bounds of active objects only. The house escapes that work on
        // each step because its boxes are marked as sleeping below.
        world.setForceUpdateAllAabbs(false);
        for (const StaticBox& s : House()) {
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(BoxShape(s.size));
            btTransform t;
            t.setIdentity();
            t.setOrigin(V(s.pos));
            // Must come before the box is added: its bounds are computed on adding, and a sleeping
            // object's are not refreshed by later steps.
            o->setWorldTransform(t);
            o->setFriction(0.6f);
            // The mask leaves out the static group, so no pairs are formed between the 60 boxes of
            // the house.
            world.addCollisionObject(o.get(), btBroadphaseProxy::StaticFilter,
                                     btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
            o->forceActivationState(ISLAND_SLEEPING);
            statics.push_back(std::move(o));
        }
        std::vector<btRigidBody*> parts;
        for (const Part& p : Figure()) {
            btCollisionShape* shape = nullptr;
            if (p.kind == Kind::Box) {
                shape = BoxShape(p.size);
            } else if (p.kind == Kind::Sphere) {
                shapes.push_back(std::make_unique<btSphereShape>(p.size.x));
                shape = shapes.back().get();
            } else {
                // Bullet's capsule height is the distance between the centres of its end spheres,
                // so both radii come off: an upper leg of 0.42 with radius 0.08 gives 0.26.
                shapes.push_back(std::make_unique<btCapsuleShape>(p.size.x, p.size.y - 2 * p.size.x));
                shape = shapes.back().get();
            }
            btRigidBody* b = Body(shape, p.mass, p.pos, 0.0f, true);  // discrete, as ours
            btTransform frameA;
            frameA.setIdentity();
            frameA.setOrigin(V(p.anchor - p.pos));
            btTransform frameB;
            frameB.setIdentity();
            btRigidBody* other = p.parent >= 0 ? parts[static_cast<size_t>(p.parent)] : nullptr;
            // The same world point seen from the other body, or left in world coordinates when
            // there is none. For the torso, anchor y = 1.1 is -0.2 from its own centre and +0.1
            // from the hips.
            frameB.setOrigin(other ? V(p.anchor) - other->getCenterOfMassPosition() : V(p.anchor));
            auto j = std::make_unique<eng::detail::JointConstraint>(*b, other, frameA, frameB);
            j->params = ParamsFor(p);
            // The flag stops the two linked bodies from colliding with each other; parts that
            // share no joint still can.
            world.addConstraint(j.get(), true);
            joints.push_back(std::move(j));
            parts.push_back(b);
        }
        // One shape serves all the props, so their number adds bodies but no shapes.
        btBoxShape* propShape = BoxShape({0.4f, 0.4f, 0.4f});
        for (Vector3 pos : Props(props)) Body(propShape, 5, pos, 0.2f, awake);
    }
    void Step() {
        for (auto& j : joints) j->Prepare(kStep);
        // Zero substeps makes Bullet take one step of exactly the given length, with no time
        // carried over and no interpolation, to match one FixedStep of our layer.
        world.stepSimulation(kStep, 0, kStep);
    }
};

// Scene needs a constructor taking the prop count and the awake flag, and a Step(). Building and
// settling happen before the timed loop.
template <class Scene>
void StepWorld(benchmark::State& state) {
    Scene scene(static_cast<int>(state.range(0)), state.range(1) != 0);
    // 150 steps are 3 s of simulated time, longer than the 2 s of rest that Bullet by default asks
    // for before a body may sleep.
    for (int i = 0; i < 150; ++i) scene.Step();  // settle; resting props fall asleep
    for (auto _ : state) scene.Step();
    state.SetLabel(state.range(1) ? "props awake" : "props asleep");
}

// Both worlds stepped in turn in one loop, so that load on the machine affects both alike.
void Ratio(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    OurScene ours(static_cast<int>(state.range(0)), state.range(1) != 0);
    RawScene raw(static_cast<int>(state.range(0)), state.range(1) != 0);
    for (int i = 0; i < 150; ++i) {
        ours.Step();
        raw.Step();
    }
    double oursSeconds = 0, rawSeconds = 0;
    int64_t steps = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        ours.Step();
        // One reading ends our share and starts the raw one, so no time falls between the two.
        auto t1 = Clock::now();
        raw.Step();
        auto t2 = Clock::now();
        oursSeconds += std::chrono::duration<double>(t1 - t0).count();
        rawSeconds += std::chrono::duration<double>(t2 - t1).count();
        ++steps;
    }
    // Seconds summed over the run become microseconds per step: 0.05 s over 1000 steps is 50. The
    // benchmark's own time column covers both worlds together, so the counters are the figures to
    // read.
    state.counters["ours_us"] = oursSeconds / static_cast<double>(steps) * 1e6;
    state.counters["raw_us"] = rawSeconds / static_cast<double>(steps) * 1e6;
    // A ratio of the two totals, not a mean of ratios per step, so one disturbed step counts only
    // by its length.
    state.counters["ratio"] = oursSeconds / rawSeconds;
    state.SetLabel(state.range(1) ? "props awake" : "props asleep");
}

void Ours(benchmark::State& state) { StepWorld<OurScene>(state); }
void RawBullet(benchmark::State& state) { StepWorld<RawScene>(state); }

// Six rows: each prop count asleep, then each awake. The order within a row is fixed by the
// readers, which take range(0) as the count and range(1) as the flag.
void Args(benchmark::internal::Benchmark* b) {
    for (int awake : {0, 1})
        for (int props : {30, 100, 300}) b->Args({props, awake});
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(Ours)->Apply(Args);
BENCHMARK(RawBullet)->Apply(Args);
BENCHMARK(Ratio)->Apply(Args);

}  // namespace

BENCHMARK_MAIN();
