/*
 * Runs the asset validator over small fixture folders and compares its exit code, printed lines
 * and problem list with the faults planted there. RunValidate prints one line for each problem
 * followed by a summary, whereas ValidateAssets returns the problems themselves. Most tests
 * register the test types first, because an unregistered component would itself be reported as
 * unknown.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/data/Validator.h"
#include "tests/engine/data/TestTypes.h"

using namespace eng;
using namespace datatest;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;

namespace {

// A newline at the end of the text adds no empty entry, so the last element is the summary line
// itself.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

TEST(Validator, ReportsEveryPlantedFaultAndExitsOne) {
    RegisterTestTypes();
    std::ostringstream out;
    int code = RunValidate(Fixture("broken"), out);
    EXPECT_EQ(code, 1);
    std::vector<std::string> lines = Lines(out.str());
    ASSERT_FALSE(lines.empty());
    EXPECT_THAT(lines.back(), HasSubstr("10 problems"));
    // With the summary removed, the rest must match the list below one to one, so an extra or
    // repeated report fails the test too. The order in which files are visited does not matter.
    lines.pop_back();
    EXPECT_THAT(
        lines,
        UnorderedElementsAre(
            "build.json: $.scenes[2]: no scene file scenes/Ghost.json",
            HasSubstr("scenes/BadJson.json: $: invalid JSON: parse error at line 3, column 18"),
            "scenes/Faults.json: $.objects[1].components[0].type: unknown component 'Jetpack'",
            "scenes/Faults.json: $.objects[2].components[0].sped: unknown field 'sped' of Probe",
            "scenes/Faults.json: $.objects[3].components[0].speed: field 'speed' of Probe: expected a number, got a string \"fast\"",
            "scenes/Faults.json: $.objects[4].components[0].target: field 'target' of Probe: no object at 'Nowhere/Else' in this file",
            "scenes/Faults.json: $.objects[5].tag: unknown tag \"Wizard\" (tags are listed in layers.json)",
            "resources/Props/Box.prefab.json: $.root.layer: unknown layer \"NoSuchLayer\" (layers are listed in layers.json)",
            "resources/Props/Box.prefab.json: $.root.components[0].note: field 'note' of Probe: no Asset<Note> resource at 'Notes/Missing'",
            "resources/Mystery.asset.json: $.type: unknown data asset type 'NoSuchCatalogue'"));
}

TEST(Validator, CleanFolderExitsZero) {
    RegisterTestTypes();
    std::ostringstream out;
    EXPECT_EQ(RunValidate(Fixture("clean"), out), 0) << out.str();
    EXPECT_THAT(out.str(), HasSubstr("0 problems"));
}

TEST(Validator, MissingFolderIsAProblem) {
    std::ostringstream out;
    // A mistyped folder must not pass as a clean one, hence exit code 1 and not 0.
    EXPECT_EQ(RunValidate(Fixture("no-such-folder"), out), 1);
    EXPECT_THAT(out.str(), HasSubstr("no-such-folder: $: no such folder"));
}

TEST(Validator, RegisteredChecksRunOnTheirFolder) {
    RegisterTestTypes();
    // Added checks outlive the test. If it ran twice in one process, a second registration would
    // report the same term twice and the count of 1 below would fail.
    static bool added = false;
    if (!added) {
        added = true;
        AddValidatorCheck("localisation", [](const std::string& file, const nlohmann::ordered_json& doc, DataProblems& out) {
            for (auto it = doc.begin(); it != doc.end(); ++it)
                if (!it->is_string()) out.Add(file, "$." + it.key(), "expected the text of the term");
        });
    }
    DataProblems problems = ValidateAssets(Fixture("clean"));
    ASSERT_EQ(problems.size(), 0u) << problems.Joined();
    problems = ValidateAssets(Fixture("terms"));
    ASSERT_EQ(problems.size(), 1u) << problems.Joined();
    // The key goes into the path exactly as written, with its spaces and apostrophe and without
    // quoting.
    EXPECT_EQ(problems.all()[0].ToString(), "localisation/en.json: $.TIME'S UP !: expected the text of the term");
}

TEST(Validator, LeavesTheCallersRuntimeAlone) {
    RegisterTestTypes();
    Runtime runtime;
    GameObject::Create("Mine");
    // The count and the current runtime are compared before and after, so the test fails if
    // validation leaves objects in the caller's scene or another runtime as the current one.
    size_t before = runtime.ActiveScene().ObjectCount();
    ValidateAssets(Fixture("clean"));
    EXPECT_EQ(runtime.ActiveScene().ObjectCount(), before);
    EXPECT_EQ(Runtime::Current(), &runtime);
}

}  // namespace
