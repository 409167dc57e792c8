// Frame time of a game-sized scene: 300 mesh renderers lit by a shadow-casting sun and 500
// live particles, drawn at 720 x 1280 in a window on a private Xvfb display (Mesa llvmpipe).
// Each iteration is one whole frame (game update, shadow map, scene, particles, swap) followed by
// glFinish, so the GPU's share is inside the figure. Reports the median and 95th percentile.
// A still scene lets the renderer keep every shadow caster in its cached map; the moving rows
// slide and turn some of the objects and drift the camera every frame, as play does.
//
// For the two-core figure: LP_NUM_THREADS=2 taskset -c 0,1 build/<dir>/bench/render/tumble_render_bench
#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <sys/resource.h>
#include <cstdio>
#include <memory>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticlePresets.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Window.h"
#include "tests/engine/render/XvfbServer.h"

using namespace eng;

namespace {

// A house-like spread of furniture-sized objects filling a portrait view from above.
std::vector<Transform*> BuildScene(int renderers, int particles, bool shadows = true) {
    std::vector<Transform*> objects;
    RandomStream random(12345);
    if (renderers < 0) return objects;  // nothing at all: the cost of clearing and showing a frame
    GameObject* camera = GameObject::Create("Main Camera");
    camera->SetTag("MainCamera");
    camera->transform()->SetPosition({0, 16, -11});
    camera->transform()->LookAt({0, 0, 3});
    camera->AddComponent<Camera>()->fieldOfView = 55.0f;
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({50, -30, 0});
    sun->AddComponent<Light>()->shadows = shadows ? LightShadows::Soft : LightShadows::None;
    GameObject::Create("Look")->AddComponent<RenderSettings>();

    GameObject* floor = CreatePrimitive(PrimitiveType::Plane, "Floor");
    floor->transform()->SetLocalScale({2.4f, 1, 3.2f});
    floor->transform()->SetPosition({0, 0, 3});
    const PrimitiveType kinds[] = {PrimitiveType::Cube, PrimitiveType::Cube, PrimitiveType::Cylinder,
                                   PrimitiveType::Sphere, PrimitiveType::Capsule, PrimitiveType::Cone};
    const Color colours[] = {{0.95f, 0.45f, 0.35f}, {0.35f, 0.7f, 0.95f}, {0.95f, 0.8f, 0.3f},
                             {0.5f, 0.85f, 0.45f}, {0.8f, 0.55f, 0.95f}, {0.9f, 0.9f, 0.85f}};
    std::vector<std::shared_ptr<Material>> materials;
    for (Color c : colours) materials.push_back(std::make_shared<Material>(c));
    for (int i = 1; i < renderers; ++i) {
        GameObject* g = CreatePrimitive(kinds[random.Range(0, 6)]);
        float s = random.Range(0.4f, 1.2f);
        g->transform()->SetLocalScale({s, random.Range(0.4f, 1.4f), s});
        g->transform()->SetPosition({random.Range(-10.0f, 10.0f), 0.6f, random.Range(-5.0f, 17.0f)});
        g->transform()->SetEulerAngles({0, random.Range(0.0f, 360.0f), 0});
        g->GetComponent<MeshRenderer>()->SetMaterial(materials[static_cast<size_t>(random.Range(0, 6))]);
        objects.push_back(g->transform());
    }
    // The busiest effect of the game, the win confetti, kept at its particle count: emitted as
    // fast as particles expire, resting on the floor instead of falling out of view.
    GameObject* fx = CreateParticleEffect(ParticlePreset::Confetti);
    fx->transform()->SetPosition({0, 0.5f, 3});
    auto* ps = fx->GetComponent<ParticleSystem>();
    ps->main.maxParticles = particles;
    ps->main.looping = true;
    ps->main.startLifetime = 3.0f;
    ps->emission.rateOverTime = static_cast<float>(particles);
    ps->emission.bursts.clear();
    ps->shape.radius = 4.0f;
    ps->collision.enabled = true;
    ps->collision.planeOffset = -0.5f;
    ps->Play();
    objects.insert(objects.begin(), camera->transform());
    return objects;
}

// Frame `n` of the motion, as in play: the first `moving` objects walk together as a group a
// couple of metres across (a mover and what it carries), each turning and bobbing on its own,
// round the middle of the room, and the camera sways by a metre, as a follow camera does.
void Animate(const std::vector<Transform*>& objects, int moving, int n) {
    if (moving <= 0 || objects.empty()) return;
    const float t = static_cast<float>(n) / 60.0f;
    objects[0]->SetPosition({std::sin(t * 0.7f), 16.0f, -11.0f + 0.5f * std::sin(t * 0.4f)});
    objects[0]->LookAt({std::sin(t * 0.7f), 0, 3});
    const Vector3 walker(4.0f * std::sin(t * 0.5f), 0.0f, 3.0f + 4.0f * std::cos(t * 0.5f));
    for (int i = 1; i <= moving && i < static_cast<int>(objects.size()); ++i) {
        const float phase = static_cast<float>(i) * 0.9f;
        const Vector3 place(std::sin(phase * 2.3f), 0.6f + 0.2f * std::sin(t * 6.0f + phase), std::cos(phase * 1.7f));
        objects[static_cast<size_t>(i)]->SetPosition(walker + place);
        objects[static_cast<size_t>(i)]->SetEulerAngles({10.0f * std::sin(t * 5.0f + phase), 90.0f * t + phase * 40.0f, 0});
    }
}

struct WindowedScene {
    eng::testing::XvfbServer xvfb;
    std::unique_ptr<Runtime> runtime;
    std::unique_ptr<Window> window;
    std::unique_ptr<RenderSystem> renderer;

    bool Open(int msaa, std::string* error) {
        if (!xvfb.Start(1024, 1400, error)) return false;
        runtime = std::make_unique<Runtime>();
        WindowSettings ws;
        ws.width = 720;
        ws.height = 1280;
        ws.vsync = false;
        ws.maxFps = 0;
        ws.msaaSamples = msaa;
        window = Window::Open(ws, error);
        if (!window) return false;
        renderer = std::make_unique<RenderSystem>(window.get());
        runtime->AddSystem(window.get());
        runtime->AddSystem(renderer.get());
        return true;
    }
    ~WindowedScene() {
        if (runtime) {
            runtime->RemoveSystem(renderer.get());
            runtime->RemoveSystem(window.get());
            runtime->ActiveScene().Clear();
        }
        renderer.reset();
        window.reset();
    }
};

// CPU seconds used by every thread of this process (the rasteriser's workers included).
double ProcessCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
}

void ReportPercentiles(benchmark::State& state, std::vector<double>& ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["p95_ms"] = ms[std::min(ms.size() - 1, ms.size() * 95 / 100)];
}

}  // namespace

// Arguments: live particles, sun shadows on (1) or off (0), mesh renderers (the floor is one; -1:
// not even a camera), objects moving every frame (and the camera with them when above 0), the 3D
// scene's resolution in percent of the window's (0: the renderer's own choice; on a software
// rasteriser a 720 x 1280 window gets 50). Anti-aliasing is asked for as the game does; the
// window leaves it out on software rasterisers. The first rows are the game-sized scene, still and
// in play; the others split its cost.
static void BM_FrameWithShadowsAndParticles(benchmark::State& state) {
    WindowedScene scene;
    std::string error;
    if (!scene.Open(4, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    if (state.range(4) > 0) {
        RenderQuality q = RenderSystem::QualityFor(scene.window->glRenderer());
        q.renderScale = static_cast<float>(state.range(4)) / 100.0f;
        q.maxScenePixels = 0;
        scene.renderer->SetQuality(q);
    }
    const std::vector<Transform*> objects = BuildScene(state.range(2), static_cast<int>(state.range(0)), state.range(1) != 0);
    const int moving = static_cast<int>(state.range(3));

    int n = 0;
    for (; n < 90; ++n) {  // uploads done, particles at their steady count
        Animate(objects, moving, n);
        scene.runtime->Frame();
    }
    std::vector<double> ms;
    int drawnCasters = 0;
    const double cpu0 = ProcessCpuSeconds();
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        Animate(objects, moving, n++);
        scene.runtime->Frame();
        glFinish();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        drawnCasters += scene.renderer->lastFrameStats().shadowCastersDrawn;
    }
    state.counters["all_threads_cpu_ms"] = (ProcessCpuSeconds() - cpu0) * 1000.0 / static_cast<double>(ms.size());
    ReportPercentiles(state, ms);
    const RenderStats& s = scene.renderer->lastFrameStats();
    state.counters["particles"] = s.particles;
    state.counters["draws"] = s.drawCalls;
    state.counters["triangles"] = s.triangles;
    state.counters["casters_drawn"] = static_cast<double>(drawnCasters) / static_cast<double>(ms.size());
    state.counters["scale_pct"] = std::round(100.0 * RenderSystem::SceneScaleFor(scene.renderer->quality(), 720, 1280));
    state.counters["msaa"] = scene.window->msaaSamples();
    state.SetLabel(scene.window->glRenderer());
}
BENCHMARK(BM_FrameWithShadowsAndParticles)
    ->Args({500, 1, 300, 0, 0})    // as the game opens its window, everything at rest
    ->Args({500, 1, 300, 24, 0})   // in play: 24 objects and the camera moving
    ->Args({500, 1, 300, 0, 100})  // at rest, at the window's full resolution
    ->Args({500, 1, 300, 24, 100})
    ->Args({0, 1, 300, 0, 0})
    ->Args({500, 0, 300, 0, 0})
    ->Args({0, 0, 0, 0, 100})      // floor and sky only
    ->Args({0, 0, -1, 0, 100})     // clear and present only
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);

// The same scene headless: what the render components cost a frame when nothing is drawn.
static void BM_HeadlessFrameOfTheSameScene(benchmark::State& state) {
    Runtime runtime;
    RenderSystem headless(nullptr);
    runtime.AddSystem(&headless);
    BuildScene(300, 500);
    runtime.Frames(90);
    for (auto _ : state) runtime.Frame();
    runtime.RemoveSystem(&headless);
}
BENCHMARK(BM_HeadlessFrameOfTheSameScene)->Unit(benchmark::kMicrosecond);

// CPU simulation of one system at its particle count.
static void BM_ParticleStep(benchmark::State& state) {
    Runtime runtime;
    const int count = static_cast<int>(state.range(0));
    GameObject* fx = CreateParticleEffect(ParticlePreset::Confetti);
    auto* ps = fx->GetComponent<ParticleSystem>();
    ps->main.maxParticles = count;
    ps->main.looping = true;
    ps->main.startLifetime = 1e9f;  // none dies however long the benchmark runs
    ps->Emit(count);
    for (auto _ : state) ps->Step(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ParticleStep)->Arg(500)->Arg(5000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
