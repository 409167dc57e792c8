// The validator's check that every catalogue item has its icon and models.
#include "game/shop/ShopResources.h"

#include <fstream>

#include <gtest/gtest.h>

#include "engine/data/DataTypes.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/UiTypes.h"
#include "game/progress/Catalogues.h"
#include "tests/game/progress/ProgressTestSupport.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

// Builds a complete little resource folder for two characters and one accessory. A test takes one
// file away and compares the full list of reported problems.
class ShopResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::RegisterDataTypes();
        eng::RegisterRenderTypes();
        eng::RegisterUiTypes();
        game::RegisterProgressTypes();
        root = dir.path() / "res";
        // The accessory check reads this catalogue to learn which characters need a model of each
        // accessory.
        Touch("Catalogues/Characters.asset.json",
              R"({"type": "CharactersDB", "characters": [{"uniqueID": "hero"}, {"uniqueID": "chef"}]})");
        // The placeholder text is enough even for the icons, because resourceExists only resolves
        // a path and does not load the file.
        for (const char* f : {"Shop/Icons/hero.png", "Shop/Icons/chef.png", "Shop/Icons/cap.png",
                              "Shop/Characters/hero.prefab.json", "Shop/Characters/chef.prefab.json",
                              "Accessories/hero/cap.prefab.json", "Accessories/chef/cap.prefab.json"})
            Touch(f, "{}");
    }
    // Creates the parent folders first, since an output stream does not create them, and
    // overwrites a file that is already there.
    void Touch(const std::string& rel, const std::string& text) {
        fs::create_directories((root / rel).parent_path());
        std::ofstream(root / rel) << text;
    }
    // Takes the check as a function pointer so that the character and accessory checks share one
    // setup. Each problem becomes one "place: message" line, in the order it was reported.
    std::vector<std::string> Problems(void (*check)(const Json&, const std::string&, eng::DataProblems&,
                                                   const eng::DataCheckContext&),
                                      const char* doc) {
        // As the validator resolves them: in the checked folder's resources.
        eng::DataCheckContext context;
        // Looks only under this test's root. The globally set resource roots play no part, so
        // shipped files cannot hide a missing one.
        context.resourceExists = [this](std::type_index type, const std::string& path) {
            return !eng::Resources::ResolveIn({root}, type, path).empty();
        };
        // Paths arrive without an ending, so Catalogues/Characters is read from
        // Catalogues/Characters.asset.json.
        context.readDataAsset = [this](const std::string& path) -> std::optional<Json> {
            return Json::parse(testsupport::ReadFile(root / (path + ".asset.json")));
        };
        eng::DataProblems out;
        check(Json::parse(doc), "cat.asset.json", out, context);
        std::vector<std::string> lines;
        for (const auto& p : out.all()) lines.push_back(p.where + ": " + p.message);
        return lines;
    }

    testsupport::TempDataDir dir;
    fs::path root;
};

TEST_F(ShopResourcesTest, EachMissingResourceIsNamedOnItsRecord) {
    const char* characters = R"({"characters": [{"uniqueID": "hero"}, {"uniqueID": "chef"}]})";
    const char* accessories = R"({"accessories": [{"uniqueID": "cap"}]})";
    struct Case {
        // Null removes nothing. Those two cases show that a complete folder gives no problems,
        // without which the later ones would prove little.
        const char* removed;
        bool ofAccessories;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {nullptr, false, {}},
        {nullptr, true, {}},
        {"Shop/Icons/chef.png", false, {"$.characters[1]: no shop icon 'Shop/Icons/chef' for 'chef'"}},
        {"Shop/Characters/hero.prefab.json", false, {"$.characters[0]: no shop model 'Shop/Characters/hero' for 'hero'"}},
        {"Shop/Icons/cap.png", true, {"$.accessories[0]: no shop icon 'Shop/Icons/cap' for 'cap'"}},
        {"Accessories/chef/cap.prefab.json", true,
         {"$.accessories[0]: no accessory model 'Accessories/chef/cap' for 'cap' on 'chef'"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.removed ? c.removed : "nothing missing");
        if (c.removed) fs::remove(root / c.removed);
        // The whole list is compared, so one removed file must give one problem and no more. With
        // the chef's cap gone, the hero's cap is still found and goes unmentioned.
        EXPECT_EQ(c.ofAccessories ? Problems(&game::CheckAccessoryResources, accessories)
                                  : Problems(&game::CheckCharacterResources, characters),
                  c.expected);
        // Writes all the files again, so each case starts from a complete folder. SetUp therefore
        // has to stay repeatable, including its type registrations.
        SetUp();
    }
}

TEST_F(ShopResourcesTest, UnsafeIdsAreLeftToTheCatalogueCheck) {
    // Neither record has an icon or a model, yet nothing is reported: an id that leads out of the
    // folder and a record without an id are both skipped before any path is looked up.
    EXPECT_TRUE(Problems(&game::CheckCharacterResources, R"({"characters": [{"uniqueID": "../x"}, {"name": 3}]})").empty());
}

}  // namespace
