/*
 * Checks how a prefab template is kept and how it is copied into live objects. The fixture starts
 * a runtime, points the resource roots at the test project and loads the crate template; the tests
 * then copy a template or a live object and inspect the result. They read the references held by
 * the Probe components and the shared Events() log, which records wake-ups in order and is emptied
 * before each fixture test. The last test needs no template and calls the registered copy
 * functions directly.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/data/Prefab.h"
#include "engine/data/Resources.h"
#include "tests/engine/data/TestTypes.h"

using namespace eng;
using namespace datatest;
using ::testing::ElementsAre;

namespace {

class InstantiateTest : public ::testing::Test {
protected:
    // The types are registered before the load, because the crate is built from components such as
    // Probe that have to be known by then.
    void SetUp() override {
        RegisterTestTypes();
        Events().clear();
        Resources::SetRoots({Fixture("project/resources")});
        crate = Resources::Load<Prefab>("Crates/Crate");
        ASSERT_TRUE(crate);
    }
    // Lets go of the template while the runtime it was loaded in is still running.
    void TearDown() override { crate.reset(); }
    Runtime runtime;
    AssetPtr<Prefab> crate;
};

// The root's own flag stays true and an inactive holder above it keeps it asleep, so a copy placed
// without that holder comes out active. The two frames at the end show that no late wake-up
// follows.
TEST_F(InstantiateTest, TemplateStaysAsleepOutsideTheScene) {
    GameObject* root = crate->root();
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(root->activeSelf()) << "the authored flag is kept on the root";
    EXPECT_FALSE(root->activeInHierarchy());
    EXPECT_NE(root->scene(), &runtime.ActiveScene());
    EXPECT_EQ(GameObject::Find("Crate"), nullptr);
    EXPECT_EQ(FindObjectOfType<Probe>(true), nullptr);
    EXPECT_TRUE(Events().empty());
    runtime.Frames(2);
    EXPECT_TRUE(Events().empty());
}

TEST_F(InstantiateTest, CopyReferencesPointAtTheCopyNotTheOriginal) {
    GameObject* copy = InstantiatePrefab(*crate);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->scene(), &runtime.ActiveScene());
    Transform* lid = copy->transform()->Find("Lid");
    ASSERT_NE(lid, nullptr);
    Transform* knob = lid->Find("Knob");
    ASSERT_NE(knob, nullptr);

    // The checks compare addresses with parts found by walking the copy, so a reference left on
    // the template fails even where the names match.
    const GameObject* original = crate->root();
    auto* p = copy->GetComponent<Probe>();
    auto* op = original->GetComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->speed, 6.0f);
    // Object, component and Transform references, in plain fields, lists and records.
    EXPECT_EQ(p->target.Get(), lid->gameObject());
    EXPECT_EQ(p->buddy.Get(), lid->gameObject()->GetComponent<Probe>());
    EXPECT_EQ(p->hand.Get(), lid);
    ASSERT_EQ(p->points.size(), 3u);
    EXPECT_EQ(p->points[0].Get(), copy);
    EXPECT_EQ(p->points[1].Get(), lid->gameObject());
    EXPECT_EQ(p->points[2].Get(), knob->gameObject());
    EXPECT_EQ(p->sound.clip, "creak");
    EXPECT_EQ(p->sound.source.Get(), knob->gameObject());
    ASSERT_EQ(p->sounds.size(), 1u);
    EXPECT_EQ(p->sounds[0].source.Get(), copy);
    EXPECT_EQ(lid->gameObject()->GetComponent<Probe>()->target.Get(), copy);
    EXPECT_EQ(lid->gameObject()->GetComponent<Marker>()->id, 3);

    // The original still points into itself.
    EXPECT_EQ(op->target.Get(), original->transform()->Find("Lid")->gameObject());
    EXPECT_EQ(op->sounds[0].source.Get(), original);
}

TEST_F(InstantiateTest, ReferencesOutsideTheCopiedTreeStay) {
    GameObject* outside = GameObject::Create("Outside");
    GameObject* first = InstantiatePrefab(*crate);
    auto* p = first->GetComponent<Probe>();
    // Both fields now lead out of the tree while `hand` still points at the Lid inside it, so one
    // copy shows both treatments.
    p->target = outside;
    p->buddy = outside->AddComponent<Probe>();
    // Copying a live object: its references out of the tree are kept, into it remapped.
    GameObject* second = Instantiate(first);
    auto* q = second->GetComponent<Probe>();
    EXPECT_EQ(q->target.Get(), outside);
    EXPECT_EQ(q->buddy.Get(), outside->GetComponent<Probe>());
    EXPECT_EQ(q->hand.Get(), second->transform()->Find("Lid"));
}

TEST_F(InstantiateTest, CopyWakesWhenCreatedAndStartsBeforeItsFirstUpdate) {
    GameObject* copy = InstantiatePrefab(*crate, Vector3(1, 2, 3), Quaternion::Identity());
    EXPECT_EQ(copy->transform()->position(), Vector3(1, 2, 3));
    // ElementsAre matches the whole log, so this also proves that no Start ran before the frame.
    // The lid's target reads Crate(Clone), not Crate: references are already moved to the copy
    // when Awake runs.
    EXPECT_THAT(Events(), ElementsAre("Crate(Clone):Awake speed=6 target=Lid buddy=Lid", "Crate(Clone):OnEnable",
                                      "Lid:Awake speed=1.5 target=Crate(Clone) buddy=none", "Lid:OnEnable"));
    runtime.Frame();
    EXPECT_THAT(Events(), ::testing::Contains("Crate(Clone):Start"));
}

TEST_F(InstantiateTest, InactiveTemplateGivesInactiveCopy) {
    auto sleeping = Resources::Load<Prefab>("Crates/Sleeping");
    ASSERT_TRUE(sleeping);
    GameObject* copy = InstantiatePrefab(*sleeping);
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_TRUE(Events().empty());
    // Awake and OnEnable come from this call itself, without a frame in between.
    copy->SetActive(true);
    EXPECT_THAT(Events(), ElementsAre(::testing::StartsWith("Sleeping(Clone):Awake"), "Sleeping(Clone):OnEnable"));
}

TEST_F(InstantiateTest, UnderAParentGoesToTheParentsScene) {
    GameObject* parent = GameObject::Create("Truck");
    GameObject* copy = InstantiatePrefab(*crate, parent->transform());
    EXPECT_EQ(copy->transform()->parent(), parent->transform());
    EXPECT_EQ(copy->scene(), parent->scene());
}

TEST(CopyFields, RecordCopyKeepsReferencesAndCopiesLists) {
    RegisterTestTypes();
    Runtime runtime;
    GameObject* a = GameObject::Create("a");
    SoundRecord src{"boom", 0.5f, Mood::Angry, a};
    SoundRecord dst;
    // The destination is the first argument. No tree is being copied, so there is nothing to remap
    // and `source` must still be `a`.
    TypeOf<SoundRecord>()->copy(&dst, &src);
    EXPECT_EQ(dst.clip, "boom");
    EXPECT_FLOAT_EQ(dst.volume, 0.5f);
    EXPECT_EQ(dst.mood, Mood::Angry);
    EXPECT_EQ(dst.source.Get(), a);

    std::vector<SoundRecord> list{src, SoundRecord{"x"}};
    // Starts empty, so the list copy has to size the destination itself, from 0 elements to 2.
    std::vector<SoundRecord> out;
    TypeOf<std::vector<SoundRecord>>()->copy(&out, &list);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[1].clip, "x");
}

}  // namespace
