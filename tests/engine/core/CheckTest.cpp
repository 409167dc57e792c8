// The invariants whose breach ends the program with its reason instead of corrupting objects.
#include <gtest/gtest.h>

#include "engine/core/Check.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

using namespace eng;

namespace {

class Marker : public Component {};

// Destroys itself again from its own OnDestroy: a second destruction of one component.
class SelfDestroyer : public Component {
public:
    bool armed = true;  ///< disarmed once the death is seen, so the test's own teardown passes
    void OnDestroy() override {
        if (armed) Runtime::Current()->DestroyComponentNow(this);
    }
};

}  // namespace

TEST(CheckDeathTest, AFailedCheckNamesWhatBrokeAndWhere) {
    const int count = 3;
    EXPECT_DEATH(ENG_CHECK(count < 2, "{} things where 2 fit", count),
                 "Fatal: 3 things where 2 fit \\(check count < 2 failed at .*CheckTest.cpp:[0-9]+\\)");
}

TEST(CheckDeathTest, AHandleUsedAfterItsObjectIsGoneEndsTheProgram) {
    Runtime runtime;
    GameObject* g = GameObject::Create("Doomed");
    Handle<Marker> marker = g->AddComponent<Marker>();
    Handle<GameObject> object = g;
    EXPECT_TRUE(marker->enabled());
    Object::Destroy(g);
    runtime.Frame();
    ASSERT_FALSE(marker);
    EXPECT_DEATH((void)marker->enabled(),
                 "a handle was used after its object \\(slot [0-9]+, generation [0-9]+\\) was destroyed");
    EXPECT_DEATH((void)(*object).Name(), "a handle was used after its object");
    EXPECT_DEATH((void)Handle<Marker>()->enabled(), "a handle that was never set was used");
}

TEST(CheckDeathTest, AComponentDestroyedTwiceEndsTheProgram) {
    Runtime runtime;
    auto* withObject = GameObject::Create("Twice")->AddComponent<SelfDestroyer>();
    Object::Destroy(withObject->gameObject());
    EXPECT_DEATH(runtime.Frame(), "the component .*SelfDestroyer.* of \"Twice\" was destroyed twice");
    withObject->armed = false;
    // The same component destroyed on its own (not with its object) is caught the same way.
    auto* alone = GameObject::Create("Alone")->AddComponent<SelfDestroyer>();
    Object::Destroy(alone);
    EXPECT_DEATH(runtime.Frame(), "of \"Alone\" was destroyed twice");
    alone->armed = false;
}

TEST(CheckDeathTest, AChildIndexOutOfRangeEndsTheProgram) {
    Runtime runtime;
    GameObject* parent = GameObject::Create("Parent");
    GameObject::Create("Child")->transform()->SetParent(parent->transform());
    EXPECT_EQ(parent->transform()->GetChild(0)->gameObject()->Name(), "Child");
    for (int index : {-1, 1, 40})
        EXPECT_DEATH(parent->transform()->GetChild(index),
                     "child index " + std::to_string(index) + " of \"Parent\" out of range \\[0, 1\\)");
}
