// The object table behind handles: each runtime has its own, so two runtimes in one process,
// one after another or one beside another, never reach each other's objects through an id.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

using namespace eng;

namespace {

// An empty component, enough to take a slot in a table and be the target of a handle.
class Marker : public Component {};

}  // namespace

TEST(ObjectTable, AHandleKeptFromAGoneRuntimeReadsAsNoneInTheNextOneOnTheSameSlot) {
    Handle<GameObject> kept;
    ObjectId keptId;
    {
        Runtime first;
        // The handle outlives the runtime whose table its id belongs to.
        kept = GameObject::Create("First");
        keptId = kept.Id();
    }
    Runtime second;
    GameObject* next = GameObject::Create("Second");
    // The test depends on this: with a different slot, the old id would fail to resolve for a
    // simpler reason than belonging to another runtime.
    ASSERT_EQ(next->Id().index, keptId.index) << "both tables start empty, so both objects take the first slot";
    EXPECT_FALSE(kept);
    EXPECT_EQ(Object::Resolve(keptId), nullptr);
    EXPECT_EQ(second.objects().LiveCount(), 2u) << "the object and its transform, nothing of the first runtime";
}

TEST(ObjectTable, ARuntimeBesideAnotherSeesNoneOfItsObjectsAndGivesThemBackWhenItGoes) {
    Runtime outer;
    GameObject* mine = GameObject::Create("Outer");
    Handle<Marker> myMarker = mine->AddComponent<Marker>();
    Handle<GameObject> theirs;
    {
        // Becomes the current runtime until the end of the block, so Create and handles use its
        // table.
        Runtime inner;
        EXPECT_EQ(Runtime::Current(), &inner);
        theirs = GameObject::Create("Inner");
        EXPECT_FALSE(Handle<GameObject>(mine)) << "an id of the outer runtime reads as none in the inner one";
        EXPECT_FALSE(myMarker);
        EXPECT_EQ(GameObject::Find("Outer"), nullptr);
        EXPECT_NE(GameObject::Find("Inner"), nullptr);
        EXPECT_EQ(inner.objects().LiveCount(), 2u);
        // A frame of the inner runtime must leave the outer one's objects alone.
        inner.Frame();
    }
    EXPECT_EQ(Runtime::Current(), &outer);
    EXPECT_EQ(myMarker.Get(), mine->GetComponent<Marker>()) << "the outer runtime's handles resolve again";
    EXPECT_FALSE(theirs) << "the inner runtime's objects went with it";
    EXPECT_EQ(GameObject::Find("Inner"), nullptr);
    // The object, its transform and the marker.
    EXPECT_EQ(outer.objects().LiveCount(), 3u);
}

TEST(ObjectTable, AnObjectHeldPastItsRuntimeIsLetGoAndCanStillBeDestroyed) {
    std::unique_ptr<Marker> held;
    {
        Runtime runtime;
        // Owned by the test and attached to no GameObject, so the runtime's end does not delete
        // it, though it is entered in the runtime's table.
        held = std::make_unique<Marker>();
        ASSERT_FALSE(held->Id().IsNone());
        EXPECT_EQ(Handle<Marker>(held.get()).Get(), held.get());
    }
    EXPECT_TRUE(held->Id().IsNone()) << "its table is gone, so nothing can resolve to it";
    Runtime next;
    EXPECT_FALSE(Handle<Marker>(held.get()));
    held.reset();  // leaves no table: the one it was in is gone
    EXPECT_EQ(next.objects().LiveCount(), 0u);
}

TEST(ObjectTable, ObjectsMadeWhileNoRuntimeRunsAreThoseOfTheProcess) {
    // With a runtime current, the marker below would be entered in that runtime's table instead.
    ASSERT_EQ(Runtime::Current(), nullptr);
    // Counts are compared with this starting value, since the process table may already hold other
    // objects.
    const size_t before = ObjectTable::Process().LiveCount();
    auto loose = std::make_unique<Marker>();
    EXPECT_EQ(ObjectTable::Process().LiveCount(), before + 1);
    Handle<Marker> handle = loose.get();
    EXPECT_EQ(handle.Get(), loose.get());
    {
        Runtime runtime;
        EXPECT_FALSE(handle) << "a runtime resolves only its own objects";
    }
    // The handle itself never changed; once the runtime is gone, its id is looked up in the
    // process table again.
    EXPECT_EQ(handle.Get(), loose.get());
    loose.reset();
    // Deleting the object clears its entry, so the handle reads as none without being reset.
    EXPECT_FALSE(handle);
    EXPECT_EQ(ObjectTable::Process().LiveCount(), before);
}
