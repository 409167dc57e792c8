/*
 * Runs the asset validator over fixture folders and checks its report and exit code. RunValidate
 * writes a line per problem and a closing count, and returns 1 if it found problems and 0 if not;
 * ValidateAssets hands back the problems themselves. A problem names the file, the JSON path
 * inside it and the reason, and the tests match on that text. Component types and extra checks are
 * registered for the whole process, so tests that need them register them first, in a way that can
 * be repeated.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/data/Validator.h"
#include "tests/engine/data/TestTypes.h"
#include "tests/engine/core/TempDataDir.h"

using namespace eng;
using namespace datatest;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;

namespace {

// A newline at the end of the text gives no empty last element: "a\nb\n" becomes two lines, so
// back() is the summary of a report.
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
    // Takes off the summary, because the matcher below needs exactly one line for each entry.
    lines.pop_back();
    // The order of the lines is left open, but an extra or missing one fails, so a new fault
    // planted in the fixture needs an entry here and a higher count above.
    EXPECT_THAT(lines,
                UnorderedElementsAre(
                    "build.json: $.scenes[2]: no scene file scenes/Ghost.json",
                    HasSubstr("scenes/BadJson.json: $: invalid JSON: parse error at line 3, column 18"),
                    "scenes/Faults.json: $.objects[1].components[0].type: unknown component 'Jetpack'",
                    "scenes/Faults.json: $.objects[2].components[0].sped: unknown field 'sped' of Probe",
                    "scenes/Faults.json: $.objects[3].components[0].speed: field 'speed' of Probe: expected a number, "
                    "got a string \"fast\"",
                    "scenes/Faults.json: $.objects[4].components[0].target: field 'target' of Probe: no object at "
                    "'Nowhere/Else' in this file",
                    "scenes/Faults.json: $.objects[5].tag: unknown tag \"Wizard\" (tags are listed in layers.json)",
                    "resources/Props/Box.prefab.json: $.root.layer: unknown layer \"NoSuchLayer\" (layers are listed "
                    "in layers.json)",
                    "resources/Props/Box.prefab.json: $.root.components[0].note: field 'note' of Probe: no Asset<Note> "
                    "resource at 'Notes/Missing'",
                    "resources/Mystery.asset.json: $.type: unknown data asset type 'NoSuchCatalogue'"));
}

// Every kind of file the validator reads refuses a value nested too deep, by its path, and goes
// on to the next file.
TEST(Validator, ValuesNestedTooDeepAreProblemsNotCrashes) {
    RegisterTestTypes();
    eng::testing::TempDir folder("validate-deep");
    const std::filesystem::path dir = folder / "project";
    // Works on a copy, so the files added below never reach the shared fixture.
    std::filesystem::copy(Fixture("clean"), dir, std::filesystem::copy_options::recursive);
    // Far beyond the limit of 256 and never closed: the reader has to stop at the limit, before it
    // could complain about the missing end.
    const std::string deep(100000, '[');
    struct Case {
        const char* file;
        std::string text;
        const char* where;
    };
    // The last field is the path of the value at which the nesting begins, such as the name of the
    // first object.
    const Case cases[] = {
        {"scenes/Deep.json", "{\"objects\": [{\"name\": " + deep, "$.objects[0].name"},
        {"resources/Things/Deep.prefab.json", "{\"root\": {\"components\": " + deep, "$.root.components"},
        {"resources/Things/Deep.asset.json", "{\"type\": " + deep, "$.type"},
        {"localisation/deep.json", deep, "$"},
    };
    for (const Case& c : cases) {
        // The stream closes at the end of each turn, so the text is on disk before the validator
        // reads it. It creates files but not folders, so the clean fixture must already contain
        // the folders used here.
        std::ofstream f(dir / c.file);
        f << c.text;
    }
    std::ostringstream out;
    EXPECT_EQ(RunValidate(dir, out), 1);
    std::vector<std::string> lines = Lines(out.str());
    for (const Case& c : cases) {
        const std::string start = std::string(c.file) + ": " + c.where;
        bool found = false;
        // Checks only the beginning and the end of a line, so the reported path may go on into the
        // nested value.
        for (const std::string& line : lines)
            found =
                found || (line.rfind(start, 0) == 0 && line.ends_with(": values are nested deeper than 256 levels"));
        EXPECT_TRUE(found) << start << "\n" << out.str().substr(0, 2000);
    }
}

TEST(Validator, CleanFolderExitsZero) {
    RegisterTestTypes();
    std::ostringstream out;
    EXPECT_EQ(RunValidate(Fixture("clean"), out), 0) << out.str();
    EXPECT_THAT(out.str(), HasSubstr("0 problems"));
}

TEST(Validator, MissingFolderIsAProblem) {
    std::ostringstream out;
    EXPECT_EQ(RunValidate(Fixture("no-such-folder"), out), 1);
    EXPECT_THAT(out.str(), HasSubstr("no-such-folder: $: no such folder"));
}

TEST(Validator, RegisteredChecksRunOnTheirFolder) {
    RegisterTestTypes();
    // A registered check stays for the process. The guard keeps a repeated run of this test from
    // adding it again, which could report the one expected problem twice.
    static bool added = false;
    if (!added) {
        added = true;
        AddValidatorCheck("localisation",
                          [](const std::string& file, const nlohmann::ordered_json& doc, DataProblems& out) {
                              for (auto it = doc.begin(); it != doc.end(); ++it)
                                  if (!it->is_string()) out.Add(file, "$." + it.key(), "expected the text of the term");
                          });
    }
    // Comes first to show that the check stays quiet on good data before a fault is expected of
    // it.
    DataProblems problems = ValidateAssets(Fixture("clean"));
    ASSERT_EQ(problems.size(), 0u) << problems.Joined();
    problems = ValidateAssets(Fixture("terms"));
    ASSERT_EQ(problems.size(), 1u) << problems.Joined();
    // The key goes into the path as it is, with its spaces and apostrophe, and without quoting.
    EXPECT_EQ(problems.all()[0].ToString(), "localisation/en.json: $.TIME'S UP !: expected the text of the term");
}

TEST(Validator, LeavesTheCallersRuntimeAlone) {
    RegisterTestTypes();
    Runtime runtime;
    GameObject::Create("Mine");
    size_t before = runtime.ActiveScene().ObjectCount();
    ValidateAssets(Fixture("clean"));
    EXPECT_EQ(runtime.ActiveScene().ObjectCount(), before);
    // Compares addresses: whatever the validator sets up for its own work, the caller's Runtime
    // must be the current one again when it returns.
    EXPECT_EQ(Runtime::Current(), &runtime);
}

}  // namespace
