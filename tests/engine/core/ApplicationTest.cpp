// Where an installed program finds its data: <prefix>/share/tumble-movers beside <prefix>/bin.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/Application.h"
#include "tests/engine/core/TempDataDir.h"

namespace fs = std::filesystem;

namespace {

// Builds three trees under one temporary folder: a complete install, a program folder with no
// share folder beside it, and one whose data folder lacks assets. Only directories are made; no
// program file exists in them, so the look-up has to work from the path alone.
class InstalledDataPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(root / "full/bin");
        fs::create_directories(root / "full/share/tumble-movers/assets");
        fs::create_directories(root / "bare/bin");
        fs::create_directories(root / "noassets/bin");
        fs::create_directories(root / "noassets/share/tumble-movers/generated");
    }
    eng::testing::TempDir folder{"install"};
    // Bound to the path held by folder, so folder must stay declared above it: members are
    // initialised in order of declaration.
    const fs::path& root = folder.path();
};

TEST_F(InstalledDataPathTest, FoundOnlyWhereTheAssetsAreInstalled) {
    struct Case {
        const char* name;
        fs::path program;
        fs::path expected;  // empty: not an install tree
    };
    const Case cases[] = {
        {"installed", root / "full/bin/tumble", root / "full/share/tumble-movers"},
        {"given with dots", root / "full/bin/../bin/tumble", root / "full/share/tumble-movers"},
        {"a build tree", root / "bare/bin/tumble", {}},
        {"data folder without assets", root / "noassets/bin/tumble", {}},
        {"unknown program file", {}, {}},
    };
    for (const Case& c : cases) {
        // Names the case in a failure, since all five share one expectation.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(eng::Application::InstalledDataPath(c.program), c.expected);
    }
}

TEST(ApplicationTest, ProgramFileIsTheRunningTestProgram) {
    const fs::path& self = eng::Application::programFile();
    ASSERT_FALSE(self.empty());
    EXPECT_TRUE(self.is_absolute());
    // The file name of the test binary itself; renaming that target means changing this string.
    EXPECT_EQ(self.filename(), "tumble_core_tests");
}

}  // namespace
