// Cost of authored data: building a large scene from its JSON text, and copying a template.
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/data/Reflect.h"
#include "engine/data/SceneLoader.h"

using namespace eng;

namespace {
// Plain values of fixed size: the cheapest fields to read and copy.
class Body : public Component {
public:
    float mass = 1.0f;
    Vector3 velocity;
    Quaternion spin;
    bool isKinematic = false;
};
// References to an object, to a component and in a list. The text names them by path, so they can
// only be resolved once the objects they point to exist.
class Link : public Component {
public:
    Handle<GameObject> target;
    Handle<Body> body;
    std::vector<Handle<GameObject>> chain;
};
// Fields that own memory, a string and a list, so building or copying one may allocate.
class Label : public Component {
public:
    std::string text;
    int32_t priority = 0;
    std::vector<float> weights;
    Color tint;
};

// Each benchmark calls this first, and the library may call a benchmark function several times
// while it settles the iteration count; the flag keeps registration to once per process.
void Register() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterComponent<Body>("Body")
        .Field("mass", &Body::mass)
        .Field("velocity", &Body::velocity)
        .Field("spin", &Body::spin)
        .Field("isKinematic", &Body::isKinematic);
    RegisterComponent<Link>("Link").Field("target", &Link::target).Field("body", &Link::body).Field("chain", &Link::chain);
    RegisterComponent<Label>("Label")
        .Field("text", &Label::text)
        .Field("priority", &Label::priority)
        .Field("weights", &Label::weights)
        .Field("tint", &Label::tint);
}

// One JSON list with one component of each type. Doubled braces come out as single ones, and {0}
// puts the same path into all three references. It can serve as the Body reference too because
// every object made here carries a Body.
std::string Components(const std::string& target) {
    return fmt::format(
        R"([{{"type": "Body", "mass": 2.5, "velocity": [1, 0, 0], "spin": [0, 45, 0]}},
            {{"type": "Link", "target": "{0}", "body": "{0}", "chain": ["{0}"]}},
            {{"type": "Label", "text": "crate", "priority": 3, "weights": [0.5, 0.25], "tint": "#ff8800"}}])",
        target);
}

/// 1,000 objects in 10 groups of 100, each with 3 components referring to its group's head.
std::string SceneText() {
    std::string objects;
    for (int g = 0; g < 10; ++g) {
        std::string head = fmt::format("Group {}", g);
        std::string children;
        // 99 items and their head make 100 objects per group, 1,000 over the ten groups. The comma
        // is written before each entry but the first, as JSON allows no trailing one.
        for (int i = 0; i < 99; ++i)
            children += fmt::format(R"({}{{"name": "Item {}", "transform": {{"position": [{}, 0, 0]}}, "components": {}}})",
                                    i ? "," : "", i, i, Components(head));
        objects += fmt::format(R"({}{{"name": "{}", "components": {}, "children": [{}]}})", g ? "," : "", head,
                               Components(head), children);
    }
    return "{\"objects\": [" + objects + "]}";
}

/// A 30-object template: a root, 5 arms of 5 parts; references run along each arm.
std::string TemplateText() {
    std::string arms;
    for (int a = 0; a < 5; ++a) {
        std::string part = "";
        // Runs from the innermost part outwards: P4 is written without children, P3 wraps it, and
        // so on until P0 holds the whole chain. The parts refer to their arm, the arms to Rig, and
        // Rig to Arm 0.
        for (int p = 4; p >= 0; --p) {
            std::string path = fmt::format("Rig/Arm {}", a);
            part = fmt::format(R"({{"name": "P{}", "components": {}{}}})", p, Components(path),
                               part.empty() ? std::string() : ", \"children\": [" + part + "]");
        }
        arms += fmt::format(R"({}{{"name": "Arm {}", "components": {}, "children": [{}]}})", a ? "," : "", a,
                            Components("Rig"), part);
    }
    return R"({"root": {"name": "Rig", "components": )" + Components("Rig/Arm 0") + ", \"children\": [" + arms + "]}}";
}
}  // namespace

static void BM_ParseScene1000Objects(benchmark::State& state) {
    Register();
    // Built outside the loop, so making the text is not timed.
    std::string text = SceneText();
    for (auto _ : state) {
        DataProblems problems;
        auto file = SceneFile::Parse(text, DataFileKind::Scene, "bench.json", problems);
        benchmark::DoNotOptimize(file);
    }
    // Counts objects, so the reported rate is objects per second.
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_ParseScene1000Objects)->Unit(benchmark::kMillisecond);

// Parse, build every object and component, resolve the references and wake everything.
static void BM_LoadScene1000Objects3Components(benchmark::State& state) {
    Register();
    Runtime rt;
    std::string text = SceneText();
    for (auto _ : state) {
        DataProblems problems;
        auto scene = std::make_unique<Scene>("bench");
        auto file = SceneFile::Parse(text, DataFileKind::Scene, "bench.json", problems);
        StagedObjects staged = SceneLoader::Build(*file, *scene, problems);
        {
            // The inner block ends the batch before the timer pauses, so the work done when it
            // closes is part of the measurement.
            ActivationBatch batch;
            staged.Commit();
        }
        if (!problems.empty()) state.SkipWithError(problems.Joined().c_str());
        // Only the scene's teardown is left out; staged, file and problems are destroyed at the
        // end of the loop body, when timing has resumed.
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_LoadScene1000Objects3Components)->Unit(benchmark::kMillisecond);

// 1,000 copies of a 30-object template per iteration (30,000 objects, 90,000 components).
static void BM_Instantiate30ObjectTemplate1000Times(benchmark::State& state) {
    Register();
    Runtime rt;
    DataProblems problems;
    auto file = SceneFile::Parse(TemplateText(), DataFileKind::Template, "rig.json", problems);
    // The template lives in a scene of its own, so clearing the active scene below removes the
    // copies and leaves the template for the next iteration. Unlike the loaded scene above, it is
    // never committed.
    Scene holderScene("templates");
    StagedObjects rig = SceneLoader::Build(*file, holderScene, problems);
    // Stops before front() is called on an empty list, and before a template with unresolved parts
    // is measured.
    if (!problems.empty() || rig.roots.empty()) {
        state.SkipWithError(problems.Joined().c_str());
        return;
    }
    GameObject* root = rig.roots.front();
    for (auto _ : state) {
        for (int i = 0; i < 1000; ++i) benchmark::DoNotOptimize(Instantiate(root));
        state.PauseTiming();
        // Drops the copies untimed, so they do not pile up from one iteration to the next.
        rt.ReplaceActiveScene(nullptr);
        state.ResumeTiming();
    }
    // Items here are whole template copies, not objects, so this rate does not compare directly
    // with the two above.
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Instantiate30ObjectTemplate1000Times)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
