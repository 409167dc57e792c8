// One overlap decision of the trigger scan and OverlapSphere: Bullet's closest-point query
// against the closed form that stands in for it, on the pairs the game meets most (a box zone
// against a box, a capsule or a sphere half inside it; a walk-grid probe sphere against a wall).
// Arg: 0 box zone / box, 1 box zone / capsule, 2 box zone / sphere, 3 probe sphere / wall box.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <btBulletCollisionCommon.h>

#include "engine/physics/internal/Collectors.h"

namespace {

struct Scene {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
    std::unique_ptr<btCollisionShape> probeShape, otherShape;
    btCollisionObject probe, other;

    explicit Scene(int kind) {
        const btQuaternion tilt(btVector3(1, 0.3f, 0.2f).normalized(), 0.5f);
        if (kind == 3) {
            probeShape = std::make_unique<btSphereShape>(0.3f);
            auto wall = std::make_unique<btBoxShape>(btVector3(2.0f, 1.5f, 0.1f));
            wall->setMargin(0.02f);
            otherShape = std::move(wall);
            probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0.5f, 0.4f, 0.3f)));
            other.setWorldTransform(btTransform::getIdentity());
        } else {
            auto zone = std::make_unique<btBoxShape>(btVector3(2.0f, 1.0f, 1.5f));
            zone->setMargin(0.04f);
            probeShape = std::move(zone);
            probe.setWorldTransform(btTransform::getIdentity());
            if (kind == 0) {
                auto box = std::make_unique<btBoxShape>(btVector3(0.4f, 0.3f, 0.3f));
                box->setMargin(0.04f);
                otherShape = std::move(box);
            } else if (kind == 1) {
                otherShape = std::make_unique<btCapsuleShape>(0.15f, 0.5f);
            } else {
                otherShape = std::make_unique<btSphereShape>(0.2f);
            }
            other.setWorldTransform(btTransform(tilt, btVector3(1.9f, 0.2f, 0.4f)));
        }
        probe.setCollisionShape(probeShape.get());
        other.setCollisionShape(otherShape.get());
    }
};

void BulletQuery(benchmark::State& state) {
    Scene s(static_cast<int>(state.range(0)));
    std::vector<int> indices;
    for (auto _ : state) {
        indices.clear();
        eng::detail::OverlapCollector cb;
        cb.other = &s.other;
        cb.indices = &indices;
        s.world.contactPairTest(&s.probe, &s.other, cb);
        benchmark::DoNotOptimize(indices.data());
    }
    state.counters["overlaps"] = static_cast<double>(indices.size());
}

void ClosedForm(benchmark::State& state) {
    Scene s(static_cast<int>(state.range(0)));
    std::vector<int> indices;
    for (auto _ : state) {
        indices.clear();
        eng::detail::OverlappingChildren(s.world, s.probe, s.other, indices);
        benchmark::DoNotOptimize(indices.data());
    }
    state.counters["overlaps"] = static_cast<double>(indices.size());
}

}  // namespace

BENCHMARK(BulletQuery)->DenseRange(0, 3);
BENCHMARK(ClosedForm)->DenseRange(0, 3);
