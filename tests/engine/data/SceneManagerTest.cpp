/*
 * Drives scene switching against JSON fixtures: build order lookups, deferred and immediate loads,
 * asynchronous loads and refused requests. LoadScene and LoadSceneAsync only place a request, so
 * tests step the Runtime to carry it out, while the effect of LoadSceneNow is there as soon as it
 * returns. The fixture logs sceneLoaded into the same Events() list that Probe components write
 * their life-cycle calls to, which makes the order of both comparable. SceneManager, Resources and
 * Events() are shared by the whole process, so state has to be set up afresh for each test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneManager.h"
#include "tests/engine/data/TestTypes.h"

using namespace eng;
using namespace datatest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

/// Lives in the persistent scene and waits for a load, as the progress controller does.
class Loader : public Component {
public:
    // Has to be set before Wait() is started, because the coroutine reads it at its co_await.
    AsyncOperationPtr op;
    std::vector<std::string> seen;
    // Records the active scene's name at the moment of resumption, so the entry shows whether the
    // switch had already happened when the routine was released. The body touches members after
    // resuming, so the component must outlive the load.
    Routine Wait() {
        co_await op;
        seen.push_back("done in " + SceneManager::ActiveSceneName());
    }
};

class SceneManagerTest : public ::testing::Test {
protected:
    // A failed Configure ends the set-up here and gtest skips the test body, but TearDown still
    // runs.
    void SetUp() override {
        RegisterTestTypes();
        Events().clear();
        ASSERT_TRUE(SceneManager::Configure(Fixture("project")));
        Resources::SetRoots({Fixture("project/resources")});
        // The name is read when the event fires, not when subscribing, so the entry shows which
        // scene was active at that moment.
        token = SceneManager::sceneLoaded.Subscribe([this] {
            Events().push_back("sceneLoaded " + SceneManager::ActiveSceneName());
        });
    }
    void TearDown() override {
        // sceneLoaded is static and outlives the fixture; a callback left behind would keep a
        // pointer to a destroyed test and log each later switch once more.
        SceneManager::sceneLoaded.Unsubscribe(token);
    }
    // Built before SetUp runs and new for each test, which is why tests can count on starting in
    // the scene named "Untitled".
    Runtime runtime;
    Event::Token token = 0;
};

TEST_F(SceneManagerTest, BuildOrderFromBuildJson) {
    // Broken has its place in the order although its file does not parse: Configure does not
    // reject a scene for its content.
    EXPECT_THAT(SceneManager::BuildList(), ElementsAre("Alpha", "Beta", "Broken"));
    EXPECT_EQ(SceneManager::sceneCountInBuildSettings(), 3);
    EXPECT_EQ(SceneManager::BuildIndexOf("Beta"), 1);
    EXPECT_EQ(SceneManager::BuildIndexOf("Gamma"), -1);
    EXPECT_EQ(SceneManager::SceneNameAt(0), "Alpha");
    // One past the last valid index, 2: the answer is an empty name, as -1 is the answer for an
    // unknown name.
    EXPECT_EQ(SceneManager::SceneNameAt(3), "");
    EXPECT_TRUE(SceneManager::HasScene("Beta"));
}

TEST_F(SceneManagerTest, LoadSceneSwitchesAtTheEndOfTheFrame) {
    // Not marked persistent, so it has to stay until the frame ends and be gone after the switch.
    GameObject::Create("Old");
    ASSERT_TRUE(SceneManager::LoadScene("Beta"));
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Untitled") << "nothing changes before the end of the frame";
    EXPECT_NE(GameObject::Find("Old"), nullptr);
    runtime.Frame();
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Beta");
    EXPECT_EQ(SceneManager::ActiveSceneBuildIndex(), 1);
    EXPECT_EQ(GameObject::Find("Old"), nullptr);
    EXPECT_NE(GameObject::Find("Beta Probe"), nullptr);
}

TEST_F(SceneManagerTest, LoadByBuildIndex) {
    ASSERT_TRUE(SceneManager::LoadScene(0));
    runtime.Frame();
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Alpha");
    EXPECT_EQ(SceneManager::ActiveSceneBuildIndex(), 0);
    EXPECT_NE(GameObject::Find("World/Mover"), nullptr);
}

TEST_F(SceneManagerTest, EventOrderAcrossASwitch) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("Beta"));
    // Lets the Start calls of Beta happen before the list is cleared; a late one would end up in
    // firstFrame and break the checks on its first entry and on ":Start".
    runtime.Frame();
    Events().clear();
    ASSERT_TRUE(SceneManager::LoadScene("Alpha"));
    runtime.Frame();
    // A copy, since Events() returns a reference to the list that the next frame goes on filling.
    std::vector<std::string> firstFrame = Events();
    // The old scene goes first, then every new object wakes, then the event; Start waits for
    // the next frame.
    ASSERT_GE(firstFrame.size(), 4u);
    EXPECT_EQ(firstFrame[0], "Beta Probe:OnDisable");
    EXPECT_EQ(firstFrame[1], "Beta Probe:OnDestroy");
    // Awake reports the field values it saw, so this entry also shows that data and object
    // references are filled in before Awake runs.
    EXPECT_EQ(firstFrame[2], "Mover:Awake speed=4.5 target=Spawn buddy=Helper");
    EXPECT_EQ(firstFrame.back(), "sceneLoaded Alpha");
    EXPECT_THAT(firstFrame, ::testing::Not(::testing::Contains(HasSubstr(":Start"))));
    runtime.Frame();
    EXPECT_THAT(Events(), ::testing::Contains("Mover:Start"));
}

TEST_F(SceneManagerTest, PersistentObjectsSurvive) {
    GameObject* keeper = GameObject::Create("Keeper");
    DontDestroyOnLoad(keeper);
    ASSERT_TRUE(SceneManager::LoadSceneNow("Beta"));
    // Compares the pointer, so a new object of the same name would not pass. The test covers both
    // ways to switch, immediate here and deferred below.
    EXPECT_EQ(GameObject::Find("Keeper"), keeper);
    ASSERT_TRUE(SceneManager::LoadScene("Alpha"));
    runtime.Frame();
    EXPECT_EQ(GameObject::Find("Keeper"), keeper);
}

// One request that must be refused. The call is wrapped in a function because the parameters are
// built before any fixture has configured SceneManager; the test body runs it later.
struct Refusal {
    const char* name;
    std::function<bool()> request;
    const char* line;
};

class UnknownSceneTest : public SceneManagerTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(UnknownSceneTest, LogsAnErrorAndChangesNothing) {
    // Starts from a scene with a Probe in it, so that an unwanted switch would show up as an
    // OnDestroy entry.
    ASSERT_TRUE(SceneManager::LoadSceneNow("Beta"));
    Events().clear();
    // Opened after Beta is loaded, so that nothing logged by that load can satisfy the check at
    // the end.
    Log::Capture capture;
    EXPECT_FALSE(GetParam().request());
    // More than the four frames a full asynchronous load takes, so a request queued in spite of
    // the refusal would show.
    runtime.Frames(6);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Beta");
    EXPECT_NE(GameObject::Find("Beta Probe"), nullptr);
    EXPECT_THAT(Events(), ::testing::Not(::testing::Contains(HasSubstr("sceneLoaded"))));
    EXPECT_THAT(Events(), ::testing::Not(::testing::Contains(HasSubstr("OnDestroy"))));
    EXPECT_TRUE(capture.ContainsPart(GetParam().line)) << (capture.Lines().empty() ? "" : capture.Lines()[0].text);
}

// The indices 7 and -1 lie on both sides of the valid range 0 to 2. LoadSceneAsync refuses with a
// null operation, hence the comparison that turns it into a bool. Broken is refused at the call
// itself by LoadScene, whereas LoadSceneAsync accepts it and fails later. The names become part of
// the test names, so they must be unique and free of spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Requests, UnknownSceneTest,
    ::testing::Values(
        Refusal{"UnknownName", [] { return SceneManager::LoadScene("Gamma"); },
                "Scene 'Gamma' couldn't be loaded: it is not in the build order (build.json) and has no scene file"},
        Refusal{"PathAsName", [] { return SceneManager::LoadScene("../project/scenes/Beta"); },
                "Scene '../project/scenes/Beta' couldn't be loaded"},
        Refusal{"IndexOutOfRange", [] { return SceneManager::LoadScene(7); },
                "Scene with build index 7 couldn't be loaded: the build order has 3 scenes"},
        Refusal{"NegativeIndex", [] { return SceneManager::LoadScene(-1); }, "build index -1 couldn't be loaded"},
        Refusal{"UnknownAsync", [] { return SceneManager::LoadSceneAsync("Gamma") != nullptr; },
                "Scene 'Gamma' couldn't be loaded"},
        Refusal{"BrokenFile", [] { return SceneManager::LoadScene("Broken"); }, "Broken.json: $: invalid JSON: parse error at line 3"}),
    [](const auto& tp) { return tp.param.name; });

TEST_F(SceneManagerTest, BrokenFileLoadedAsynchronouslyEndsWithoutAChange) {
    ASSERT_TRUE(SceneManager::LoadSceneNow("Beta"));
    Log::Capture capture;
    AsyncOperationPtr op = SceneManager::LoadSceneAsync("Broken");
    ASSERT_TRUE(op);
    runtime.Frames(5);
    EXPECT_TRUE(op->isDone) << "a waiting routine is released";
    // Progress below 1 with isDone set is what tells a failed load from a finished one; isDone
    // alone does not.
    EXPECT_LT(op->progress, 1.0f);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Beta");
    EXPECT_TRUE(capture.ContainsPart("Scene 'Broken' couldn't be loaded; the current scene stays"));
}

TEST_F(SceneManagerTest, AsyncProgressRunsToOneOverSeveralFramesThenActivates) {
    AsyncOperationPtr op = SceneManager::LoadSceneAsync("Alpha");
    ASSERT_TRUE(op);
    EXPECT_FLOAT_EQ(op->progress, 0.0f);
    std::vector<float> progress;
    std::vector<std::string> active;
    // The limit of 8 keeps a load that never finishes from hanging the test. Both values are taken
    // after the same frame, so equal positions in the two lists belong together.
    for (int i = 0; i < 8 && !op->isDone; ++i) {
        runtime.Frame();
        progress.push_back(op->progress);
        active.push_back(SceneManager::ActiveSceneName());
    }
    ASSERT_TRUE(op->isDone);
    // ElementsAre compares floats with ==, without tolerance, so even a change in how the steps
    // are added up can fail here.
    EXPECT_THAT(progress, ElementsAre(0.3f, 0.6f, 0.9f, 1.0f));
    // The scene becomes active exactly when progress reaches 1.
    EXPECT_THAT(active, ElementsAre("Untitled", "Untitled", "Untitled", "Alpha"));
    EXPECT_THAT(Events(), ::testing::Contains("sceneLoaded Alpha"));
}

TEST_F(SceneManagerTest, AsyncWaitsAtNinetyPercentUntilActivationIsAllowed) {
    AsyncOperationPtr op = SceneManager::LoadSceneAsync(1);
    ASSERT_TRUE(op);
    // Has to be cleared before the load reaches 0.9, which takes three frames; afterwards the
    // scene would switch.
    op->allowSceneActivation = false;
    runtime.Frames(10);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Untitled");
    op->allowSceneActivation = true;
    runtime.Frame();
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Beta");
}

TEST_F(SceneManagerTest, PersistentRoutineAwaitingTheLoadResumesInTheNewScene) {
    GameObject* g = GameObject::Create("GameManager");
    // Without this the switch would destroy the component together with its suspended routine, and
    // seen would stay empty.
    DontDestroyOnLoad(g);
    auto* loader = g->AddComponent<Loader>();
    loader->op = SceneManager::LoadSceneAsync("Beta");
    ASSERT_TRUE(loader->op);
    loader->StartCoroutine(loader->Wait());
    runtime.Frames(6);
    EXPECT_THAT(loader->seen, ElementsAre("done in Beta"));
}

TEST_F(SceneManagerTest, TwoRequestsInOneFrameRunInOrder) {
    ASSERT_TRUE(SceneManager::LoadScene("Alpha"));
    ASSERT_TRUE(SceneManager::LoadScene("Beta"));
    runtime.Frame();
    EXPECT_EQ(SceneManager::ActiveSceneName(), "Beta");
    // Both loads are carried out; the second does not replace the first. This matcher ignores
    // order, which follows from Beta being active and Alpha's World being gone.
    EXPECT_THAT(Events(), ::testing::IsSupersetOf({"sceneLoaded Alpha", "sceneLoaded Beta"}));
    EXPECT_EQ(GameObject::Find("World"), nullptr);
}

// Does without the fixture, whose set-up demands a successful Configure. The empty list also shows
// that a failed call keeps nothing from an earlier one.
TEST(SceneManagerConfigure, MissingBuildOrderIsAnError) {
    Log::Capture capture;
    EXPECT_FALSE(SceneManager::Configure(Fixture("no-such-folder")));
    EXPECT_TRUE(capture.ContainsPart("build.json: $: cannot read the build order"));
    EXPECT_TRUE(SceneManager::BuildList().empty());
}

}  // namespace

namespace {

TEST(ShippedSmokeScene, LoadsByNameAndRuns) {
    RegisterTestTypes();
    Runtime runtime;
    ASSERT_TRUE(SceneManager::Configure(Application::assetsPath()));
    // The roots are static, so this replaces a fixture folder set by an earlier test.
    Resources::SetRoots({});
    Log::Capture capture;
    ASSERT_TRUE(SceneManager::LoadSceneNow("Smoke"));
    // Must reach the frame named in the last log check below.
    runtime.Frames(120);
    EXPECT_EQ(capture.Count(LogLevel::Error), 0);
    EXPECT_TRUE(capture.ContainsPart("SMOKE scene: started in scene 'Smoke'"));
    EXPECT_TRUE(capture.ContainsPart("partner 'Ground' in scene 'Smoke', 3 copies of 'Samples/Smoke Crate'"));
    // Each copy's probe names its own lid: the reference was remapped into the copy.
    EXPECT_EQ(capture.Count("SMOKE crate: started in scene 'Smoke' with 8 objects, partner 'Lid' in scene 'Smoke', 0 copies of 'none'"), 3);
    EXPECT_TRUE(capture.Contains("SMOKE scene: frame 120"));
    // The cache is shared by the process, so what was loaded here is dropped before other tests
    // run.
    Resources::ClearCache();
}

}  // namespace
