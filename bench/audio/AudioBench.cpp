// Cost of the audio layer per frame: the spatial mix of one source, and a whole frame with
// many sources playing on the null backend (what headless runs and the bot pay).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SpatialMix.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace {

void BM_SpatialMix(benchmark::State& state) {
    eng::SpatialSettings s;
    s.spatialBlend = 1.0f;
    eng::ListenerPose ear{{0, 1, -10}, {1, 0, 0}};
    float x = 0.0f;
    for (auto _ : state) {
        x += 0.01f;
        benchmark::DoNotOptimize(eng::ComputeSpatialMix(s, {std::sin(x) * 10.0f, 0.0f, 3.0f}, &ear));
    }
}
BENCHMARK(BM_SpatialMix);

void BM_FrameWithPlayingSources(benchmark::State& state) {
    eng::Runtime rt;
    eng::AudioSystem audio(eng::AudioBackendKind::Null);
    rt.AddSystem(&audio);
    auto* cam = eng::GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<eng::AudioListener>();
    auto clip = eng::AudioClip::FromSamples(std::vector<int16_t>(44100, 0), 1, 44100);
    for (int i = 0; i < state.range(0); ++i) {
        auto* go = eng::GameObject::Create("Speaker");
        go->transform()->SetPosition({static_cast<float>(i), 0.0f, 0.0f});
        auto* s = go->AddComponent<eng::AudioSource>();
        s->loop = true;
        s->spatialBlend = 1.0f;
        s->clip = clip;
        s->Play();
    }
    for (auto _ : state) rt.Frame();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FrameWithPlayingSources)->Arg(1)->Arg(32)->Arg(256);

}  // namespace

BENCHMARK_MAIN();
