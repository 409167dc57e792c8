// The single live instance of a manager: the first claims the place, a copy is refused and
// goes, the place empties when the holder is destroyed, and each runtime keeps its own.
#include "engine/core/SingleInstance.h"

#include <gtest/gtest.h>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

using namespace eng;

namespace {

// Awake claims the place and OnDestroy gives it up, so Instance() follows the life of the holder.
class Manager : public Component {
public:
    static Manager* Instance() { return SingleInstance<Manager>::Get(); }
    void Awake() override {
        // A refused copy destroys its whole object, not just this component. Its OnDestroy calls
        // Release as well, so a Release from a copy must leave the holder in place.
        if (!SingleInstance<Manager>::Claim(this)) Object::Destroy(gameObject());
    }
    void OnDestroy() override { SingleInstance<Manager>::Release(this); }
};

class Other : public Component {};

TEST(SingleInstance, TheFirstHoldsThePlaceACopyGoesAndTheEndOfTheHolderEmptiesIt) {
    Runtime rt;
    EXPECT_EQ(Manager::Instance(), nullptr);
    Manager* first = GameObject::Create("first")->AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), first);
    GameObject* copyObject = GameObject::Create("copy");
    copyObject->AddComponent<Manager>();
    // The copy asked to be destroyed while AddComponent ran; one frame lets that take effect
    // before the checks.
    rt.Frame();
    EXPECT_EQ(Manager::Instance(), first) << "a copy does not take the place";
    EXPECT_EQ(GameObject::Find("copy"), nullptr) << "the copy destroyed itself";
    EXPECT_EQ(SingleInstance<Other>::Get(), nullptr) << "each class has its own place";
    Object::Destroy(first->gameObject());
    rt.Frame();
    EXPECT_EQ(Manager::Instance(), nullptr);
    Manager* next = GameObject::Create("next")->AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), next) << "the place is free again";
}

TEST(SingleInstance, EachRuntimeStartsWithoutOneAndNoneWithoutARuntime) {
    // No Runtime exists at this point, so Get has to answer null without one.
    EXPECT_EQ(Manager::Instance(), nullptr);
    {
        Runtime rt;
        GameObject::Create("held")->AddComponent<Manager>();
        ASSERT_NE(Manager::Instance(), nullptr);
    }
    // The holder above was not destroyed by hand: its runtime ended while it held the place.
    Runtime fresh;
    EXPECT_EQ(Manager::Instance(), nullptr);
}

}  // namespace
