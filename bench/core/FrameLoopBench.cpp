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

BENCHMARK_MAIN();
