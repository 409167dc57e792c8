/*
 * Runs the object pool inside a live runtime. Inactive templates live in a scene of their own, a
 * pool component receives a list of them, and one frame is run so that the copies exist before a
 * test asks for one. A copy goes back to the pool by being deactivated, so the tests steer the
 * pool through active flags alone and read the result from the returned pointers, the copies'
 * names and the size of the pooled list.
 */
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "game/util/ObjectPooling.h"

using namespace eng;
using game::ObjectPooling;
using game::ObjectPoolItem;

namespace {
// A template held outside the running scenes, as the resource layer keeps them.
class FixturePrefab : public Prefab {
public:
    FixturePrefab(Scene& store, const std::string& tag) {
        root_ = GameObject::Create("tpl-" + tag, &store);
        root_->SetTag(tag);
        root_->SetActive(false);
    }
    GameObject* root() const override { return root_; }

private:
    GameObject* root_;
};

struct PoolFixture : ::testing::Test {
    Runtime rt;
    // Declared after the runtime, so it is constructed second and destroyed first: the runtime
    // exists for the scene's whole life.
    Scene store{"templates"};
    ObjectPooling* MakePool(std::vector<ObjectPoolItem> items) {
        auto* pool = GameObject::Create("pool")->AddComponent<ObjectPooling>();
        // The list has to be in place before the frame below, because that frame turns it into
        // copies.
        pool->itemsToPool = std::move(items);
        rt.Frame();  // Start makes the copies
        return pool;
    }
    std::shared_ptr<FixturePrefab> Tpl(const std::string& tag) { return std::make_shared<FixturePrefab>(store, tag); }
};
}  // namespace

TEST_F(PoolFixture, PreCreatesInactiveChildrenAndHandsThemOutActivated) {
    auto* pool = MakePool({{Tpl("Sound"), 2, false}});
    ASSERT_EQ(pool->pooledObjects.size(), 2u);
    EXPECT_EQ(ObjectPooling::Instance.Get(), pool);
    for (auto& h : pool->pooledObjects) {
        EXPECT_FALSE(h->activeSelf());
        EXPECT_EQ(h->transform()->parent(), pool->transform());
    }
    GameObject* a = pool->GetPooledObject("Sound");
    GameObject* b = pool->GetPooledObject("Sound");
    // Stops the test on a null result, since the lines below dereference the copy.
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_EQ(pool->GetPooledObject("Sound"), nullptr);  // all in use, may not grow
    EXPECT_EQ(pool->GetPooledObject("Other"), nullptr);
    a->SetActive(false);  // given back
    EXPECT_EQ(pool->GetPooledObject("Sound"), a);
}

TEST_F(PoolFixture, ExpandsByOneCopyWhenAllowed) {
    auto* pool = MakePool({{Tpl("Sound"), 1, true}});
    // Uses up the single prepared copy, so the next request finds none free and has to grow the
    // list from 1 to 2.
    pool->GetPooledObject("Sound");
    GameObject* extra = pool->GetPooledObject("Sound");
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(pool->pooledObjects.size(), 2u);
    EXPECT_TRUE(extra->activeSelf());
}

TEST_F(PoolFixture, CopyUnderAnInactiveParentCountsAsInactive) {
    auto* pool = MakePool({{Tpl("Sound"), 1, false}});
    GameObject* a = pool->GetPooledObject("Sound");
    GameObject* holder = GameObject::Create("holder");
    a->transform()->SetParent(holder->transform());
    // The copy's own flag stays on and only its parent is off, so the next request succeeds only
    // if the pool looks at the state in the hierarchy. With one copy and no growth allowed, the
    // other outcome would be null.
    holder->SetActive(false);
    EXPECT_EQ(pool->GetPooledObject("Sound"), a);
}

TEST_F(PoolFixture, SameTagItemsHandOutInListOrderAndOnlyTheFirstExpandableGrows) {
    auto first = Tpl("Sound");
    auto second = Tpl("Sound");
    first->root()->SetName("first");
    second->root()->SetName("second");
    auto* pool = MakePool({{first, 1, false}, {second, 1, true}});
    EXPECT_EQ(pool->GetPooledObject("Sound")->name(), "first(Clone)");
    EXPECT_EQ(pool->GetPooledObject("Sound")->name(), "second(Clone)");
    // Both prepared copies are busy by now. The first item may not grow, so the new copy comes
    // from the second: 1 + 1 + 1 = 3 in the list.
    EXPECT_EQ(pool->GetPooledObject("Sound")->name(), "second(Clone)");
    EXPECT_EQ(pool->pooledObjects.size(), 3u);
}

TEST_F(PoolFixture, LastCreatedPoolWinsAndADestroyedOneIsNone) {
    auto* a = MakePool({});
    auto* b = MakePool({});
    EXPECT_EQ(ObjectPooling::Instance.Get(), b);
    Object::Destroy(b->gameObject());
    rt.Frame();
    // The older pool still exists here, yet the instance does not fall back to it.
    EXPECT_FALSE(ObjectPooling::Instance);
    (void)a;
}
