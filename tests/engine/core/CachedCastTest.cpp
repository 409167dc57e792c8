// The memoised cast must answer exactly as dynamic_cast does, whatever mix of types it sees.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/core/CachedCast.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

using namespace eng;

namespace {

// The virtual destructor makes the type polymorphic, which dynamic_cast needs, and lets a
// unique_ptr<Shape> destroy derived objects properly.
struct Shape {
    virtual ~Shape() = default;
    int id = 0;
};
// Unrelated to Shape, so a cast from Shape* succeeds only when the real object also has this base.
struct Listener {
    virtual ~Listener() = default;
    int heard = 0;
};
struct Round : Shape {};
struct Ball : Round {};
// Listener is a second base: casting to it moves the pointer.
struct Bell : Shape, Listener {
    double tone = 1.0;
};
// Carries Listener beside Round, so Round and Listener must be found in it while Ball and Bell
// must miss.
struct Drum : Round, Listener {};

// A hundred more types, so that the table's slots are shared and overwritten.
template <int N>
struct Many : Shape {};
// The comma fold pushes one object per index, in order, each of its own type Many<N>.
template <int... N>
void AddMany(std::vector<std::unique_ptr<Shape>>& out, std::integer_sequence<int, N...>) {
    (out.push_back(std::make_unique<Many<N>>()), ...);
}

template <class T>
void ExpectSameAsDynamicCast(const std::vector<std::unique_ptr<Shape>>& all) {
    // Later rounds ask again for types already seen, so answers that were remembered, or
    // overwritten since, are compared as well as first ones. A failed ASSERT returns from this
    // helper only, not from the test that called it.
    for (int round = 0; round < 3; ++round)
        for (const auto& s : all) ASSERT_EQ(CachedCast<T>(s.get()), dynamic_cast<T*>(s.get())) << typeid(*s).name();
}

TEST(CachedCast, AnswersAsDynamicCastForBasesSecondBasesAndMisses) {
    std::vector<std::unique_ptr<Shape>> all;
    all.push_back(std::make_unique<Shape>());
    all.push_back(std::make_unique<Round>());
    all.push_back(std::make_unique<Ball>());
    all.push_back(std::make_unique<Bell>());
    all.push_back(std::make_unique<Drum>());
    AddMany(all, std::make_integer_sequence<int, 100>{});
    // Two types from the start return after the hundred others, when their table slots may have
    // been taken over.
    all.push_back(std::make_unique<Bell>());
    all.push_back(std::make_unique<Ball>());
    ExpectSameAsDynamicCast<Shape>(all);
    ExpectSameAsDynamicCast<Round>(all);
    ExpectSameAsDynamicCast<Ball>(all);
    ExpectSameAsDynamicCast<Bell>(all);
    ExpectSameAsDynamicCast<Listener>(all);
    // Matches a single object, at index 5 + 7 = 12; the remaining ones must give null.
    ExpectSameAsDynamicCast<Many<7>>(all);
    // The adjusted pointer reaches the real sub-object.
    Listener* l = CachedCast<Listener>(all[3].get());
    ASSERT_NE(l, nullptr);
    l->heard = 5;
    // Index 3 holds the first Bell. Writing through the cast pointer and reading through Bell
    // shows that the pointer was moved to the right sub-object, not merely non-null.
    EXPECT_EQ(static_cast<Bell*>(all[3].get())->heard, 5);
    EXPECT_EQ(CachedCast<Shape>(static_cast<Shape*>(nullptr)), nullptr);
}

class Sensor : public Component {};
class Eye : public Sensor {};

TEST(CachedCast, ComponentLookUpsFindDerivedComponentsAndSkipOthers) {
    Runtime rt;
    GameObject* g = GameObject::Create("g");
    // Added before the Eye, so the search for Eye must pass over a plain Sensor, while the search
    // for all Sensors must count both.
    g->AddComponent<Sensor>();
    auto* eye = g->AddComponent<Eye>();
    GameObject* h = GameObject::Create("h");
    auto* only = h->AddComponent<Eye>();
    EXPECT_EQ(g->GetComponent<Eye>(), eye);
    EXPECT_EQ(h->GetComponent<Sensor>(), only);
    EXPECT_EQ(g->GetComponents<Sensor>().size(), 2u);
    EXPECT_EQ(GameObject::Create("empty")->GetComponent<Sensor>(), nullptr);
}

}  // namespace
