// Cost of the frame loop itself: per-frame and per-step calls into many components, and
// resuming many routines.
#include <benchmark/benchmark.h>

#include "engine/core/Runtime.h"

using namespace eng;

namespace {
class Busy : public Component {
public:
    float acc = 0;
    void Update() override { acc += Time::DeltaTime(); }
    void FixedUpdate() override { acc -= Time::DeltaTime(); }
};

Routine Loop(int* n) {
    for (;;) {
        ++*n;
        co_await NextFrame{};
    }
}
}  // namespace

// 1,000 components with Update and FixedUpdate; 0.02 s frames make one fixed step each.
static void BM_FrameWith1000Components(benchmark::State& state) {
    Runtime rt(std::make_unique<SyntheticClock>(0.02));
    for (int i = 0; i < 1000; ++i) GameObject::Create("c")->AddComponent<Busy>();
    rt.Frame();
    for (auto _ : state) rt.Frame();
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameWith1000Components)->Unit(benchmark::kMicrosecond);

namespace {
// What a level scene holds: a few components with per-frame work among many without (colliders,
// renderers, UI pieces), a good share of them on inactive objects (closed screens, pooled items).
class Inert : public Component {};
class Sensor : public Component {
public:
    float acc = 0;
    void FixedUpdate() override { acc += Time::FixedDeltaTime(); }
};
}  // namespace

// 1,000 components: 40 with Update and FixedUpdate, 40 with FixedUpdate only, the rest with
// neither; a third of the objects inactive. 1/60 s frames (a fixed step most frames).
static void BM_FrameOfALevelScene(benchmark::State& state) {
    Runtime rt(std::make_unique<SyntheticClock>(1.0 / 60.0));
    GameObject* closed = GameObject::Create("closed screen");
    closed->SetActive(false);
    for (int i = 0; i < 1000; ++i) {
        GameObject* g = GameObject::Create("c");
        if (i % 3 == 0) g->transform()->SetParent(closed->transform());
        if (i % 25 == 0)
            g->AddComponent<Busy>();
        else if (i % 25 == 1)
            g->AddComponent<Sensor>();
        else
            g->AddComponent<Inert>();
    }
    rt.Frames(2);
    for (auto _ : state) rt.Frame();
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameOfALevelScene)->Unit(benchmark::kMicrosecond);

static void BM_Resume1000Routines(benchmark::State& state) {
    Runtime rt(std::make_unique<SyntheticClock>(1.0 / 60.0));
    auto* host = GameObject::Create("host")->AddComponent<Busy>();
    int n = 0;
    for (int i = 0; i < 1000; ++i) host->StartCoroutine(Loop(&n));
    rt.Frame();
    for (auto _ : state) rt.Frame();
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Resume1000Routines)->Unit(benchmark::kMicrosecond);

// World positions read along a ragdoll-like chain (a root and eight links below it), the root
// moved every other read: most reads find the chain unchanged.
static void BM_WorldPositionOfAChainLink(benchmark::State& state) {
    Runtime rt;
    Transform* root = GameObject::Create("root")->transform();
    Transform* t = root;
    for (int i = 0; i < 8; ++i) {
        Transform* link = GameObject::Create("link")->transform();
        link->SetParent(t, false);
        link->SetLocalPosition({0, 0.3f, 0.1f});
        link->SetLocalRotation(Quaternion::Euler({10, 5, 0}));
        t = link;
    }
    float x = 0;
    bool move = false;
    for (auto _ : state) {
        if ((move = !move)) root->SetLocalPosition({x += 0.01f, 0, 0});
        benchmark::DoNotOptimize(t->position());
    }
}
BENCHMARK(BM_WorldPositionOfAChainLink);

BENCHMARK_MAIN();
