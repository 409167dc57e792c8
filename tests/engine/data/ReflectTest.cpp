/*
 * Checks the tables that describe the fields of records and components, and the reading and
 * copying done through them. RegisterLocal adds small types whose registered base is not at the
 * object's own address, so a field reached without the base's offset would land in the wrong
 * bytes. Tests fill objects from JSON, or copy them, and compare the results field by field;
 * others check re-registration, a field of an unregistered type, and display names.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Runtime.h"
#include "engine/data/FieldReader.h"
#include "engine/data/Reflect.h"
#include "tests/engine/data/TestTypes.h"

using namespace eng;
using namespace datatest;
using ::testing::ElementsAre;

namespace {

// A record hierarchy like the catalogue's, with a second base placed first so that the
// registered base does not share the record's address.
struct Tagged {
    virtual ~Tagged() = default;
    // Sits in the first base and is not registered; it must stay 0 when the fields of Base are
    // written.
    int32_t tagValue = 0;
};
struct Base {
    std::string uniqueID;
    int32_t cost = 0;
};
struct Derived : Tagged, Base {
    int32_t extra = 0;
};
// RegisterLocal has no entry for this type, though Holder's inner field uses it.
struct Unregistered {
    int32_t x = 0;
};
struct Holder {
    Unregistered inner;
};

// A component whose Component base is not at its address.
struct Mixin {
    virtual ~Mixin() = default;
    // Nonzero start values let a stray write show up: the copy test expects padding[2] to be 3.
    double padding[3] = {1, 2, 3};
};
class Mixed : public Mixin, public Component {
public:
    float weight = 1.0f;
    Handle<GameObject> other;
};

void RegisterLocal() {
    // SetUp calls this before each test; the flag lets the registrations run once per process.
    static bool done = false;
    if (done) return;
    done = true;
    RegisterRecord<Base>("Base").Field("uniqueID", &Base::uniqueID).Field("cost", &Base::cost);
    RegisterRecord<Derived>("Derived").Base<Base>().Field("extra", &Derived::extra);
    RegisterRecord<Holder>("Holder").Field("inner", &Holder::inner);
    RegisterComponent<Mixed>("Mixed").Field("weight", &Mixed::weight).Field("other", &Mixed::other);
}

class ReflectTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestTypes();
        RegisterLocal();
    }
};

TEST_F(ReflectTest, RegisteringAgainReplacesFieldsInsteadOfAddingThem) {
    // Counted after SetUp has registered Marker, so a second registration that added fields would
    // make the number grow.
    size_t before = TypeOf<Marker>()->fields.size();
    RegisterComponent<Marker>("Marker").Field("id", &Marker::id);
    EXPECT_EQ(TypeOf<Marker>()->fields.size(), before);
    EXPECT_EQ(FindTypeByName("Marker"), TypeOf<Marker>());
    EXPECT_EQ(FindTypeByName("NoSuchType"), nullptr);
}

TEST_F(ReflectTest, InheritedFieldsComeFirstAndAddressTheBase) {
    const TypeInfo* t = TypeOf<Derived>();
    std::vector<std::string> names;
    for (const FieldInfo* f : t->AllFields()) names.push_back(f->name);
    EXPECT_THAT(names, ElementsAre("uniqueID", "cost", "extra"));
    EXPECT_NE(t->FindField("cost"), nullptr);

    Derived d;
    DataProblems problems;
    FieldReader reader("r.json", problems, nullptr, false);
    reader.ReadFields(*t, Json::parse(R"({"uniqueID": "hat", "cost": 40, "extra": 2})"), &d, "$", {});
    EXPECT_TRUE(problems.empty()) << problems.Joined();
    EXPECT_EQ(d.uniqueID, "hat");
    EXPECT_EQ(d.cost, 40);
    EXPECT_EQ(d.extra, 2);
    EXPECT_EQ(d.tagValue, 0) << "nothing written over the other base";

    Derived copy;
    // The copy needs the same offsets as the read: uniqueID and cost lie in the Base part, extra
    // in Derived itself.
    t->copy(&copy, &d);
    EXPECT_EQ(copy.uniqueID, "hat");
    EXPECT_EQ(copy.cost, 40);
    EXPECT_EQ(copy.extra, 2);
}

TEST_F(ReflectTest, ComponentWhoseBaseIsNotAtItsAddress) {
    Runtime runtime;
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    auto* m = a->AddComponent<Mixed>();
    m->weight = 7;
    // b is not in the tree under a, so the copy must keep this reference instead of remapping it.
    m->other = b;
    GameObject* copy = Instantiate(a);
    auto* c = copy->GetComponent<Mixed>();
    ASSERT_NE(c, nullptr);
    EXPECT_FLOAT_EQ(c->weight, 7.0f);
    EXPECT_EQ(c->other.Get(), b);
    EXPECT_EQ(c->padding[2], 3.0);
}

TEST_F(ReflectTest, UnregisteredRecordIsReportedNotGuessed) {
    Holder h;
    DataProblems problems;
    FieldReader reader("r.json", problems, nullptr, false);
    reader.ReadFields(*TypeOf<Holder>(), Json::parse(R"({"inner": {"x": 3}})"), &h, "$", {});
    // The unknown type costs one problem and the field is left alone: x stays 0 although the JSON
    // says 3.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_THAT(problems.all()[0].ToString(), ::testing::HasSubstr("is not registered"));
    EXPECT_EQ(h.inner.x, 0);
}

struct NameCase {
    const TypeInfo* type;
    const char* name;
};

TEST_F(ReflectTest, DisplayNames) {
    // List and array names are built from the element's name. A GameObject reference shows the
    // bare type name, while references to components and Transforms are wrapped in Ref.
    const NameCase cases[] = {
        {TypeOf<float>(), "float"},
        {TypeOf<int32_t>(), "int"},
        {TypeOf<std::vector<Vector3>>(), "List<Vector3>"},
        {TypeOf<std::array<int32_t, 4>>(), "Array<int,4>"},
        {TypeOf<Handle<Probe>>(), "Ref<Probe>"},
        {TypeOf<Handle<Transform>>(), "Ref<Transform>"},
        {TypeOf<Handle<GameObject>>(), "GameObject"},
        {TypeOf<AssetPtr<Note>>(), "Asset<Note>"},
        {TypeOf<Mood>(), "Mood"},
        {TypeOf<std::vector<SoundRecord>>(), "List<SoundRecord>"},
    };
    for (const NameCase& c : cases) EXPECT_EQ(TypeDisplayName(*c.type), c.name);
}

}  // namespace
