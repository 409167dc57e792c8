// The mover's cost per physics step: the control law alone (FixedUpdate without the physics
// step), and a whole step of the frame loop (control law, physics, contact callbacks) with the
// mover on flat ground, standing and walking.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "RagdollTestWorld.h"
#include "engine/core/Log.h"
#include "engine/data/Resources.h"
#include "game/ragdoll/APRController.h"

using ragdoll_test::RagdollTestWorld;

namespace {

/// A world with `movers` movers spaced 3 m apart, settled for 0.5 s, optionally walking.
std::unique_ptr<RagdollTestWorld> MakeWorld(int movers, bool walking, std::vector<game::APRController*>& out) {
    eng::Log::SetConsoleLevel(eng::LogLevel::Error);
    auto w = std::make_unique<RagdollTestWorld>();
    for (int i = 0; i < movers; ++i) out.push_back(w->SpawnMover("mover_classic", eng::Vector3(3.0f * i, 0, 0)));
    w->Steps(25);
    if (walking) {
        w->Stick(0, 1);
        w->Steps(25);
    }
    return w;
}

void BM_ControlLawPerMover(benchmark::State& state) {
    std::vector<game::APRController*> movers;
    auto w = MakeWorld(static_cast<int>(state.range(0)), state.range(1) != 0, movers);
    for (auto _ : state)
        for (game::APRController* m : movers) m->FixedUpdate();
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(movers.size()));
    state.counters["us_per_mover"] = benchmark::Counter(
        static_cast<double>(state.iterations() * movers.size()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
        benchmark::Counter::kIs1000);
}
BENCHMARK(BM_ControlLawPerMover)->ArgsProduct({{1, 4}, {0, 1}})->ArgNames({"movers", "walking"})
    ->Unit(benchmark::kMicrosecond);

void BM_PhysicsStepWithMover(benchmark::State& state) {
    std::vector<game::APRController*> movers;
    auto w = MakeWorld(1, state.range(0) != 0, movers);
    int steps = 0;
    for (auto _ : state) {
        w->Steps(1);  // one frame of 0.02 s: FixedUpdate, the physics step, callbacks, Update
        if (++steps == 400) {  // keep a walking mover on the 200 m floor
            state.PauseTiming();
            movers[0]->PartTransform(game::PartIndex::Root)->SetPosition(eng::Vector3(0, 1, 0));
            w->Steps(10);
            steps = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_PhysicsStepWithMover)->Arg(0)->Arg(1)->ArgName("walking")->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
