/*
 * Checks how an item's display name is found: the id becomes a term, the current language's table
 * is asked first, then English, then the name in the catalogue. The language is state shared by
 * the tests, so the lookup test ends by selecting English again. The last test writes a small data
 * folder to disk and expects one problem for each item id that has no English term.
 */
#include "game/ui/ItemNames.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/ui/Localization.h"
#include "game/progress/Unlockable.h"

namespace game {
namespace {

namespace fs = std::filesystem;

CharacterData Item(std::string id, std::string name) {
    CharacterData c;
    c.uniqueID = std::move(id);
    c.name = std::move(name);
    return c;
}

TEST(ItemNames, TheTermIsTheIdInCapitals) {
    EXPECT_EQ(ItemNameTerm("mover_sporty"), "ITEM_MOVER_SPORTY");
    EXPECT_EQ(ItemNameTerm("face_clownnose"), "ITEM_FACE_CLOWNNOSE");
}

TEST(ItemNames, ShownInThePlayersLanguageWithEnglishAndTheCatalogueBehind) {
    struct Case {
        const char* language;
        const char* id;
        const char* catalogueName;
        const char* shown;
    };
    const std::vector<Case> cases{
        {"German", "mover_sporty", "Sporty Sam", "Sportlicher Sam"},
        {"Spanish", "body_toolbelt", "Tool Belt", "Cinturón de herramientas"},
        {"English", "mover_knight", "Sir Lift-a-lot", "Sir Lift-a-lot"},
        // An item no table names (a catalogue edited without its term): the catalogue's name.
        {"German", "hat_new", "New Hat", "New Hat"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(eng::Localization::SetLanguage(c.language));
        // Created after the language switch, so the count covers just this lookup; even hat_new,
        // which falls through to the catalogue name, must log no error.
        eng::Log::Capture cap;
        EXPECT_EQ(LocalizedItemName(Item(c.id, c.catalogueName)), c.shown) << c.language << " " << c.id;
        EXPECT_EQ(cap.Count(eng::LogLevel::Error), 0) << c.id;
    }
    // A language that lacks the term shows the English text (after the table's error line).
    ASSERT_TRUE(eng::Localization::LoadFromString(R"({"language": "Test", "terms": {"SHOP_TITLE": "X"}})"));
    // The "(catalogue)" mark tells the two fallbacks apart: without it, the English text and the
    // catalogue name would look the same.
    EXPECT_EQ(LocalizedItemName(Item("mover_chef", "Chef Carla (catalogue)")), "Chef Carla");
    ASSERT_TRUE(eng::Localization::SetLanguage("English"));
}

struct CatalogueFolder {
    // The process id keeps test processes running side by side out of each other's folder; two
    // instances in one process would share it.
    fs::path dir = fs::temp_directory_path() / ("tumble-itemnames-" + std::to_string(::getpid()));
    CatalogueFolder() {
        fs::remove_all(dir);
        fs::create_directories(dir / "localisation");
        fs::create_directories(dir / "resources" / "Catalogues");
    }
    ~CatalogueFolder() { fs::remove_all(dir); }
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // check reads it. The parent folder must already exist.
    void Write(const fs::path& rel, const std::string& text) const { std::ofstream(dir / rel) << text; }
};

TEST(ItemNames, ValidateNamesAnItemWhoseTermEnglishLacks) {
    CatalogueFolder f;
    f.Write("localisation/English.json",
            R"({"language": "English", "code": "en", "terms": {"ITEM_MOVER_A": "A", "ITEM_HAT_B": "B"}})");
    f.Write("resources/Catalogues/Characters.asset.json",
            R"({"type": "CharactersDB", "characters": [{"uniqueID": "mover_a"}, {"uniqueID": "mover_c"}]})");
    f.Write(
        "resources/Catalogues/Accessories.asset.json",
        R"({"type": "AccessoryDB", "accessories": [{"uniqueID": "hat_b"}, {"uniqueID": "hat_d"}, {"name": "no id"}]})");
    eng::DataProblems out;
    CheckCatalogueNames(f.dir, out);
    // Five entries give two problems: mover_a and hat_b have terms, and the entry without a
    // uniqueID is not reported. Stopping here on a wrong count protects the indexing below.
    ASSERT_EQ(out.size(), 2u) << out.Joined();
    // Indices count from zero, so mover_c, the second character, is characters[1]; the characters'
    // problem comes before the accessories' one.
    EXPECT_EQ(out.all()[0].ToString(),
              "resources/Catalogues/Characters.asset.json: $.characters[1].uniqueID: the item's name has no term "
              "ITEM_MOVER_C in localisation/English.json");
    EXPECT_EQ(out.all()[1].ToString(),
              "resources/Catalogues/Accessories.asset.json: $.accessories[1].uniqueID: the item's name has no term "
              "ITEM_HAT_D in localisation/English.json");
}

}  // namespace
}  // namespace game
