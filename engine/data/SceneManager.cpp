/*
 * Turns a scene name or build index into a file, and swaps the running scene for the objects built
 * from it. A catalog filled on first use maps names to files and indexes to names; the immediate,
 * end-of-frame and multi-frame loads look a scene up there and end in the same Activate step. The
 * first two read and parse the file inside the call, while the asynchronous one queues a request
 * that a per-runtime driver advances stage by stage. The objects are built into a new scene before
 * the active one is touched, so a failed build leaves the current scene in place.
 */
#include "engine/data/DataProblem.h"
#include "engine/core/JsonLimits.h"
#include "engine/data/SceneManager.h"

#include <algorithm>
#include <cassert>
#include <deque>
#include <map>
#include <memory>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/data/DataTypes.h"
#include "engine/data/FieldReader.h"
#include "engine/data/Prefab.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/TagLayerTable.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

// What Configure found, shared by the lookups below. A position in `build` is the build index;
// `files` is keyed by scene name, and std::less<> lets it be searched with a string_view without
// making a string.
struct Catalog {
    bool configured = false;
    fs::path dir;
    std::vector<std::string> build;
    std::map<std::string, fs::path, std::less<>> files;
};
Catalog& C() {
    static Catalog c;
    return c;
}
// Configure sets the flag before it reads anything, so a broken build.json is reported once and
// not read again on each lookup.
void EnsureConfigured() {
    if (!C().configured) SceneManager::Configure(Application::assetsPath());
}

/// Replaces the active scene with the parsed file; false (nothing changed) if it fails outright.
bool Activate(const SceneFile& file, const std::string& name, int buildIndex) {
    Runtime* rt = Runtime::Current();
    if (!rt) {
        Log::Errorf("Scene '{}' couldn't be loaded: no runtime is running", name);
        return false;
    }
    auto scene = std::make_unique<Scene>(name, buildIndex);
    DataProblems problems;
    StagedObjects staged = SceneLoader::Build(file, *scene, problems);
    problems.LogAll();
    if (!staged.ok) {
        Log::Errorf("Scene '{}' couldn't be loaded; the current scene stays", name);
        return false;
    }
    {
        // The new objects wake only once the old scene is gone and the new one is active, so
        // single instances registering in Awake never see the outgoing scene's copies.
        ActivationBatch batch;
        // The replacement comes before Commit, and both sit inside the batch: closing it wakes the
        // objects, which must then find their own scene active. Moving the unique_ptr leaves the
        // Scene itself where it is, so the pointers in `staged` stay good.
        rt->ReplaceActiveScene(std::move(scene));
        staged.Commit(nullptr);
    }
    SceneManager::sceneLoaded.Raise();
    return true;
}

/// Resource paths of every template the file instantiates, to load ahead of activation.
void CollectTemplates(const Json& j, std::vector<std::string>& out, int depth = 0) {
    if (depth > 400) return;  // the build reports over-deep nesting; this is only a warm-up
    if (j.is_object()) {
        if (auto t = j.find("template"); t != j.end() && t->is_string()) out.push_back(t->get<std::string>());
        // Descends only through the keys that hold objects, so a "template" string among a
        // component's fields isn't collected. A template used twice is listed twice.
        for (auto it = j.begin(); it != j.end(); ++it)
            if (it.key() == "objects" || it.key() == "children" || it.key() == "root")
                CollectTemplates(it.value(), out, depth + 1);
    } else if (j.is_array()) {
        for (const Json& e : j) CollectTemplates(e, out, depth + 1);
    }
}

// One asynchronous request with the results of its stages: `stage` 0 reads `text`, 1 turns it into
// `parsed`, 2 fills `templates`, and 3 means ready and waiting for activation.
struct PendingLoad {
    AsyncOperationPtr op;
    std::string name;
    int buildIndex = -1;
    fs::path file;
    int stage = 0;
    std::string text;
    std::shared_ptr<const SceneFile> parsed;
    std::vector<AssetPtr<Prefab>> templates;  // held so the cache cannot drop them before use
};

/// Drives asynchronous loads, one stage per frame, the oldest request first.
class SceneLoadSystem final : public EngineSystem {
public:
    std::deque<PendingLoad> queue;

    // A request that reaches the front of the queue shows progress 0.3, 0.6 and 0.9 after its
    // first three frames; the fourth hands it over to the end of the frame, if activation is
    // allowed.
    void BeforeFrame() override {
        if (queue.empty()) return;
        // Only the front request advances, so a load held back by allowSceneActivation also holds
        // up those queued behind it.
        PendingLoad& p = queue.front();
        switch (p.stage) {
            case 0: {
                std::string error;
                if (!ReadWholeFile(p.file, p.text, &error)) return Fail(p.file.string() + ": $: cannot read the file: " + error);
                Advance(p, 0.3f);
                return;
            }
            case 1: {
                DataProblems problems;
                p.parsed = SceneFile::Parse(p.text, DataFileKind::Scene, p.file.string(), problems);
                p.text.clear();
                problems.LogAll();
                if (!p.parsed) return Fail("");
                Advance(p, 0.6f);
                return;
            }
            case 2: {
                std::vector<std::string> paths;
                CollectTemplates(p.parsed->document(), paths);
                // A template that doesn't load is passed over here; this stage can't fail the
                // request.
                for (const std::string& t : paths)
                    if (auto prefab = Resources::Load<Prefab>(t)) p.templates.push_back(prefab);
                Advance(p, AsyncOperation::kReadyProgress);
                return;
            }
            default:
                if (!p.op->allowSceneActivation) return;
                Runtime* rt = Runtime::Current();
                // `p` refers into the queue, so the request is moved out before pop_front destroys
                // the element. The callback then owns it, templates included, while the switch
                // runs.
                PendingLoad ready = std::move(p);
                queue.pop_front();
                rt->AtEndOfFrame([ready = std::move(ready)]() {
                    bool ok = false;
                    // Progress reaches 1 before the event, so a listener polling it sees the end.
                    ready.op->progress = 1.0f;
                    ready.op->isDone = true;
                    ok = Activate(*ready.parsed, ready.name, ready.buildIndex);
                    // isDone stays true after a failed activation, so waiting code is released;
                    // progress back at 0.9 is what tells the failure from a success.
                    if (!ok) ready.op->progress = AsyncOperation::kReadyProgress;
                });
                return;
        }
    }

private:
    void Advance(PendingLoad& p, float progress) {
        p.op->progress = progress;
        ++p.stage;
    }
    // Ends the front request, leaving its progress where the last good stage put it; setting
    // isDone releases anyone waiting. The name is logged before pop_front, which destroys `p`.
    void Fail(const std::string& line) {
        PendingLoad& p = queue.front();
        if (!line.empty()) Log::Error(line);
        Log::Errorf("Scene '{}' couldn't be loaded; the current scene stays", p.name);
        p.op->isDone = true;
        queue.pop_front();
    }
};

/// One driver per runtime. Drivers of runtimes that are gone are replaced when their address
/// is reused; the check is that the runtime really lists the driver.
SceneLoadSystem* SystemFor(Runtime* rt) {
    // Never destroyed: a pending load may hold templates, whose objects must not be torn down
    // after the object table at exit.
    static auto& systems = *new std::map<Runtime*, std::unique_ptr<SceneLoadSystem>>();
    auto& slot = systems[rt];
    if (!slot || rt->GetSystem<SceneLoadSystem>() != slot.get()) {
        // Dropping the old driver also drops loads still queued for the gone runtime. The map owns
        // the driver; the runtime gets a bare pointer.
        slot = std::make_unique<SceneLoadSystem>();
        rt->AddSystem(slot.get());
    }
    return slot.get();
}

bool Resolve(std::string_view name, fs::path& file) {
    EnsureConfigured();
    auto it = C().files.find(name);
    if (it == C().files.end()) {
        bool listed = SceneManager::BuildIndexOf(name) >= 0;
        Log::Errorf("Scene '{}' couldn't be loaded: {}", name,
                    listed ? "it is in the build order but has no scene file"
                           : "it is not in the build order (build.json) and has no scene file");
        return false;
    }
    file = it->second;
    return true;
}

std::shared_ptr<const SceneFile> ReadNow(std::string_view name, const fs::path& file) {
    DataProblems problems;
    auto parsed = SceneFile::Read(file, DataFileKind::Scene, problems);
    problems.LogAll();
    if (!parsed) Log::Errorf("Scene '{}' couldn't be loaded; the current scene stays", name);
    return parsed;
}

bool IndexName(int buildIndex, std::string& name) {
    EnsureConfigured();
    if (buildIndex < 0 || buildIndex >= static_cast<int>(C().build.size())) {
        Log::Errorf("Scene with build index {} couldn't be loaded: the build order has {} scenes", buildIndex,
                    C().build.size());
        return false;
    }
    name = C().build[static_cast<size_t>(buildIndex)];
    return true;
}

}  // namespace

bool SceneManager::Configure(const fs::path& assetsDir) {
    RegisterDataTypes();
    Catalog& c = C();
    // Starting from an empty catalog makes a second call replace the first folder's names and
    // order instead of adding to them.
    c = Catalog();
    c.configured = true;
    c.dir = assetsDir;

    std::error_code ec;
    const fs::path scenes = assetsDir / "scenes";
    if (fs::is_directory(scenes, ec)) {
        std::vector<fs::path> found;
        for (auto it = fs::recursive_directory_iterator(scenes, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            const fs::path& p = it->path();
            const std::string fn = p.filename().string();
            if (it->is_regular_file(ec) && fn.size() > 5 && fn.ends_with(".json")) found.push_back(p);
        }
        // Directory listing order is unspecified; sorting makes the same file win every time two
        // share a name. Of scenes/a/Boot.json and scenes/b/Boot.json, the first is kept.
        std::sort(found.begin(), found.end());
        for (const fs::path& p : found) {
            std::string fn = p.filename().string();
            // Drops the five characters of ".json", so "Level 1.json" becomes "Level 1".
            // Subfolders are not part of the name.
            std::string name = fn.substr(0, fn.size() - 5);
            if (!c.files.emplace(name, p).second)
                Log::Errorf("SceneManager: two scene files are named '{}': {} and {}; the first is used", name,
                            c.files[name].string(), p.string());
        }
    }

    DataProblems problems;
    // The result isn't folded into `ok`: a bad layers.json is logged, but only build.json decides
    // what Configure returns. A missing file is accepted, since `optional` defaults to true.
    LoadTagsAndLayers(assetsDir / "layers.json", problems, (assetsDir / "layers.json").string());

    bool ok = true;
    const fs::path buildFile = assetsDir / "build.json";
    std::string text, error;
    if (!ReadWholeFile(buildFile, text, &error)) {
        problems.Add(buildFile.string(), "$", "cannot read the build order: " + error);
        ok = false;
    } else if (std::string where, limit = JsonLimits::Check(text, &where); !limit.empty()) {
        problems.Add(buildFile.string(), where, limit);
        ok = false;
    } else {
        try {
            Json doc = Json::parse(text);
            auto it = doc.is_object() ? doc.find("scenes") : doc.end();
            if (!doc.is_object() || it == doc.end() || !it->is_array()) {
                problems.Add(buildFile.string(), "$", "expected {\"scenes\": [\"First scene\", ...]}");
                ok = false;
            } else {
                for (size_t i = 0; i < it->size(); ++i) {
                    const Json& e = (*it)[i];
                    std::string w = "$.scenes[" + std::to_string(i) + "]";
                    if (!e.is_string()) {
                        problems.Add(buildFile.string(), w, "expected a scene name, got " + FieldReader::Describe(e));
                        // A skipped entry takes no index: in ["Boot", 7, "Level 1"] the last name
                        // gets build index 1.
                        continue;
                    }
                    // Added even when its file is missing, so the indexes of the scenes after it
                    // don't shift; the problem leaves `ok` true.
                    c.build.push_back(e.get<std::string>());
                    if (!c.files.count(e.get<std::string>()))
                        problems.Add(buildFile.string(), w, "no scene file for '" + e.get<std::string>() + "' in " + scenes.string());
                }
            }
        } catch (const Json::parse_error& e) {
            problems.Add(buildFile.string(), "$", InvalidJsonMessage(e.what()));
            ok = false;
        }
    }
    problems.LogAll();
    return ok;
}

const std::vector<std::string>& SceneManager::BuildList() {
    EnsureConfigured();
    return C().build;
}

int SceneManager::sceneCountInBuildSettings() { return static_cast<int>(BuildList().size()); }

int SceneManager::BuildIndexOf(std::string_view name) {
    const auto& b = BuildList();
    auto it = std::find(b.begin(), b.end(), name);
    return it == b.end() ? -1 : static_cast<int>(it - b.begin());
}

std::string SceneManager::SceneNameAt(int buildIndex) {
    const auto& b = BuildList();
    return buildIndex >= 0 && buildIndex < static_cast<int>(b.size()) ? b[static_cast<size_t>(buildIndex)] : std::string();
}

bool SceneManager::HasScene(std::string_view name) {
    EnsureConfigured();
    return C().files.count(name) > 0;
}

fs::path SceneManager::ScenePath(std::string_view name) {
    EnsureConfigured();
    auto it = C().files.find(name);
    return it == C().files.end() ? fs::path() : it->second;
}

// Reading and parsing are settled before this returns. Activate waits for the end of the frame and
// can still fail there, which is logged and keeps the current scene.
bool SceneManager::LoadScene(std::string_view name) {
    Runtime* rt = Runtime::Current();
    fs::path file;
    if (!Resolve(name, file)) return false;
    if (!rt) {
        Log::Errorf("Scene '{}' couldn't be loaded: no runtime is running", name);
        return false;
    }
    auto parsed = ReadNow(name, file);
    if (!parsed) return false;
    // `name` is a view that may be gone by the end of the frame, so the callback gets its own
    // string and a share of the parsed file.
    std::string n(name);
    int index = BuildIndexOf(name);
    rt->AtEndOfFrame([parsed, n, index] { Activate(*parsed, n, index); });
    return true;
}

bool SceneManager::LoadScene(int buildIndex) {
    std::string name;
    return IndexName(buildIndex, name) && LoadScene(name);
}

bool SceneManager::LoadSceneNow(std::string_view name) {
    fs::path file;
    if (!Resolve(name, file)) return false;
    auto parsed = ReadNow(name, file);
    return parsed && Activate(*parsed, std::string(name), BuildIndexOf(name));
}

AsyncOperationPtr SceneManager::LoadSceneAsync(std::string_view name) {
    Runtime* rt = Runtime::Current();
    fs::path file;
    if (!Resolve(name, file)) return nullptr;
    if (!rt) {
        Log::Errorf("Scene '{}' couldn't be loaded: no runtime is running", name);
        return nullptr;
    }
    PendingLoad p;
    p.op = std::make_shared<AsyncOperation>();
    p.name = std::string(name);
    p.buildIndex = BuildIndexOf(name);
    p.file = file;
    // Taken before `p` is moved into the queue, since the move empties p.op. The caller and the
    // driver then share one operation.
    AsyncOperationPtr op = p.op;
    SystemFor(rt)->queue.push_back(std::move(p));
    return op;
}

AsyncOperationPtr SceneManager::LoadSceneAsync(int buildIndex) {
    std::string name;
    if (!IndexName(buildIndex, name)) return nullptr;
    return LoadSceneAsync(name);
}

// A reference can't stand for "no scene", so a live runtime is the caller's duty; the two queries
// below answer with an empty name and -1 instead.
Scene& SceneManager::GetActiveScene() {
    Runtime* rt = Runtime::Current();
    assert(rt && "SceneManager::GetActiveScene needs a live Runtime");
    return rt->ActiveScene();
}

std::string SceneManager::ActiveSceneName() {
    Runtime* rt = Runtime::Current();
    return rt ? rt->ActiveScene().name() : std::string();
}

int SceneManager::ActiveSceneBuildIndex() {
    Runtime* rt = Runtime::Current();
    return rt ? rt->ActiveScene().buildIndex() : -1;
}

}  // namespace eng
