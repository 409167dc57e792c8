// The cost of animating figures, per model per frame: the state machine, the sampling of
// every track, the blending and the write to the transforms. The figures are 15-node
// humanoids like the game's characters, with a rotation track on every node and a position
// track on the hips: a locomotion blend of two clips, alone and during a cross-fade into a
// third clip. The target is 100 models in under 1 ms on one core.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"

namespace {

using namespace eng;

// Parents must come before their children, because Models finds each parent by path while it
// builds the figure. The same paths name the clip tracks.
const char* const kNodes[] = {"Root",
                              "Root/Body",
                              "Root/Body/Head",
                              "Root/Body/UpperRightArm",
                              "Root/Body/UpperRightArm/LowerRightArm",
                              "Root/Body/UpperRightArm/LowerRightArm/RightHand",
                              "Root/Body/UpperLeftArm",
                              "Root/Body/UpperLeftArm/LowerLeftArm",
                              "Root/Body/UpperLeftArm/LowerLeftArm/LeftHand",
                              "Root/UpperRightLeg",
                              "Root/UpperRightLeg/LowerRightLeg",
                              "Root/UpperRightLeg/LowerRightLeg/RightFoot",
                              "Root/UpperLeftLeg",
                              "Root/UpperLeftLeg/LowerLeftLeg",
                              "Root/UpperLeftLeg/LowerLeftLeg/LeftFoot"};

/// A looping clip of 17 keys per track swinging every node by `amplitude` degrees.
std::shared_ptr<AnimationClip> Cycle(float length, float amplitude) {
    auto c = std::make_shared<AnimationClip>();
    c->length = length;
    c->additive = true;
    for (size_t n = 0; n < std::size(kNodes); ++n) {
        ClipTrack t;
        t.node = kNodes[n];
        for (int k = 0; k <= 16; ++k) {
            // Keys 0 to 16 span one full turn, so the last key equals the first and the loop
            // closes without a jump. The node index shifts the phase by one radian per node, so
            // the nodes do not move in step. For a 1 s clip of amplitude 20, key 4 of node 0 lies
            // at 0.25 s with 20 degrees.
            const float phase = 6.2831853f * static_cast<float>(k) / 16.0f + static_cast<float>(n);
            t.keys.push_back({length * static_cast<float>(k) / 16.0f, {amplitude * std::sin(phase), 0, 0}});
        }
        c->tracks.push_back(t);
    }
    // A second track on "Root" beside its rotation, which makes 16 tracks per clip. It goes
    // through two turns per cycle and first peaks at key 2 with a height of 0.03.
    ClipTrack bob;
    bob.node = "Root";
    bob.channel = ClipChannel::Position;
    for (int k = 0; k <= 16; ++k)
        bob.keys.push_back(
            {length * static_cast<float>(k) / 16.0f, {0, 0.03f * std::sin(12.566f * k / 16.0f), 0}});
    c->tracks.push_back(bob);
    return c;
}

std::shared_ptr<AnimatorController> Machine() {
    auto c = std::make_shared<AnimatorController>();
    c->parameters.push_back({"Speed", AnimatorParameterType::Float, 0.5f, false});
    c->parameters.push_back({"Wave", AnimatorParameterType::Trigger, 0.0f, false});
    AnimatorLayerDef l;
    l.name = "Base";
    AnimatorStateDef move;
    move.name = "Move";
    move.blendParameter = "Speed";
    // The clips sit at 0 and 1 on the Speed axis, so a value in between needs both sampled. Their
    // lengths differ, 1.0 and 0.6 s.
    move.blend = {{Cycle(1.0f, 20.0f), 0.0f}, {Cycle(0.6f, 45.0f), 1.0f}};
    AnimatorTransition toWave;
    toWave.to = "Wave";
    toWave.duration = 1e6f;  // a cross-fade that lasts for the whole run
    toWave.conditions.push_back({"Wave", AnimatorConditionMode::If, 0.0f});
    move.transitions.push_back(toWave);
    AnimatorStateDef wave;
    wave.name = "Wave";
    wave.clip = Cycle(2.0f, 30.0f);
    l.states = {move, wave};
    c->layers.push_back(l);
    return c;
}

// The runtime is a member, so it exists before the constructor body creates the objects. The
// animator pointers are not owned here.
struct Models {
    Runtime runtime;
    std::vector<Animator*> animators;
    explicit Models(int count, bool fading) {
        Log::SetConsoleLevel(LogLevel::Error);
        auto controller = Machine();
        for (int i = 0; i < count; ++i) {
            GameObject* top = GameObject::Create("Figure");
            // The figure stays inactive until its nodes and controller are in place, so the
            // Animator does not become active half set up.
            top->SetActive(false);
            for (const char* path : kNodes) {
                std::string p(path);
                // For "Root/Body/Head" the parent is found at "Root/Body" and the node is named
                // "Head". "Root" has no slash, so it goes directly under the top object.
                const size_t slash = p.rfind('/');
                Transform* parent = slash == std::string::npos ? top->transform()
                                                               : top->transform()->Find(p.substr(0, slash));
                GameObject* node = GameObject::Create(p.substr(slash == std::string::npos ? 0 : slash + 1));
                node->transform()->SetParent(parent, false);
                node->transform()->SetLocalPosition({0, 0.3f, 0});
            }
            auto* a = top->AddComponent<Animator>();
            a->controller = controller;
            top->SetActive(true);
            // Set before the first Evaluate, so that the fade is already requested when the timed
            // loop starts.
            if (fading) a->SetTrigger("Wave");
            a->Evaluate(0.0f);
            animators.push_back(a);
        }
    }
};

void BM_AnimatePerModel(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Models m(count, state.range(1) != 0);
    float speed = 0.0f;
    for (auto _ : state) {
        // Speed climbs in steps of 0.01 to just past 1 and drops back to 0, so the blend weights
        // keep changing between frames.
        speed = speed > 1.0f ? 0.0f : speed + 0.01f;
        for (Animator* a : m.animators) {
            a->SetFloat("Speed", speed);
            a->Evaluate(1.0f / 60.0f);
        }
    }
    // The inverted rate is time divided by models animated: 1,000 iterations of 100 models in 0.5
    // s give 5e-6 s, or 5 us per model.
    state.counters["us_per_model"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * count,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert, benchmark::Counter::kIs1000);
}
// Gives four runs, 1 and 100 models each without and with the fade. The reported time covers one
// frame of all the models, so the 100-model rows compare directly with the 1 ms target.
BENCHMARK(BM_AnimatePerModel)
    ->ArgsProduct({{1, 100}, {0, 1}})
    ->ArgNames({"models", "fading"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
