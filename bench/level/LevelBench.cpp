// Costs of level play: one throw arc (the mirrored line cast and the 11 parabola points), the
// props counter's duplicate check, and one whole frame of each shipped level with the ragdoll
// mover standing in it (every component, the physics step and the mover's control law).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/audio/AudioTypes.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/data/DataTypes.h"
#include "engine/data/SceneManager.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/UiTypes.h"
#include "game/audio/AudioGameTypes.h"
#include "game/camera/CameraTypes.h"
#include "game/level/LevelTypes.h"
#include "game/level/PropsManager.h"
#include "game/props/ObjectThrowing.h"
#include "game/props/PropsTypes.h"
#include "game/util/UtilTypes.h"
#include "game/registry/GameTypes.h"

namespace {

using eng::Vector3;

void BM_CalculateArch(benchmark::State& state) {
    eng::Runtime runtime(std::make_unique<eng::SyntheticClock>(0.02));
    eng::PhysicsWorld physics(runtime);
    eng::GameObject* floor = eng::GameObject::Create("Floor");
    floor->transform()->SetPosition({0, -0.5f, 0});
    floor->AddComponent<eng::BoxCollider>()->size = {100, 1, 100};
    eng::GameObject* p = eng::GameObject::Create("Prop");
    p->transform()->SetPosition({30, 0.5f, 0});
    p->AddComponent<eng::Rigidbody>();
    p->AddComponent<eng::BoxCollider>();
    p->AddComponent<eng::MeshRenderer>();
    auto* prop = p->AddComponent<game::ObjectThrowing>();
    runtime.Frame();
    for (auto _ : state) {
        prop->CalculateArch({0, 1, 0}, {0, 4, 10});
        benchmark::DoNotOptimize(prop->arcPoints.data());
    }
}
BENCHMARK(BM_CalculateArch);

// A prop reported again among `range` counted ones: the counter's scan for duplicates.
void BM_PropReportedAgain(benchmark::State& state) {
    eng::Runtime runtime;
    auto* counter = eng::GameObject::Create("Counter")->AddComponent<game::PropsManager>();
    std::vector<eng::GameObject*> props;
    for (int i = 0; i < state.range(0); ++i) {
        props.push_back(eng::GameObject::Create("Prop"));
        counter->boxScoreAdded(props.back());
    }
    for (auto _ : state) counter->boxScoreAdded(props.back());
    benchmark::DoNotOptimize(counter->numberOfItemsDeposited);
}
BENCHMARK(BM_PropReportedAgain)->Arg(3)->Arg(10)->Arg(50);

// One 0.02 s frame (one physics step) of a shipped level, its truck parked and the mover standing.
void BM_LevelFrame(benchmark::State& state) {
    game::RegisterAllTypes();
    eng::Log::SetConsoleLevel(eng::LogLevel::Error);
    eng::Runtime runtime(std::make_unique<eng::SyntheticClock>(0.02));
    eng::PhysicsWorld physics(runtime);
    eng::SceneManager::Configure(eng::Application::assetsPath());
    const std::string name = "Level " + std::to_string(state.range(0));
    if (!eng::SceneManager::LoadSceneNow(name)) {
        state.SkipWithError("the level does not load");
        return;
    }
    runtime.RunFor(10.0);
    for (auto _ : state) runtime.Frame();
    state.SetLabel(name);
}
BENCHMARK(BM_LevelFrame)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
