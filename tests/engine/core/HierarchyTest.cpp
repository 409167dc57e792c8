/*
 * Checks the object tree: poses through parents, sibling order, look-ups by name, tag and type,
 * and whether an object counts as active. World matrices and active states are kept between
 * changes, so the tests for them read the value once, change something above the object and read
 * again. The expected matrices are worked out separately from the local poses alone. Each test
 * makes its own Runtime first, because GameObject::Create puts new objects into the current one.
 */
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

using namespace eng;

namespace {
// Compares each axis within a tolerance, since rotations through sines and cosines do not land on
// round numbers.
void ExpectVec(Vector3 a, Vector3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}
class Marker : public Component {};
}  // namespace

TEST(Transform, WorldPoseComposesThroughParents) {
    Runtime rt;
    auto* p = GameObject::Create("p")->transform();
    auto* c = GameObject::Create("c")->transform();
    p->SetPosition({10, 0, 0});
    p->SetRotation(Quaternion::Euler(0, 90, 0));
    p->SetLocalScale({2, 2, 2});
    // false keeps the local pose, so the child takes on the parent's position, yaw and scale.
    c->SetParent(p, false);
    c->SetLocalPosition({0, 0, 1});
    // The parent's forward is +x after a 90 degree yaw; scale 2 doubles the offset.
    ExpectVec(c->position(), {12, 0, 0});
    ExpectVec(c->forward(), {1, 0, 0});
    ExpectVec(c->lossyScale(), {2, 2, 2});
    c->SetPosition({10, 5, 0});
    // The world offset from the parent is (0, 5, 0). The yaw leaves y alone and the scale of 2
    // halves it, giving 2.5.
    ExpectVec(c->localPosition(), {0, 2.5f, 0});
    ExpectVec(p->InverseTransformPoint(p->TransformPoint({1, 2, 3})), {1, 2, 3});
}

TEST(Transform, SetParentKeepsOrNotTheWorldPose) {
    Runtime rt;
    auto* p = GameObject::Create("p")->transform();
    p->SetPosition({5, 0, 0});
    auto* a = GameObject::Create("a")->transform();
    auto* b = GameObject::Create("b")->transform();
    a->SetPosition({1, 1, 1});
    b->SetPosition({1, 1, 1});
    a->SetParent(p, true);
    b->SetParent(p, false);
    ExpectVec(a->position(), {1, 1, 1});
    // Keeping the world pose at x 1 under a parent at x 5 needs a local x of 1 - 5 = -4. With the
    // local pose kept, b lands at 5 + 1 = 6.
    ExpectVec(a->localPosition(), {-4, 1, 1});
    ExpectVec(b->position(), {6, 1, 1});
    EXPECT_EQ(p->childCount(), 2);
    EXPECT_EQ(a->GetSiblingIndex(), 0);
    b->SetAsFirstSibling();
    // Moving b to the front changes the order from a, b to b, a.
    EXPECT_EQ(p->GetChild(0), b);
    EXPECT_EQ(p->Find("a"), a);
    a->SetParent(nullptr);
    EXPECT_EQ(p->childCount(), 1);
    // A cycle is refused.
    p->SetParent(b);
    // b is still a child of p, so p stays a root and no loop arises.
    EXPECT_EQ(p->parent(), nullptr);
}

TEST(GameObject, FindWithTagFollowsRetagsScenesAndDestruction) {
    Runtime rt;
    GameObject* a = GameObject::Create("a");
    a->SetTag("Crate");
    EXPECT_EQ(GameObject::FindWithTag("Crate"), a);
    a->SetTag("Box");
    EXPECT_EQ(GameObject::FindWithTag("Crate"), nullptr) << "a retagged object leaves its old tag";
    EXPECT_EQ(GameObject::FindWithTag("Box"), a);
    a->SetTag("Untagged");
    EXPECT_EQ(GameObject::FindWithTag("Box"), nullptr);
    // The default tag can be searched like any other.
    EXPECT_EQ(GameObject::FindWithTag("Untagged"), a);
    // An object of a scene that is not loaded (a template's) is not found.
    Scene held("Held");
    GameObject* template_ = GameObject::Create("t", &held);
    template_->SetTag("Box");
    EXPECT_EQ(GameObject::FindWithTag("Box"), nullptr);
    GameObject* b = GameObject::Create("b");
    b->SetTag("Box");
    // The template carries the same tag and was tagged earlier, yet only the object in the loaded
    // scene is returned.
    EXPECT_EQ(GameObject::FindWithTag("Box"), b);
    // Several: the first in the scenes' order, whatever order they were tagged in.
    GameObject* c = GameObject::Create("c");
    c->SetTag("Box");
    // Leaving the tag and taking it again makes b the later one to be tagged, while it still
    // stands before c in the scene.
    b->SetTag("Other");
    b->SetTag("Box");
    EXPECT_EQ(GameObject::FindWithTag("Box"), b);
    rt.DestroyNow(b);
    // DestroyNow takes effect without a frame, so the next match shows at once.
    EXPECT_EQ(GameObject::FindWithTag("Box"), c);
    rt.ReplaceActiveScene(nullptr);
    // The objects of the replaced scene are gone, and the template in the scene that is not loaded
    // still does not count.
    EXPECT_EQ(GameObject::FindWithTag("Box"), nullptr);
}

namespace {
// The world matrix worked out afresh, parent first, as a transform with nothing kept would.
Matrix4x4 FreshWorld(const Transform* t) {
    Matrix4x4 local = Matrix4x4::TRS(t->localPosition(), t->localRotation(), t->localScale());
    // Recurses up to the root. The parent's matrix stands on the left, so a point passes through
    // the local transform first.
    return t->parent() ? FreshWorld(t->parent()) * local : local;
}
void ExpectSameMatrix(const Matrix4x4& a, const Matrix4x4& b) {
    // Exact equality on purpose: a kept matrix must come from the same arithmetic as a fresh one.
    // ASSERT leaves only this helper, so the calling test goes on.
    for (int i = 0; i < 16; ++i) ASSERT_EQ(a.m[i], b.m[i]) << "element " << i;
}
}  // namespace

// Kept world matrices must be the fresh ones after any change above or at a transform.
TEST(Transform, KeptWorldMatricesFollowEveryChangeAboveThem) {
    struct Chain {
        // other is a separate root: a new parent in some cases and an untouched bystander in the
        // rest.
        Transform *root, *mid, *leaf, *other;
    };
    struct Case {
        const char* name;
        std::function<void(Chain&)> change;
    };
    const Case cases[] = {
        {"root moved", [](Chain& c) { c.root->SetLocalPosition({3, -2, 5}); }},
        {"middle turned", [](Chain& c) { c.mid->SetLocalRotation(Quaternion::Euler({0, 70, 10})); }},
        {"middle scaled", [](Chain& c) { c.mid->SetLocalScale({2, 1, 0.5f}); }},
        {"leaf placed in world space", [](Chain& c) { c.leaf->SetPosition({1, 1, 1}); }},
        {"middle moved under another parent", [](Chain& c) { c.mid->SetParent(c.other, true); }},
        {"middle moved keeping its local pose", [](Chain& c) { c.mid->SetParent(c.other, false); }},
        {"middle made a root", [](Chain& c) { c.mid->SetParent(nullptr, false); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // A new runtime for each case, so no object or kept matrix carries over.
        Runtime rt;
        Chain c{GameObject::Create("root")->transform(), GameObject::Create("mid")->transform(),
                GameObject::Create("leaf")->transform(), GameObject::Create("other")->transform()};
        c.mid->SetParent(c.root, false);
        c.leaf->SetParent(c.mid, false);
        c.root->SetLocalRotation(Quaternion::Euler({0, 30, 0}));
        c.mid->SetLocalPosition({0, 1, 2});
        c.leaf->SetLocalPosition({0.5f, 0, 0});
        c.other->SetLocalPosition({-4, 0, 1});
        // A scale and position unlike root's, so moving the middle under other shows in the leaf's
        // matrix even when the local pose is kept.
        c.other->SetLocalScale({1.5f, 1.5f, 1.5f});
        // Read first, so that the matrices are kept before the change.
        (void)c.leaf->position();
        (void)c.leaf->worldToLocalMatrix();
        // Taken after the first reads and compared after more of them, so a read that renewed the
        // stamp would be noticed.
        const uint64_t leafStamp = c.leaf->changeStamp(), otherStamp = c.other->changeStamp();
        (void)c.leaf->rotation();
        (void)c.leaf->lossyScale();
        EXPECT_EQ(c.leaf->changeStamp(), leafStamp) << "reading changed nothing";
        k.change(c);
        // The stamp is what the physics step trusts to skip a resting object: every change
        // above the leaf renews it, and stamps are never shared between transforms.
        EXPECT_NE(c.leaf->changeStamp(), leafStamp);
        EXPECT_NE(c.leaf->changeStamp(), c.other->changeStamp());
        // other may gain a child here, but its own pose does not change, so its stamp must stay.
        EXPECT_EQ(c.other->changeStamp(), otherStamp) << "a change elsewhere renewed an unrelated stamp";
        ExpectSameMatrix(c.leaf->localToWorldMatrix(), FreshWorld(c.leaf));
        ExpectSameMatrix(c.leaf->worldToLocalMatrix(), FreshWorld(c.leaf).Inverse());
        ExpectSameMatrix(c.mid->localToWorldMatrix(), FreshWorld(c.mid));
        Vector3 p = c.leaf->position();
        // A position is the parent's world matrix applied to the local position; the results must
        // agree to the last bit.
        Vector3 q = FreshWorld(c.leaf->parent()).MultiplyPoint3x4(c.leaf->localPosition());
        EXPECT_EQ(p.x, q.x);
        EXPECT_EQ(p.y, q.y);
        EXPECT_EQ(p.z, q.z);
    }
}

TEST(GameObject, LookupsByNameTagTypeAndPath) {
    Runtime rt;
    GameObject* root = GameObject::Create("House");
    GameObject* door = GameObject::Create("Door");
    door->transform()->SetParent(root->transform());
    door->SetTag("Wall");
    door->AddComponent<Marker>();
    GameObject* hidden = GameObject::Create("Hidden");
    hidden->SetTag("Wall");
    hidden->SetActive(false);
    EXPECT_EQ(GameObject::Find("Door"), door);
    // A slash in the name makes it a path from parent to child.
    EXPECT_EQ(GameObject::Find("House/Door"), door);
    EXPECT_EQ(GameObject::Find("Hidden"), nullptr);  // inactive objects are not found
    EXPECT_EQ(GameObject::FindWithTag("Wall"), door);
    // hidden carries the same tag but is inactive, so only door is counted.
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Wall").size(), 1u);
    EXPECT_EQ(FindObjectOfType<Marker>(), door->GetComponent<Marker>());
    // Inactive objects count only when asked for; the persistent scene comes first; objects
    // being destroyed are gone from every look-up.
    auto* hiddenMarker = hidden->AddComponent<Marker>();
    EXPECT_EQ(FindObjectsOfType<Marker>().size(), 1u);
    EXPECT_EQ(FindObjectsOfType<Marker>(true).size(), 2u);
    GameObject* kept = GameObject::Create("Kept");
    kept->SetTag("Wall");
    auto* keptMarker = kept->AddComponent<Marker>();
    // Moves kept into the persistent scene, which puts it ahead of door although it was created
    // later.
    DontDestroyOnLoad(kept);
    EXPECT_EQ(GameObject::FindWithTag("Wall"), kept);
    EXPECT_EQ(FindObjectOfType<Marker>(), keptMarker);
    EXPECT_EQ((FindObjectsOfType<Marker>(true)), (std::vector<Marker*>{keptMarker, door->GetComponent<Marker>(), hiddenMarker}));
    // No frame runs after this, so the look-ups below must already leave the object out.
    Object::Destroy(kept);
    EXPECT_EQ(GameObject::FindWithTag("Wall"), door);
    EXPECT_EQ(GameObject::Find("Kept"), nullptr);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Wall"), std::vector<GameObject*>{door});
    EXPECT_EQ(root->GetComponentInChildren<Marker>(), door->GetComponent<Marker>());
    // The search upwards starts at the object itself: door has the marker and its parent has none.
    EXPECT_EQ(door->GetComponentInParent<Marker>(), door->GetComponent<Marker>());
    // The search downwards also starts at the object itself.
    EXPECT_TRUE(root->GetComponentInChildren<Transform>() == root->transform());
    EXPECT_EQ(LayerMask::NameToLayer("Player_1"), 9);
    EXPECT_TRUE(LayerMask::GetMask({"Ground"}).Contains(LayerMask::NameToLayer("Ground")));
    EXPECT_FALSE(LayerMask::GetMask({"Ground"}).Contains(0));
    // An unknown layer name gives -1, which must not be used as a bit position.
    EXPECT_EQ(LayerMask::NameToLayer("NoSuchLayer"), -1);
}

// The answer is kept between changes; every kind of change above an object must still show.
TEST(GameObject, ActiveInHierarchyFollowsEveryChangeAboveIt) {
    struct Chain {
        GameObject *root, *mid, *leaf, *off;  ///< off: an inactive root
    };
    struct Case {
        const char* name;
        std::function<void(Chain&)> change;
        bool leafActive;
    };
    const Case cases[] = {
        {"root deactivated", [](Chain& c) { c.root->SetActive(false); }, false},
        {"middle deactivated", [](Chain& c) { c.mid->SetActive(false); }, false},
        {"middle deactivated and again activated",
         [](Chain& c) {
             c.mid->SetActive(false);
             (void)c.leaf->activeInHierarchy();
             c.mid->SetActive(true);
         },
         true},
        {"middle moved under an inactive root", [](Chain& c) { c.mid->transform()->SetParent(c.off->transform()); }, false},
        {"leaf made a root", [](Chain& c) { c.leaf->transform()->SetParent(nullptr); }, true},
        {"inactive root activated, middle under it",
         [](Chain& c) {
             // Puts the leaf below an inactive root first, so the later activation has to reach it
             // through two levels.
             c.mid->transform()->SetParent(c.off->transform());
             (void)c.leaf->activeInHierarchy();
             c.off->SetActive(true);
         },
         true},
        {"leaf moved out, then the middle destroyed",
         [](Chain& c) {
             c.leaf->transform()->SetParent(c.off->transform());
             (void)c.leaf->activeInHierarchy();
             // The leaf leaves the inactive root before the middle is destroyed, so it must end up
             // active and must not be destroyed with its former parent.
             c.leaf->transform()->SetParent(c.root->transform());
             Object::Destroy(c.mid);
             // Destroy only marks the object; running a frame carries it out.
             Runtime::Current()->Frame();
         },
         true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Runtime rt;
        Chain c{GameObject::Create("root"), GameObject::Create("mid"), GameObject::Create("leaf"),
                GameObject::Create("off")};
        c.mid->transform()->SetParent(c.root->transform());
        c.leaf->transform()->SetParent(c.mid->transform());
        c.off->SetActive(false);
        ASSERT_TRUE(c.leaf->activeInHierarchy());  // asked first, so that an answer is kept
        // The id is kept instead of trusting the pointer: if a change wrongly destroyed the leaf,
        // Resolve would give null and not a dangling address.
        const ObjectId leaf = c.leaf->Id();
        k.change(c);
        auto* g = static_cast<GameObject*>(Object::Resolve(leaf));
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->activeInHierarchy(), k.leafActive);
    }
}
