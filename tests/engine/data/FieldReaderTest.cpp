/*
 * Reads JSON into the fields of a component and checks both the resulting values and the reported
 * problems. A table of cases drives one test body: it creates a Probe, reads the case's JSON into
 * it, compares the problem list and then runs the case's check on the component. Type descriptions
 * have to be registered before a type is looked up, and a Runtime must exist before the object is
 * created. A separate test covers a reader for which references to scene objects are forbidden.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Runtime.h"
#include "engine/data/FieldReader.h"
#include "tests/engine/data/TestTypes.h"

using namespace eng;
using namespace datatest;
using ::testing::HasSubstr;

namespace {

// One row of the table. The check runs for failing rows too, and there it states what the field
// holds after the problem.
struct ValueCase {
    const char* name;
    // Fields not named here keep the values the Probe was constructed with.
    const char* fields;   ///< the JSON object of Probe fields
    const char* problem;  ///< substring of the single expected problem, "" for none
    std::function<bool(const Probe&)> check;
};

// GoogleTest builds a new fixture for each case, so a case starts with its own Runtime and Probe.
class FieldValueTest : public ::testing::TestWithParam<ValueCase> {
protected:
    // Runs after the Runtime member is constructed and before the test body looks up the Probe
    // type.
    void SetUp() override { RegisterTestTypes(); }
    Runtime runtime;
};

TEST_P(FieldValueTest, ReadsOrReports) {
    const ValueCase& c = GetParam();
    GameObject* g = GameObject::Create("g");
    Probe* p = g->AddComponent<Probe>();
    DataProblems problems;
    // The name given here opens the text of a problem. The last argument allows references to
    // scene objects; the test at the end passes false.
    FieldReader reader("f.json", problems, nullptr, true);
    const TypeInfo& type = *TypeOf<Probe>();
    // The "$" is the root of the paths in problems, to which the reader adds field names and
    // indices, as in $.steps[1].
    reader.ReadFields(type, Json::parse(c.fields), ComponentOwner(type, *p), "$", {});
    // Tests the first character, which is the terminator when no problem is expected.
    if (*c.problem) {
        // More than one problem is a failure as well, so a single bad value may not be reported
        // twice. Stopping here also guards the access to the first element.
        ASSERT_EQ(problems.size(), 1u) << problems.Joined();
        EXPECT_THAT(problems.all()[0].ToString(), HasSubstr(c.problem));
    } else {
        EXPECT_TRUE(problems.empty()) << problems.Joined();
    }
    // Reached after the problems were compared, so a rejected value must also have left the right
    // content behind.
    EXPECT_TRUE(c.check(*p));
}


// A rejected single value leaves its field as it was: lives stays 3 and speed 1. Lists go element
// by element, so [1, "x", 3] becomes 1, 0, 3, and four numbers for three slots keep the first
// three. One unknown name rejects a whole layer mask, although "Ground" before it is known.
// Objects may be partial: {"y": 5} gives (0, 5, 0), and a record without volume keeps 1. The value
// 3000000000 fails because a 32-bit integer ends at 2147483647. The names become parts of test
// names, so they must be unique and contain just letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Values, FieldValueTest,
    ::testing::Values(
        ValueCase{"IntFromInteger", R"({"lives": -12})", "", [](const Probe& p) { return p.lives == -12; }},
        ValueCase{"IntFromWholeFloat", R"({"lives": 4.0})", "", [](const Probe& p) { return p.lives == 4; }},
        ValueCase{"IntFromFraction", R"({"lives": 4.5})", "$.lives: field 'lives' of Probe: expected a 32-bit integer, got a number 4.5",
                  [](const Probe& p) { return p.lives == 3; }},
        ValueCase{"IntOutOfRange", R"({"lives": 3000000000})", "expected a 32-bit integer",
                  [](const Probe& p) { return p.lives == 3; }},
        ValueCase{"IntFromString", R"({"lives": "3"})", "expected a 32-bit integer, got a string \"3\"",
                  [](const Probe& p) { return p.lives == 3; }},
        ValueCase{"FloatFromInteger", R"({"speed": 2})", "", [](const Probe& p) { return p.speed == 2.0f; }},
        ValueCase{"FloatFromBool", R"({"speed": true})", "expected a number, got true",
                  [](const Probe& p) { return p.speed == 1.0f; }},
        ValueCase{"BoolFromNumber", R"({"isFast": 1})", "expected true or false, got a number 1",
                  [](const Probe& p) { return !p.isFast; }},
        ValueCase{"StringFromNull", R"({"title": null})", "expected a string, got null",
                  [](const Probe& p) { return p.title.empty(); }},
        ValueCase{"EnumByName", R"({"mood": "Stunned"})", "", [](const Probe& p) { return p.mood == Mood::Stunned; }},
        ValueCase{"EnumByValue", R"({"mood": 1})", "", [](const Probe& p) { return p.mood == Mood::Angry; }},
        // Stored by value: a number outside the names is kept for the reader to judge.
        ValueCase{"EnumUnnamedValue", R"({"mood": 7})", "", [](const Probe& p) { return static_cast<int>(p.mood) == 7; }},
        ValueCase{"EnumUnknownName", R"({"mood": "Sad"})", "expected one of Calm, Angry, Stunned (or its number), got a string \"Sad\"",
                  [](const Probe& p) { return p.mood == Mood::Calm; }},
        ValueCase{"Vector3ShortArray", R"({"offset": [1, 2]})", "expected [x, y, z], got an array of 2",
                  [](const Probe& p) { return p.offset == Vector3(); }},
        ValueCase{"Vector3PartialObject", R"({"offset": {"y": 5}})", "", [](const Probe& p) { return p.offset == Vector3(0, 5, 0); }},
        ValueCase{"Vector3UnknownAxis", R"({"offset": {"q": 5}})", "expected [x, y, z]",
                  [](const Probe& p) { return p.offset == Vector3(); }},
        ValueCase{"QuaternionEuler", R"({"turn": [90, 0, 0]})", "", [](const Probe& p) { return p.turn == Quaternion::Euler(90, 0, 0); }},
        ValueCase{"QuaternionXyzwKeptAsWritten", R"({"turn": {"x": 0, "y": 0, "z": 0, "w": 2}})", "",
                  [](const Probe& p) { return p.turn.ExactlyEquals(Quaternion(0, 0, 0, 2)); }},
        ValueCase{"ColorHexWithAlpha", R"({"tint": "#00ff0080"})", "",
                  [](const Probe& p) { return p.tint == Color::FromBytes(0, 255, 0, 128); }},
        ValueCase{"ColorRgbArray", R"({"tint": [0.5, 0.25, 0]})", "", [](const Probe& p) { return p.tint == Color(0.5f, 0.25f, 0, 1); }},
        ValueCase{"ColorBadHex", R"({"tint": "#zzz"})", "expected a colour", [](const Probe& p) { return p.tint == Color::White(); }},
        ValueCase{"LayerMaskNames", R"({"mask": ["Ground", "Wall"]})", "",
                  [](const Probe& p) { return p.mask.value == LayerMask::GetMask({"Ground", "Wall"}).value; }},
        ValueCase{"LayerMaskNothing", R"({"mask": "Nothing"})", "", [](const Probe& p) { return p.mask.value == 0u; }},
        ValueCase{"LayerMaskNumber", R"({"mask": 6})", "", [](const Probe& p) { return p.mask.value == 6u; }},
        ValueCase{"LayerMaskUnknownName", R"({"mask": ["Ground", "Lava"]})", "$.mask[1]: field 'mask' of Probe: unknown layer \"Lava\"",
                  [](const Probe& p) { return p.mask.value == LayerMask::Everything().value; }},
        ValueCase{"ListElementProblem", R"({"steps": [1, "x", 3]})", "$.steps[1]: field 'steps' of Probe, element 1: expected a number",
                  [](const Probe& p) { return p.steps == std::vector<float>{1, 0, 3}; }},
        ValueCase{"FixedArrayTooLong", R"({"slots": [1, 2, 3, 4]})", "expected at most 3 elements, got 4",
                  [](const Probe& p) { return p.slots == std::array<int32_t, 3>{1, 2, 3}; }},
        ValueCase{"RecordField", R"({"sound": {"clip": "x", "mood": "Angry"}})", "",
                  [](const Probe& p) { return p.sound.clip == "x" && p.sound.mood == Mood::Angry && p.sound.volume == 1.0f; }},
        ValueCase{"RecordUnknownField", R"({"sound": {"clipp": "x"}})", "$.sound.clipp: unknown field 'clipp' of SoundRecord",
                  [](const Probe& p) { return p.sound.clip.empty(); }},
        ValueCase{"RecordNotObject", R"({"sound": "x"})", "expected an object of SoundRecord fields",
                  [](const Probe& p) { return p.sound.clip.empty(); }},
        ValueCase{"CommentKeysIgnored", R"({"// why": "tuned by hand", "speed": 3})", "", [](const Probe& p) { return p.speed == 3.0f; }},
        ValueCase{"AssetNotAPath", R"({"note": 5})", "expected a resource path", [](const Probe& p) { return !p.note; }}),
    [](const auto& tp) { return tp.param.name; });

// Does not use the fixture, so it registers the types and creates its Runtime itself, in that
// order.
TEST(FieldReaderScope, SceneReferencesRefusedWhereNotAllowed) {
    RegisterTestTypes();
    Runtime runtime;
    Probe* p = GameObject::Create("g")->AddComponent<Probe>();
    DataProblems problems;
    FieldReader reader("cat.json", problems, nullptr, false);
    const TypeInfo& type = *TypeOf<Probe>();
    // No object called "Somewhere" exists, but the reference is refused for its kind and not for a
    // failed search.
    reader.ReadFields(type, Json::parse(R"({"target": "Somewhere"})"), ComponentOwner(type, *p), "$", {});
    ASSERT_EQ(problems.size(), 1u);
    // Compared in full, unlike the table's substrings, which pins the layout: file, path, field
    // and type, then the reason.
    EXPECT_EQ(problems.all()[0].ToString(),
              "cat.json: $.target: field 'target' of Probe: references to scene objects are not allowed in this file");
    // A refused reference must not be queued either, or it would still be waiting to be resolved
    // later.
    EXPECT_TRUE(reader.pending().empty());
}

}  // namespace
