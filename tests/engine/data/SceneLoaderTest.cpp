/*
 * Checks the way from scene JSON to live objects: the text is parsed, the objects are built in
 * staging, then committed to the scene and woken. Tests that use the fixture's Load helper run
 * these steps on inline text and read the collected problems; those that call
 * SceneLoader::LoadInto use files and find problems in the log instead. Messages carry the JSON
 * path of the value they are about. The tests separate mistakes that cost one value, reference or
 * entry from those that refuse the whole file.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneLoader.h"
#include "tests/engine/data/TestTypes.h"

using namespace eng;
using namespace datatest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

class SceneLoaderTest : public ::testing::Test {
protected:
    // Events() is shared between tests, so entries of an earlier one have to go before a test
    // compares the log. The roots are needed because scene files name templates and notes by
    // resource path.
    void SetUp() override {
        RegisterTestTypes();
        Events().clear();
        Resources::SetRoots({Fixture("project/resources")});
    }

    /// Loads a scene file into the active scene; the problems are kept in `problems`.
    std::vector<GameObject*> Load(const std::string& text) {
        // A test may call Load more than once; only the problems of the latest call are kept.
        problems.clear();
        auto file = SceneFile::Parse(text, DataFileKind::Scene, "test.json", problems);
        // Parse gives nothing when the file as a whole cannot be used. The reason is then in
        // `problems`, and no object has been built.
        if (!file) return {};
        StagedObjects staged = SceneLoader::Build(*file, runtime.ActiveScene(), problems);
        // A failed build is left without a Commit, and the caller gets the same empty list as for
        // a failed parse.
        if (!staged.ok) return {};
        // Opened before Commit and alive until the function returns, so the whole commit falls
        // within one batch. The returned list is copied from `staged` before the batch closes.
        ActivationBatch batch;
        staged.Commit();
        return staged.roots;
    }
    // Gives the problems as full text in the order they were recorded, so a test can compare
    // wording, place and order in one step.
    std::vector<std::string> Messages() const {
        std::vector<std::string> out;
        for (const auto& p : problems.all()) out.push_back(p.ToString());
        return out;
    }

    Runtime runtime;
    DataProblems problems;
};

TEST_F(SceneLoaderTest, FixtureSceneLoadsFieldByField) {
    Log::Capture capture;
    auto roots = SceneLoader::LoadInto(Fixture("project/scenes/Alpha.json"), DataFileKind::Scene, runtime.ActiveScene());
    // The message prints the first captured line when the count is wrong; the check for empty
    // guards the access to Lines()[0].
    EXPECT_EQ(capture.Count(LogLevel::Error), 0) << (capture.Lines().empty() ? "" : capture.Lines()[0].text);
    ASSERT_EQ(roots.size(), 4u);
    EXPECT_EQ(roots[0]->name(), "World");
    EXPECT_EQ(roots[3]->name(), "Crate A");

    // Hierarchy, tag, layer and transform.
    Transform* world = roots[0]->transform();
    ASSERT_EQ(world->childCount(), 2);
    EXPECT_EQ(world->GetChild(0)->gameObject()->name(), "Spawn");
    GameObject* mover = world->GetChild(1)->gameObject();
    EXPECT_EQ(mover->name(), "Mover");
    EXPECT_EQ(mover->tag(), "Player");
    // Compared through the layer's name, so the test does not depend on the number behind it.
    EXPECT_EQ(mover->layer(), LayerMask::NameToLayer("Player_1"));
    EXPECT_EQ(mover->transform()->localPosition(), Vector3(0, 1, 0));
    EXPECT_EQ(mover->transform()->localRotation(), Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(mover->transform()->localScale(), Vector3(2, 2, 2));
    ASSERT_EQ(mover->transform()->childCount(), 1);
    GameObject* hand = mover->transform()->GetChild(0)->gameObject();
    EXPECT_EQ(hand->transform()->localPosition(), Vector3(0.5f, 0, 0));

    // Every kind of field.
    auto* p = mover->GetComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->speed, 4.5f);
    EXPECT_EQ(p->lives, 7);
    EXPECT_TRUE(p->isFast);
    EXPECT_EQ(p->title, "Mover One");
    EXPECT_EQ(p->mood, Mood::Angry);
    EXPECT_EQ(p->size, Vector2(1, 2));
    EXPECT_EQ(p->offset, Vector3(1, 2, 3));
    EXPECT_TRUE(p->turn.ExactlyEquals(Quaternion(0, 0, 0.7071068f, 0.7071068f)));
    EXPECT_EQ(p->tint, Color::FromBytes(255, 128, 0));
    EXPECT_EQ(p->mask.value, LayerMask::GetMask({"Ground", "Player_1"}).value);
    EXPECT_THAT(p->steps, ElementsAre(0.5f, 1.5f));
    EXPECT_THAT(p->slots, ElementsAre(4, 5, 0));
    EXPECT_EQ(p->sound.clip, "hop");
    EXPECT_FLOAT_EQ(p->sound.volume, 0.25f);
    EXPECT_EQ(p->sound.mood, Mood::Stunned);
    ASSERT_EQ(p->sounds.size(), 2u);
    EXPECT_EQ(p->sounds[0].clip, "a");
    EXPECT_FALSE(p->sounds[0].source);

    // References by path inside the file: objects, components, a Transform, lists, records.
    GameObject* spawn = world->GetChild(0)->gameObject();
    GameObject* helper = roots[1];
    EXPECT_EQ(p->target.Get(), spawn);
    EXPECT_EQ(p->buddy.Get(), helper->GetComponent<Probe>());
    EXPECT_EQ(p->hand.Get(), hand->transform());
    ASSERT_EQ(p->points.size(), 2u);
    EXPECT_EQ(p->points[0].Get(), spawn);
    EXPECT_EQ(p->points[1].Get(), helper);
    EXPECT_EQ(p->sound.source.Get(), spawn);
    EXPECT_EQ(p->sounds[1].source.Get(), hand);
    // Mover and Helper refer to each other, so whichever comes first in the file points at an
    // entry after it. Such a reference can be set only once both objects exist.
    EXPECT_EQ(helper->GetComponent<Probe>()->target.Get(), mover);
    EXPECT_EQ(helper->GetComponent<Marker>()->id, 9);

    // Assets by resource path: a template and a text note.
    ASSERT_TRUE(p->spawn);
    EXPECT_EQ(p->spawn->path, "Crates/Crate");
    EXPECT_EQ(p->spawn->root()->name(), "Crate");
    ASSERT_TRUE(p->note);
    EXPECT_EQ(p->note->text, "hello");

    // An inactive object with a disabled component: created, not woken.
    GameObject* sleeper = roots[2];
    EXPECT_FALSE(sleeper->activeSelf());
    // The component's own flag, separate from the object's activeSelf() checked above.
    EXPECT_FALSE(sleeper->GetComponent<Probe>()->enabled());
}

TEST_F(SceneLoaderTest, AwakeSeesEveryFieldAndReferenceSetInFileOrder) {
    SceneLoader::LoadInto(Fixture("project/scenes/Alpha.json"), DataFileKind::Scene, runtime.ActiveScene());
    // Only the Awake lines are kept, because OnEnable entries are logged as well; their order
    // stays. The Crate A line shows the scene's name and speed=9, so overrides of a template are
    // in place before its Awake runs.
    std::vector<std::string> awake;
    for (const auto& e : Events())
        if (e.find(":Awake") != std::string::npos) awake.push_back(e);
    // The Mover wakes first yet already sees Helper, which the file declares after it; the
    // inactive Sleeper does not wake at all.
    EXPECT_THAT(awake, ElementsAre("Mover:Awake speed=4.5 target=Spawn buddy=Helper",
                                   "Helper:Awake speed=2 target=Mover buddy=none",
                                   "Crate A:Awake speed=9 target=Lid buddy=Lid", "Lid:Awake speed=1.5 target=Crate A buddy=none"));
    runtime.Frame();
    EXPECT_THAT(Events(), ::testing::Contains("Mover:Start"));
    EXPECT_THAT(Events(), ::testing::Not(::testing::Contains("Sleeper:Start")));
}

TEST_F(SceneLoaderTest, TemplateInstanceInSceneTakesOverridesAndPointsAtItsOwnParts) {
    auto roots = SceneLoader::LoadInto(Fixture("project/scenes/Alpha.json"), DataFileKind::Scene, runtime.ActiveScene());
    ASSERT_EQ(roots.size(), 4u);
    GameObject* crate = roots[3];
    EXPECT_EQ(crate->name(), "Crate A");
    EXPECT_EQ(crate->tag(), "Prop");  // from the template
    EXPECT_EQ(crate->transform()->localPosition(), Vector3(5, 0, 0));
    // One Probe: the entry overrides the template's instead of adding a second.
    ASSERT_EQ(crate->GetComponents<Probe>().size(), 1u);
    auto* p = crate->GetComponent<Probe>();
    EXPECT_FLOAT_EQ(p->speed, 9.0f);
    Transform* lid = crate->transform()->Find("Lid");
    ASSERT_NE(lid, nullptr);
    EXPECT_EQ(p->target.Get(), lid->gameObject());
    // The pointer returned here dies with this statement; the reference stays valid because the
    // resource cache still holds the template.
    const Prefab& prefab = *Resources::Load<Prefab>("Crates/Crate");
    EXPECT_NE(p->target.Get(), prefab.root()->transform()->Find("Lid")->gameObject());
    EXPECT_FLOAT_EQ(prefab.root()->GetComponent<Probe>()->speed, 6.0f) << "the template itself is untouched";
}

TEST_F(SceneLoaderTest, ValueProblemsAreReportedAndTheRestLoads) {
    auto roots = Load(R"({"objects": [
        {"name": "A", "tag": "NoSuchTag", "layer": 99, "colour": 1,
         "components": [{"type": "Probe", "speed": "fast", "lives": 2, "nope": 1, "target": "B/Missing"},
                        {"type": "Jetpack"}, {"name": "no type"}]},
        {"name": "B", "children": 3},
        "not an object"
    ]})");
    // Three entries give two objects: a string cannot become an object, while B is still created
    // although its "children" is a number.
    ASSERT_EQ(roots.size(), 2u);
    auto* p = roots[0]->GetComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->speed, 1.0f) << "a wrong value keeps the default";
    EXPECT_EQ(p->lives, 2) << "the valid fields next to it still load";
    // An unknown tag leaves the object with the default tag.
    EXPECT_EQ(roots[0]->tag(), "Untagged");
    // The unresolved target belongs to the first object yet is listed last, because references are
    // looked up after all the entries have been built. The other problems follow the order of the
    // file. A change that resolves references earlier would alter this list.
    EXPECT_THAT(Messages(),
                ElementsAre("test.json: $.objects[0].tag: unknown tag \"NoSuchTag\" (tags are listed in layers.json)",
                            "test.json: $.objects[0].layer: expected a layer name or a number 0 to 31, got a number 99",
                            HasSubstr("test.json: $.objects[0].colour: unknown key 'colour' of an object"),
                            "test.json: $.objects[0].components[0].speed: field 'speed' of Probe: expected a number, got a string \"fast\"",
                            "test.json: $.objects[0].components[0].nope: unknown field 'nope' of Probe",
                            "test.json: $.objects[0].components[1].type: unknown component 'Jetpack'",
                            "test.json: $.objects[0].components[2].type: missing \"type\" (the component's name)",
                            "test.json: $.objects[1].children: expected an array of objects, got a number 3",
                            HasSubstr("test.json: $.objects[2]: expected an object entry"),
                            "test.json: $.objects[0].components[0].target: field 'target' of Probe: no object at 'B/Missing' in this file"));
}

TEST_F(SceneLoaderTest, ReferenceProblems) {
    auto roots = Load(R"({"objects": [
        {"name": "Twin"}, {"name": "Twin"},
        {"name": "P", "components": [{"type": "Probe", "target": "Twin", "buddy": "Twin", "points": ["", null, 5]}]}
    ]})");
    ASSERT_EQ(roots.size(), 3u);
    auto* p = roots[2]->GetComponent<Probe>();
    EXPECT_EQ(p->target.Get(), roots[0]) << "an ambiguous path uses the first object";
    // The first Twin is taken here too, but it has no Probe, so `buddy` stays empty. That one
    // field gives two problems: the ambiguous path and the lack of the component.
    EXPECT_FALSE(p->buddy);
    // The list keeps all three elements, so positions still match the file. The empty string and
    // null both mean no reference and are not reported; the 5 is.
    ASSERT_EQ(p->points.size(), 3u);
    EXPECT_FALSE(p->points[0]);
    EXPECT_FALSE(p->points[1]);
    // Four problems in all: one for `points`, one for `target`, two for `buddy`. The 5 is a wrong
    // kind of value, noticed while the fields are read, so it comes before the problems of paths
    // that are looked up later.
    EXPECT_THAT(Messages(),
                ElementsAre(HasSubstr("$.objects[2].components[0].points[2]: field 'points' of Probe, element 2: expected the path of an object"),
                            HasSubstr("$.objects[2].components[0].target: field 'target' of Probe: 2 objects are at 'Twin'"),
                            HasSubstr("$.objects[2].components[0].buddy: field 'buddy' of Probe: 2 objects are at 'Twin'"),
                            HasSubstr("$.objects[2].components[0].buddy: field 'buddy' of Probe: the object at 'Twin' has no Probe component")));
}

TEST_F(SceneLoaderTest, MissingTemplateAndAssetAreProblemsNotFailures) {
    Log::Capture capture;
    auto roots = Load(R"({"objects": [
        {"name": "Ghost", "template": "Crates/Nothing", "children": [{"name": "Kept"}]},
        {"name": "P", "components": [{"type": "Probe", "note": "Notes/Absent", "spawn": "../outside"}]}
    ]})");
    // Ghost is still created, as a plain object with the name and children from the scene entry,
    // although its template was not found.
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots[0]->name(), "Ghost");
    EXPECT_NE(roots[0]->transform()->Find("Kept"), nullptr);
    EXPECT_FALSE(roots[1]->GetComponent<Probe>()->note);
    // The two asset fields fail for different reasons: Notes/Absent is a valid path with nothing
    // behind it, while ../outside is refused for its form.
    EXPECT_THAT(Messages(),
                ElementsAre("test.json: $.objects[0].template: no template at 'Crates/Nothing'",
                            "test.json: $.objects[1].components[0].note: field 'note' of Probe: no Asset<Note> resource at 'Notes/Absent'",
                            HasSubstr("$.objects[1].components[0].spawn: field 'spawn' of Probe: refused resource path '../outside'")));
}

TEST_F(SceneLoaderTest, RunawayNestingIsCutOffWithAProblem) {
    // Writes `levels` objects, each the single child of the one above. Each adds two JSON levels,
    // its own braces and its "children" array, inside the two outer ones, so the depth is 2 *
    // levels + 2.
    auto nested = [](int levels) {
        std::string text = "{\"objects\": [";
        for (int i = 0; i < levels; ++i) text += "{\"name\": \"n\", \"children\": [";
        for (int i = 0; i < levels; ++i) text += "]}";
        return text + "]}";
    };
    // Objects deeper than the loader goes: the first levels load, the rest is named.
    auto roots = Load(nested(120));
    // 120 objects make 242 JSON levels. That is under the parser's limit of 256, so the text is
    // read and the loader's own limit of 100 applies. The cut gives one problem, not one for each
    // level left out.
    ASSERT_EQ(roots.size(), 1u);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_THAT(problems.all()[0].message, HasSubstr("nested deeper than 100 levels"));
    // Deeper than any JSON the program reads: the file is refused before it is parsed.
    problems.clear();
    // 5000 objects make 10002 JSON levels, so the limit of 256 applies first and not even the
    // outermost object is created.
    roots = Load(nested(5000));
    EXPECT_TRUE(roots.empty());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_THAT(problems.all()[0].message, HasSubstr("values are nested deeper than 256 levels"));
}

// One text that is refused as a whole. `message` may be just a part of the problem's full text,
// and `name` becomes the end of the test's name.
struct BrokenCase {
    const char* name;
    const char* text;
    const char* message;
};

// Adds the parameter to the scene fixture, so each case has a runtime and a problem list of its
// own.
class BrokenSceneTest : public SceneLoaderTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenSceneTest, FailsOutrightAndCreatesNothing) {
    // Makes the count before the load 1 instead of 0, so the comparison would also notice a failed
    // load that removes what was there.
    GameObject::Create("Existing");
    size_t before = runtime.ActiveScene().ObjectCount();
    auto roots = Load(GetParam().text);
    EXPECT_TRUE(roots.empty());
    EXPECT_EQ(runtime.ActiveScene().ObjectCount(), before);
    // A refused file gives a single problem, with no further ones that merely follow from it.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_THAT(problems.all()[0].ToString(), HasSubstr(GetParam().message));
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenSceneTest,
    ::testing::Values(
        BrokenCase{"Empty", "", "test.json: $: invalid JSON: parse error at line 1, column 1"},
        BrokenCase{"MissingComma", "{\"objects\": [\n {\"name\": \"A\"}\n {\"name\": \"B\"}]}",
                   "test.json: $: invalid JSON: parse error at line 3, column 2: syntax error while parsing array - "
                   "unexpected '{'; expected ']'"},
        BrokenCase{"Truncated", "{\"objects\": [{\"name\": \"A\"", "invalid JSON: parse error at line 1"},
        BrokenCase{"NotAnObject", "[1, 2]", "test.json: $: expected {\"objects\": [ ... ]}, got an array of 2"},
        BrokenCase{"NoObjects", "{\"things\": []}", "test.json: $: missing \"objects\""},
        BrokenCase{"ObjectsNotArray", "{\"objects\": {}}", "test.json: $.objects: expected an array of objects, got an object"}),
    [](const auto& tp) { return tp.param.name; });

TEST_F(SceneLoaderTest, UnreadableFileIsNamed) {
    Log::Capture capture;
    // LoadInto returns only the roots, so the caller sees an empty list and the reason goes to the
    // log.
    auto roots = SceneLoader::LoadInto(Fixture("project/scenes/NoSuchFile.json"), DataFileKind::Scene, runtime.ActiveScene());
    EXPECT_TRUE(roots.empty());
    EXPECT_TRUE(capture.ContainsPart("NoSuchFile.json: $: cannot read the file"));
}

TEST_F(SceneLoaderTest, LoadUnderAParentKeepsLocalValues) {
    GameObject* parent = GameObject::Create("Parent");
    // Moves the parent off the origin; at the origin, local and world positions would be equal and
    // the position check below would prove nothing.
    parent->transform()->SetLocalPosition(Vector3(10, 0, 0));
    auto roots = SceneLoader::LoadInto(Fixture("project/scenes/Beta.json"), DataFileKind::Scene, runtime.ActiveScene(),
                                       parent->transform());
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(roots[0]->transform()->parent(), parent->transform());
    // This is the world position: the parent's (10, 0, 0) plus the root's local zero. If the load
    // kept world positions instead, the root would be at (0, 0, 0).
    EXPECT_EQ(roots[0]->transform()->position(), Vector3(10, 0, 0));
    // One Awake and one OnEnable, although the object passes through staging on its way to the
    // parent: building it there must not wake it.
    EXPECT_THAT(Events(), ElementsAre("Beta Probe:Awake speed=3 target=none buddy=none", "Beta Probe:OnEnable"));
    // The staging object is gone: only the parent and the loaded object are left.
    EXPECT_EQ(runtime.ActiveScene().ObjectCount(), 2u);
}

}  // namespace
