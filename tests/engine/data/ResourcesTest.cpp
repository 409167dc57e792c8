/*
 * Exercises loading assets by resource path: the search order of the roots, the cache of each
 * runtime, the refusal of unsafe paths and the problems reported for bad files. Before each
 * fixture test, small files are written into two root folders, `a` and `b`, inside a temporary
 * folder, with one more file outside both. A counting loader shows whether a load reached a file
 * or came from the cache, and a switch makes it fail on demand. Error lines are caught with
 * Log::Capture, which has to exist before the call that logs.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/data/DataAsset.h"
#include "engine/data/Prefab.h"
#include "engine/data/Resources.h"
#include "tests/engine/data/TestTypes.h"
#include "tests/engine/core/TempDataDir.h"

using namespace eng;
using namespace datatest;
namespace fs = std::filesystem;
using ::testing::HasSubstr;

namespace {

/// An asset whose loader counts its calls and can be told to fail.
struct Counted : Asset {
    std::string text;
};
// Globals, because the loader is registered once for the whole program and cannot hold on to a
// fixture that lasts for one test. SetUp resets both.
int gCountedLoads = 0;
bool gCountedFails = false;

struct Catalogue : Asset {
    std::vector<SoundRecord> entries;
    int32_t version = 0;
};

// The runtime is a member, so it is already running when SetUp sets the roots, which belong to a
// runtime.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterTestTypes();
        // SetUp runs before each test, but the registrations outlive the test's runtime; the flag
        // makes them once per process.
        static bool registered = false;
        if (!registered) {
            registered = true;
            Resources::RegisterLoader<Counted>({".cnt"}, [](const fs::path& file, std::string* error) {
                // Counted before the failure switch is read, so a failed attempt is a load too.
                ++gCountedLoads;
                if (gCountedFails) {
                    *error = "told to fail";
                    return AssetPtr<Counted>();
                }
                auto c = std::make_shared<Counted>();
                ReadWholeFile(file, c->text);
                return c;
            });
            RegisterDataAsset<Catalogue>("Catalogue")
                .Field("entries", &Catalogue::entries)
                .Field("version", &Catalogue::version);
        }
        gCountedLoads = 0;
        gCountedFails = false;
        fs::create_directories(root / "a" / "Characters");
        fs::create_directories(root / "b" / "Characters");
        // Hero is in `a` only, Generated in `b` only, and Both in each with different text, so the
        // loaded text tells which root answered.
        Write(root / "a" / "Characters" / "Hero.cnt", "from a");
        Write(root / "a" / "Characters" / "Both.cnt", "from a");
        Write(root / "b" / "Characters" / "Both.cnt", "from b");
        Write(root / "b" / "Characters" / "Generated.cnt", "from b");
        Write(root / "save.cnt", "secret");  // outside both roots
        Resources::SetRoots({root / "a", root / "b"});
    }
    // The temporary stream closes at the end of the statement, so the text is in the file before a
    // load reads it.
    static void Write(const fs::path& p, const std::string& text) { std::ofstream(p) << text; }

    Runtime runtime;
    // `root` refers to the path inside `folder`, so `folder` has to be declared first.
    eng::testing::TempDir folder{"resources"};
    const fs::path& root = folder.path();
};

TEST_F(ResourcesTest, LoadsOnceAndCaches) {
    auto first = Resources::Load<Counted>("Characters/Hero");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->text, "from a");
    EXPECT_EQ(first->path, "Characters/Hero");
    auto again = Resources::Load<Counted>("Characters//./Hero");
    EXPECT_EQ(again, first) << "the same normalised path is the same asset";
    EXPECT_EQ(gCountedLoads, 1);
    Resources::ClearCache();
    // `first` still holds the old asset, so its memory cannot be reused and a different address
    // proves a new load.
    EXPECT_NE(Resources::Load<Counted>("Characters/Hero"), first);
    EXPECT_EQ(gCountedLoads, 2);
}

TEST_F(ResourcesTest, RootsAreSearchedInOrder) {
    EXPECT_EQ(Resources::Load<Counted>("Characters/Both")->text, "from a");
    EXPECT_EQ(Resources::Load<Counted>("Characters/Generated")->text, "from b");
    EXPECT_EQ(Resources::Resolve(typeid(Counted), "Characters/Generated"), root / "b" / "Characters" / "Generated.cnt");
}

TEST_F(ResourcesTest, DefaultRootsAreAssetsThenGenerated) {
    // An empty list selects the default roots instead of leaving none.
    Resources::SetRoots({});
    auto roots = Resources::Roots();
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots[0], Application::assetsPath() / "resources");
    EXPECT_EQ(roots[1], Application::generatedPath() / "resources");
}

TEST_F(ResourcesTest, ARuntimeBesideAnotherHasItsOwnRootsAndCache) {
    auto mine = Resources::Load<Counted>("Characters/Both");
    ASSERT_TRUE(mine);
    {
        // While `other` lives, the static Resources calls act on its state. When the block ends
        // they act on the fixture's runtime again, with its roots and cache as they were.
        Runtime other;
        EXPECT_EQ(Resources::CachedCount(), 0u);
        EXPECT_EQ(Resources::Roots().front(), Application::assetsPath() / "resources") << "roots are not inherited";
        Resources::SetRoots({root / "b"});
        auto theirs = Resources::Load<Counted>("Characters/Both");
        ASSERT_TRUE(theirs);
        EXPECT_EQ(theirs->text, "from b");
        // One load for each runtime. The count is still 2 after the block, because the outer
        // runtime answers from its cache.
        EXPECT_EQ(gCountedLoads, 2);
    }
    EXPECT_EQ(Resources::Roots().front(), root / "a");
    EXPECT_EQ(Resources::Load<Counted>("Characters/Both"), mine) << "the first runtime's cache outlived the second";
    EXPECT_EQ(gCountedLoads, 2);
}

TEST_F(ResourcesTest, ARuntimesAssetsAndTheirObjectsGoWithIt) {
    Write(root / "a" / "Crate.prefab.json", R"({"root": {"name": "Crate", "children": [{"name": "Lid"}]}})");
    // Weak, so the test can watch the template without keeping it alive; inside the block the
    // cache of `other` holds it.
    std::weak_ptr<Prefab> cached;
    {
        Runtime other;
        Resources::SetRoots({root / "a"});
        cached = Resources::Load<Prefab>("Crate");
        ASSERT_FALSE(cached.expired());
        EXPECT_EQ(other.objects().LiveCount(), 6u) << "its inactive holder, its two objects and their transforms";
    }
    EXPECT_TRUE(cached.expired()) << "nobody else held the template: it went with its runtime";
    EXPECT_EQ(Resources::CachedCount(), 0u);
    EXPECT_NE(Resources::Load<Prefab>("Crate"), nullptr) << "this runtime loads its own";
}

// A plain TEST, because the fixture would start a runtime. EXPECT_DEATH runs its statement in a
// child process, so the test program itself goes on.
TEST(ResourcesDeathTest, RootsSetWhileNoRuntimeRunsEndTheProgram) {
    ASSERT_EQ(Runtime::Current(), nullptr);
    EXPECT_EQ(Resources::CachedCount(), 0u);
    Resources::ClearCache();  // nothing to clear, and nothing breaks
    EXPECT_DEATH(Resources::SetRoots({"/tmp"}), "resource roots belong to a runtime, and none is running");
}

TEST_F(ResourcesTest, MissingGivesNoneSilentlyAndIsRetried) {
    Log::Capture capture;
    EXPECT_FALSE(Resources::Load<Counted>("Characters/Nobody"));
    EXPECT_FALSE(Resources::Load<Note>("Characters/Hero")) << "another type's file is not this type's resource";
    EXPECT_EQ(capture.Count(LogLevel::Error), 0);
    // The file appears only after the first miss, so a remembered miss would make the next load
    // fail.
    Write(root / "a" / "Characters" / "Nobody.cnt", "late");
    EXPECT_TRUE(Resources::Load<Counted>("Characters/Nobody")) << "a miss is not cached";
}

TEST_F(ResourcesTest, FailedLoadLogsAndIsNotCached) {
    Log::Capture capture;
    gCountedFails = true;
    EXPECT_FALSE(Resources::Load<Counted>("Characters/Hero"));
    EXPECT_TRUE(capture.ContainsPart("Resources: cannot load \"Characters/Hero\""));
    EXPECT_TRUE(capture.ContainsPart("told to fail"));
    gCountedFails = false;
    EXPECT_TRUE(Resources::Load<Counted>("Characters/Hero"));
    // The failed attempt and the retry: 1 + 1.
    EXPECT_EQ(gCountedLoads, 2);
}

struct UnsafeCase {
    // Becomes the end of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    // A std::string, since a C string would end at the NUL that one case carries inside its path.
    std::string path;
    const char* reason;
};

class UnsafePathTest : public ResourcesTest, public ::testing::WithParamInterface<UnsafeCase> {};

TEST_P(UnsafePathTest, RefusedWithAnErrorLineAndNothingOpened) {
    const UnsafeCase& c = GetParam();
    Log::Capture capture;
    EXPECT_FALSE(Resources::IsSafePath(c.path));
    EXPECT_FALSE(Resources::Load<Counted>(c.path));
    EXPECT_EQ(gCountedLoads, 0) << "no loader ran";
    EXPECT_TRUE(Resources::Resolve(typeid(Counted), c.path).empty());
    // IsSafePath, Load and Resolve have all been given the path by now, and together they may log
    // just one error line.
    ASSERT_EQ(capture.Count(LogLevel::Error), 1);
    EXPECT_THAT(capture.Lines()[0].text, HasSubstr("Resources: refused resource path"));
    EXPECT_THAT(capture.Lines()[0].text, HasSubstr(c.reason));
}

// The Nul case passes its length, 26: 15 characters of Characters/Hero, the NUL, and 10 of
// ../../save. Without the length the string would stop at 15 and name a resource that exists.
// DotDotInside would end at a file inside the root, yet it is refused too: the rule is about the
// ".." itself, not about where the path ends up.
INSTANTIATE_TEST_SUITE_P(Paths, UnsafePathTest,
                         ::testing::Values(UnsafeCase{"ParentOfRoot", "../save", "\"..\""},
                                           UnsafeCase{"Absolute", "/etc/passwd", "absolute"},
                                           UnsafeCase{"BackOutThroughAFolder", "Characters/../../x", "\"..\""},
                                           UnsafeCase{"DotDotInside", "Characters/../Characters/Hero", "\"..\""},
                                           UnsafeCase{"Backslash", "Characters\\..\\..\\save", "backslash"},
                                           UnsafeCase{"Nul", std::string("Characters/Hero\0../../save", 26), "NUL"},
                                           UnsafeCase{"Empty", "", "empty"}, UnsafeCase{"OnlyDots", "./.", "no file"}),
                         [](const auto& tp) { return tp.param.name; });

TEST_F(ResourcesTest, NulIsShownEscapedInTheLog) {
    Log::Capture capture;
    // The length 6 keeps the NUL and the x after it; the escape in the log keeps the line from
    // being cut short at that byte.
    Resources::Load<Counted>(std::string("Hero\0x", 6));
    EXPECT_TRUE(capture.ContainsPart("Hero\\x00x"));
}

TEST_F(ResourcesTest, SymbolicLinkOutOfTheRootIsRefused) {
    // The text of this path is acceptable, so the refusal has to come from where the link leads:
    // save.cnt, which lies beside the two roots.
    fs::create_symlink(root / "save.cnt", root / "a" / "Characters" / "Link.cnt");
    Log::Capture capture;
    EXPECT_FALSE(Resources::Load<Counted>("Characters/Link"));
    EXPECT_EQ(gCountedLoads, 0);
    EXPECT_TRUE(capture.ContainsPart("leads outside the resource folder"));
}

TEST_F(ResourcesTest, NormalizeForms) {
    // A refused path has no value; value_or turns that into "-", which then shows in the failure
    // message.
    EXPECT_EQ(Resources::Normalize("Shop/Icons/hat").value_or("-"), "Shop/Icons/hat");
    EXPECT_EQ(Resources::Normalize("./Shop//Icons/").value_or("-"), "Shop/Icons");
    EXPECT_EQ(Resources::Normalize("List of Levels").value_or("-"), "List of Levels");
}

TEST_F(ResourcesTest, DataAssetLoadsItsRecordsAndReportsProblems) {
    // A wrong value costs only itself: Cat still loads, and the volume of its second entry keeps
    // the default of 1. Other names a different type, and that refuses the whole asset.
    Write(root / "a" / "Cat.asset.json",
          R"({"type": "Catalogue", "version": 2, "entries": [{"clip": "a"}, {"clip": "b", "volume": "loud"}]})");
    Write(root / "a" / "Other.asset.json", R"({"type": "SomethingElse"})");
    Log::Capture capture;
    auto cat = Resources::Load<Catalogue>("Cat");
    ASSERT_TRUE(cat);
    EXPECT_EQ(cat->version, 2);
    ASSERT_EQ(cat->entries.size(), 2u);
    EXPECT_EQ(cat->entries[1].clip, "b");
    EXPECT_FLOAT_EQ(cat->entries[1].volume, 1.0f);
    EXPECT_TRUE(
        capture.ContainsPart("Cat.asset.json: $.entries[1].volume: field 'volume' of SoundRecord: expected a number"));
    EXPECT_FALSE(Resources::Load<Catalogue>("Other"));
    EXPECT_TRUE(capture.ContainsPart("this file holds a SomethingElse, expected a Catalogue"));
}

TEST_F(ResourcesTest, TemplateThatContainsItselfIsRefused) {
    // The child asks for Loop before the first load of Loop has finished. Refusing the inner
    // request stops endless recursion, and the outer load goes on without that template. Two
    // problems are logged: the self-reference and the child's unresolved template.
    Write(root / "a" / "Loop.prefab.json",
          R"({"root": {"name": "Loop", "children": [{"name": "Again", "template": "Loop"}]}})");
    Log::Capture capture;
    auto loop = Resources::Load<Prefab>("Loop");
    ASSERT_TRUE(loop) << "the rest of the template still loads";
    EXPECT_TRUE(capture.ContainsPart("refers to itself while it is being loaded"));
    EXPECT_TRUE(capture.ContainsPart("$.root.children[0].template: no template at 'Loop'"));
}

}  // namespace
