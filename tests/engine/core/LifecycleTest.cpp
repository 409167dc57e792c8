/*
 * Checks when components get their life-cycle calls, and what copying, destroying and scene
 * changes do to them. Recording components append their calls to a shared log that the fixture
 * owns, and counting components keep totals, so a test can compare order or number after running
 * frames. Awake and OnEnable come while a component is being added to an active object; Start and
 * the per-frame calls need a frame. The later tests remove objects or the whole scene from inside
 * an Update and check that the remaining components lose no call.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

using namespace eng;

namespace {
// Points at the running fixture's log and is null outside it. A Runtime local to a test body ends
// before TearDown, so calls made while it shuts down still reach a live vector.
std::vector<std::string>* gLog = nullptr;

// Records every life-cycle call as "name:Call".
class Recorder : public Component {
public:
    // Changing this after AddComponent comes too late for Awake and OnEnable, which have then been
    // logged under the default.
    std::string label = "r";
    void Awake() override { Add("Awake"); }
    void OnEnable() override { Add("OnEnable"); }
    void Start() override { Add("Start"); }
    void FixedUpdate() override { Add("FixedUpdate"); }
    void Update() override { Add("Update"); }
    void LateUpdate() override { Add("LateUpdate"); }
    void OnDisable() override { Add("OnDisable"); }
    void OnDestroy() override { Add("OnDestroy"); }
    void Add(const char* what) {
        if (gLog) gLog->push_back(label + ":" + what);
    }
};

// Sets its label in the constructor, so that even its Awake is logged as "late".
class LateRecorder : public Recorder {
public:
    LateRecorder() { label = "late"; }
};

// Makes a new object with a Recorder during its first Update.
class Spawner : public Component {
public:
    bool spawned = false;
    void Update() override {
        if (spawned) return;
        spawned = true;
        auto* g = GameObject::Create("late");
        g->AddComponent<LateRecorder>();
        // Pushed after AddComponent, so the new object's Awake and OnEnable stand before this
        // marker and its Start after it.
        if (gLog) gLog->push_back("spawned");
    }
};

class LifecycleTest : public ::testing::Test {
protected:
    void SetUp() override { gLog = &log; }
    void TearDown() override { gLog = nullptr; }
    std::vector<std::string> log;
    // Keeps the order of the log, so positions in the result can be compared.
    std::vector<std::string> Only(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& l : log)
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }
};
}  // namespace

TEST_F(LifecycleTest, FirstFrameRunsTheDocumentedOrder) {
    // A 0.02 s frame makes exactly one fixed step in the first frame.
    Runtime rt(std::make_unique<SyntheticClock>(0.02));
    GameObject::Create("a")->AddComponent<Recorder>();
    // No frame has run yet: both calls came from AddComponent.
    EXPECT_THAT(log, ::testing::ElementsAre("r:Awake", "r:OnEnable"));
    rt.Frame();
    EXPECT_THAT(log, ::testing::ElementsAre("r:Awake", "r:OnEnable", "r:Start", "r:FixedUpdate", "r:Update",
                                            "r:LateUpdate"));
}

TEST_F(LifecycleTest, ObjectCreatedDuringUpdateStartsBeforeItsFirstUpdate) {
    Runtime rt(std::make_unique<SyntheticClock>(1.0 / 60.0));
    GameObject::Create("spawner")->AddComponent<Spawner>();
    rt.Frame();
    rt.Frame();
    std::vector<std::string> late = Only("late:");
    // Stops the test before the indexing below if calls are missing.
    ASSERT_GE(late.size(), 4u);
    EXPECT_EQ(late[0], "late:Awake");
    EXPECT_EQ(late[1], "late:OnEnable");
    EXPECT_EQ(late[2], "late:Start");
    auto firstUpdate = std::find(late.begin(), late.end(), "late:Update");
    auto start = std::find(late.begin(), late.end(), "late:Start");
    EXPECT_LT(start, firstUpdate);
    // It did not get an Update in the frame that created it.
    auto spawned = std::find(log.begin(), log.end(), "spawned");
    // Both searches begin at the marker, so what they find happened after the object was made.
    auto lateUpdateAfterSpawn = std::find(spawned, log.end(), "late:Update");
    auto lateStart = std::find(spawned, log.end(), "late:Start");
    EXPECT_LT(lateStart, lateUpdateAfterSpawn);
}

TEST_F(LifecycleTest, DestroyedObjectReadsAsNoneNextFrameAndGetsNoCallbacks) {
    Runtime rt;
    GameObject* g = GameObject::Create("victim");
    auto* r = g->AddComponent<Recorder>();
    // Handles can be asked about an object after it is gone; the raw pointers g and r must not be
    // used after the second frame.
    Handle<GameObject> hg(g);
    Handle<Recorder> hr(r);
    rt.Frame();
    Object::Destroy(g);
    EXPECT_TRUE(hg);  // still there until the end of the frame
    log.clear();
    rt.Frame();
    EXPECT_FALSE(hg);
    EXPECT_FALSE(hr);
    // The exact list also shows that the frame which removes the object gives it no further Update
    // or LateUpdate.
    EXPECT_THAT(log, ::testing::ElementsAre("r:OnDisable", "r:OnDestroy"));
    log.clear();
    rt.Frames(3);
    EXPECT_TRUE(log.empty());
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesTheObject) {
    Runtime rt;
    GameObject* g = GameObject::Create("x");
    auto* r = g->AddComponent<Recorder>();
    rt.Frame();
    // Removal is deferred as for an object, so a frame must pass before the component is gone.
    Object::Destroy(r);
    rt.Frame();
    EXPECT_EQ(g->GetComponent<Recorder>(), nullptr);
    EXPECT_TRUE(Handle<GameObject>(g));
}

TEST_F(LifecycleTest, InactiveObjectDefersAwakeUntilActivated) {
    Runtime rt;
    GameObject* parent = GameObject::Create("p");
    parent->SetActive(false);
    GameObject* child = GameObject::Create("c");
    // Comes before AddComponent on purpose: under an inactive parent the child is inactive too,
    // and Awake is held back. Added first, the Recorder would have awoken at once.
    child->transform()->SetParent(parent->transform());
    child->AddComponent<Recorder>();
    rt.Frame();
    EXPECT_TRUE(log.empty());
    parent->SetActive(true);
    EXPECT_THAT(log, ::testing::ElementsAre("r:Awake", "r:OnEnable"));
    // The child itself was never switched; it follows the parent's state in both directions.
    parent->SetActive(false);
    EXPECT_EQ(log.back(), "r:OnDisable");
}

TEST_F(LifecycleTest, DisabledComponentSkipsUpdatesAndStartWaits) {
    Runtime rt;
    auto* r = GameObject::Create("x")->AddComponent<Recorder>();
    // No frame has run, so Start is still owed. It stays owed through the two frames below and
    // comes once the component is enabled again.
    r->SetEnabled(false);
    rt.Frames(2);
    EXPECT_THAT(log, ::testing::ElementsAre("r:Awake", "r:OnEnable", "r:OnDisable"));
    log.clear();
    r->SetEnabled(true);
    rt.Frame();
    EXPECT_EQ(log.front(), "r:OnEnable");
    EXPECT_EQ(log[1], "r:Start");
}

namespace {
class Early : public Recorder {
public:
    // Lower numbers run earlier. The test creates this component second, so creation order alone
    // would put it last.
    int ExecutionOrder() const override { return -10; }
};
}  // namespace

TEST_F(LifecycleTest, ExecutionOrderRunsBeforeCreationOrder) {
    Runtime rt;
    // The label is set after Awake and OnEnable were logged as "r", which does not matter because
    // the test looks at Update entries.
    GameObject::Create("a")->AddComponent<Recorder>()->label = "first";
    GameObject::Create("b")->AddComponent<Early>()->label = "early";
    rt.Frame();
    EXPECT_THAT(Only("early:Update"), ::testing::SizeIs(1));
    auto e = std::find(log.begin(), log.end(), "early:Update");
    auto f = std::find(log.begin(), log.end(), "first:Update");
    EXPECT_LT(e, f);
}

namespace {
// Holds references to an object and to its own type beside a plain value, as state for the copy.
class Linker : public Component {
public:
    Handle<GameObject> target;
    Handle<Linker> buddy;
    int value = 0;
};
}  // namespace

TEST(Instantiate, CopiesHierarchyAndComponentState) {
    // The type is local to these tests, so it is registered here, before the object that uses it
    // is copied.
    ComponentRegistry::Register<Linker>("TestLinker");
    Runtime rt;
    GameObject* root = GameObject::Create("tpl");
    GameObject* child = GameObject::Create("child");
    child->transform()->SetParent(root->transform(), false);
    child->transform()->SetLocalPosition({0, 1, 0});
    auto* l = root->AddComponent<Linker>();
    l->value = 42;
    l->target = child;
    GameObject* copy = Instantiate(root);
    ASSERT_NE(copy, nullptr);
    // The root of the copy is named after its template with "(Clone)" appended.
    EXPECT_EQ(copy->name(), "tpl(Clone)");
    ASSERT_EQ(copy->transform()->childCount(), 1);
    EXPECT_EQ(copy->transform()->GetChild(0)->localPosition(), Vector3(0, 1, 0));
    auto* lc = copy->GetComponent<Linker>();
    ASSERT_NE(lc, nullptr);
    EXPECT_EQ(lc->value, 42);
    // The copy has its own component, so later changes to one do not show in the other.
    EXPECT_NE(lc, l);
}

TEST(Scenes, ReplacingTheActiveSceneDestroysItsObjectsButNotPersistentOnes) {
    Runtime rt;
    GameObject* keep = GameObject::Create("keep");
    DontDestroyOnLoad(keep);
    GameObject* drop = GameObject::Create("drop");
    // Taken before the switch, since afterwards the pointer drop may not be read.
    Handle<GameObject> hk(keep), hd(drop);
    rt.ReplaceActiveScene(std::make_unique<Scene>("Next", 1));
    EXPECT_TRUE(hk);
    EXPECT_FALSE(hd);
    EXPECT_EQ(rt.ActiveScene().name(), "Next");
    EXPECT_EQ(GameObject::Find("keep"), keep);
}

namespace {
// Components with some of the per-frame callbacks, counting the calls they get.
struct CallCounts {
    // Shared by the counting components below; a component raises the counters of the callbacks it
    // overrides.
    int fixed = 0, update = 0, late = 0;
};
class OnlyFixed : public Component {
public:
    CallCounts n;
    void FixedUpdate() override { ++n.fixed; }
};
class OnlyLate : public Component {
public:
    CallCounts n;
    void LateUpdate() override { ++n.late; }
};
class Updater : public Component {
public:
    CallCounts n;
    void Update() override { ++n.update; }
};
// Inherits Update from its base and adds LateUpdate.
class LateUpdater : public Updater {
public:
    void LateUpdate() override { ++n.late; }
};
// Overrides no callback. It takes a place among the components, so that the ones with callbacks
// are not neighbours.
class Inert : public Component {};
}  // namespace

TEST_F(LifecycleTest, PerFrameCallbacksReachEveryClassThatHasThemAndOnlyThose) {
    Runtime rt;
    GameObject* g = GameObject::Create("mix");
    g->AddComponent<Inert>();
    auto* fixed = g->AddComponent<OnlyFixed>();
    auto* late = g->AddComponent<OnlyLate>();
    auto* both = g->AddComponent<LateUpdater>();
    auto* waiting = g->AddComponent<Updater>();
    // Disabled before the first frame, so its count begins with the second block of ten frames.
    waiting->SetEnabled(false);
    GameObject* parked = GameObject::Create("parked");
    parked->SetActive(false);
    auto* asleep = parked->AddComponent<OnlyLate>();
    rt.Frames(10);
    // Enabled late: its first call comes after the others have been sorted out.
    waiting->SetEnabled(true);
    // The Recorder-free counterpart of activation: this object was inactive when its component was
    // added, and joins for the last ten frames.
    parked->SetActive(true);
    auto* added = GameObject::Create("later")->AddComponent<LateUpdater>();
    rt.Frames(10);
    // Read from the runtime instead of being worked out here, as it depends on the clock and not
    // just on the 20 frames.
    const int steps = static_cast<int>(rt.time().fixedStepCount);
    ASSERT_GT(steps, 0);
    EXPECT_EQ(fixed->n.fixed, steps);
    EXPECT_EQ(fixed->n.update + fixed->n.late, 0);
    // Present for both blocks gives 20; enabled, activated or created between them gives 10.
    EXPECT_EQ(late->n.late, 20);
    EXPECT_EQ(both->n.update, 20);
    EXPECT_EQ(both->n.late, 20);
    EXPECT_EQ(waiting->n.update, 10);
    EXPECT_EQ(added->n.update, 10);
    EXPECT_EQ(added->n.late, 10);
    EXPECT_EQ(asleep->n.late, 10);
    EXPECT_EQ(asleep->n.update + asleep->n.fixed, 0);
}

namespace {
// Destroys its own object at once during its first Update, then the next component runs.
class SelfRemover : public Component {
public:
    // Destroys the object while its own method is still on the stack, so no member may be touched
    // after this call.
    void Update() override { eng::Runtime::Current()->DestroyNow(gameObject()); }
};
}  // namespace

TEST_F(LifecycleTest, AComponentGoneDuringItsFirstUpdateLeavesTheOthersRunning) {
    Runtime rt;
    GameObject::Create("gone")->AddComponent<SelfRemover>();
    // Created second and so updated after the remover. Three updates in three frames mean that the
    // frame of the removal counted too.
    auto* after = GameObject::Create("stays")->AddComponent<Updater>();
    rt.Frames(3);
    EXPECT_EQ(GameObject::Find("gone"), nullptr);
    EXPECT_EQ(after->n.update, 3);
}

namespace {
// Replaces the active scene from inside its second Update (a scene switch done at once).
class SceneSwitcher : public Component {
public:
    int updates = 0;
    void Update() override {
        // The first Update does nothing, which gives the test one ordinary frame before the
        // switch. After the second the count moves past 2, so the switch happens once.
        if (++updates == 2) eng::Runtime::Current()->ReplaceActiveScene(std::make_unique<Scene>("Next", 1));
    }
};
}  // namespace

TEST_F(LifecycleTest, ASceneReplacedDuringUpdateLeavesTheSurvivorsAfterItUpdating) {
    Runtime rt;
    GameObject* keep = GameObject::Create("switcher");
    DontDestroyOnLoad(keep);
    keep->AddComponent<SceneSwitcher>();
    GameObject* drop = GameObject::Create("drop");
    // Together with the Updater and the second loop, drop holds seven components between the
    // switcher and the survivor. They vanish during the update pass, so a pass that kept a plain
    // position in a shrinking list would skip the survivor.
    for (int i = 0; i < 3; ++i) drop->AddComponent<Inert>();
    auto* dropped = drop->AddComponent<Updater>();
    Handle<Updater> droppedHandle(dropped);
    for (int i = 0; i < 3; ++i) drop->AddComponent<Inert>();
    GameObject* later = GameObject::Create("later");
    DontDestroyOnLoad(later);
    auto* survivor = later->AddComponent<LateUpdater>();
    rt.Frames(1);
    // The raw pointer may be read here because the switch comes in the second frame; afterwards
    // the handle is used.
    EXPECT_EQ(dropped->n.update, 1);
    rt.Frames(3);
    EXPECT_FALSE(droppedHandle);
    // One frame and then three make four, the frame of the switch included.
    EXPECT_EQ(survivor->n.update, 4) << "the scene switch does not cost later components their Update";
    EXPECT_EQ(survivor->n.late, 4);
}
