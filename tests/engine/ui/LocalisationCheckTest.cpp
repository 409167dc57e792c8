// The validator's localisation checks on a small planted folder: each fault named once, by file
// and JSON path.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/ui/LocalisationCheck.h"
#include "tests/engine/core/TempDataDir.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// Gives each test a temporary data folder to plant files in, then runs the check over it and
// compares the problems as text.
class LocalisationCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir / "localisation");
        fs::create_directories(dir / "scenes");
        fs::create_directories(dir / "resources/UI");
    }
    // The parent folder must exist already, because an ofstream creates none. The temporary stream
    // closes at the end of the statement, so the text is on disk before Problems reads it.
    void Write(const std::string& rel, const std::string& text) { std::ofstream(dir / rel) << text; }
    std::vector<std::string> Problems() {
        DataProblems out;
        CheckLocalisation(dir, out);
        std::vector<std::string> lines;
        for (const DataProblem& p : out.all()) lines.push_back(p.ToString());
        return lines;
    }
    eng::testing::TempDir folder{"loccheck"};
    // Refers to the path held by folder, so folder must stay declared above it: members are
    // initialised in order of declaration.
    const fs::path& dir = folder.path();
};

TEST_F(LocalisationCheckTest, ShippedShapeHasNoProblems) {
    Write("localisation/English.json", R"({"language": "English", "code": "en", "terms": {"A": "PLAY", "B": "BUY"}})");
    Write("localisation/German.json",
          R"({"language": "German", "code": "de", "terms": {"A": "SPIELEN", "B": "KAUFEN"}})");
    Write("scenes/Menu.json",
          R"({"objects": [{"name": "T", "components": [{"type": "LocalizedText", "term": "A"}]}]})");
    EXPECT_EQ(Problems(), std::vector<std::string>{});
}

// Each planted fault differs: German lacks B, has an empty C and an extra Z, while Spanish has a
// wrong name, a three-letter code and an undrawable letter.
TEST_F(LocalisationCheckTest, EachFaultIsNamed) {
    Write("localisation/English.json",
          R"({"language": "English", "code": "en", "terms": {"A": "PLAY", "B": "BUY", "C": "MENU"}})");
    Write("localisation/German.json",
          R"({"language": "German", "code": "de", "terms": {"A": "SPIELEN", "C": "", "Z": "ÜBRIG"}})");
    // The bytes E6 BC A2 are the UTF-8 form of U+6F22, named in the expected line. They need an
    // ordinary literal, as a raw one would keep the escapes as plain text.
    Write("localisation/Spanish.json",
          "{\"language\": \"Espanol\", \"code\": \"spa\", \"terms\": {\"A\": \"JUGAR \xE6\xBC\xA2\", \"B\": "
          "\"COMPRAR\", \"C\": \"MENÚ\"}}");
    Write(
        "scenes/Menu.json",
        R"({"objects": [{"name": "T", "components": [{"type": "Text"}, {"type": "LocalizedText", "term": "NOPE"}]}]})");
    // B is in the English table, so the prefab adds no line even though German lacks B: references
    // are held against English.
    Write(
        "resources/UI/Panel.prefab.json",
        R"({"root": {"name": "P", "children": [{"name": "L", "components": [{"type": "LocalizedText", "term": "B"}]}]}})");
    // An empty text and a missing one are different problems, so C gives one line and not two.
    // Components count from 0, which puts the scene's LocalizedText at index 1.
    const std::vector<std::string> expected = {
        "localisation/German.json: $.terms[\"C\"]: the text is empty",
        "localisation/German.json: $.terms[\"Z\"]: the term is not in localisation/English.json",
        "localisation/German.json: $.terms[\"B\"]: missing: the German text of a term English has",
        "localisation/Spanish.json: $.language: must be \"Spanish\", the file's name",
        "localisation/Spanish.json: $.code: expected the two-letter lowercase ISO 639-1 code of the language",
        "localisation/Spanish.json: $.terms[\"A\"]: the font DejaVuSans-Bold has no glyph for U+6F22",
        "scenes/Menu.json: $.objects[0].components[1].term: the term \"NOPE\" is not in localisation/English.json",
    };
    // Both lists are sorted, so the test does not depend on the order in which files are visited.
    std::vector<std::string> got = Problems();
    std::sort(got.begin(), got.end());
    std::vector<std::string> want = expected;
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
}

// One line is expected for the absent English table and none for German's term A, which has
// nothing to be compared with.
TEST_F(LocalisationCheckTest, WithoutEnglishThereIsNothingToFollow) {
    Write("localisation/German.json", R"({"language": "German", "code": "de", "terms": {"A": "SPIELEN"}})");
    EXPECT_EQ(Problems(),
              std::vector<std::string>{
                  "localisation/English.json: $: the English table, which every other language follows, is missing"});
}

}  // namespace
}  // namespace eng
