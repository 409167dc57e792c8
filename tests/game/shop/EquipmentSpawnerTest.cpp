// The equipment of a character model: accessories attached at start, swapped in the shop, and
// taken into the model's outline.
#include "game/shop/EquipmentSpawner.h"

#include <algorithm>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/data/DataTypes.h"
#include "engine/data/Resources.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/RenderTypes.h"
#include "game/progress/GameManager.h"
#include "game/shop/AccessoryOutlineFixer.h"
#include "game/shop/ShopManager.h"
#include "tests/game/progress/ProgressTestSupport.h"

using game::AccessoryType;
using game::EquipmentSpawner;
using game::GameManager;
using game::PlayerData;

namespace {

namespace fs = std::filesystem;

// Runs the spawner against a temporary resource folder holding small prefabs for the character
// "starter". A test first calls Own for what is worn, then Model to build and start the figure,
// and then looks at the slots, the log and the equipped list.
class EquipmentTest : public ::testing::Test {
protected:
    // The component types are registered first because the prefabs written below name MeshRenderer
    // as text, which can only be turned into a component once the type is known.
    void SetUp() override {
        eng::RegisterDataTypes();
        eng::RegisterRenderTypes();
        game::RegisterProgressTypes();
        game::RegisterShopTypes();
        // A second face item, and a body item without a model for the starting character.
        auto& items = catalogues.accessories->accessories;
        // Appends only to a list of exactly four entries, so the two extra items cannot be added
        // twice.
        if (items.size() == 4) {
            items.push_back(*testsupport::Accessory("monocle", AccessoryType::Face, 7, 50, 300));
            items.push_back(*testsupport::Accessory("scarf", AccessoryType::Body, 8, 50, 300));
        }
        // One drawn piece per accessory model of the starting character.
        for (const char* id : {"cap", "crown", "cape", "goggles", "monocle"}) {
            // The scarf is missing from this list on purpose: it is in the catalogue but has no
            // prefab, which gives the missing-model case.
            fs::create_directories(dir.path() / "res" / "Accessories" / "starter");
            // The root object is named after the id, which lets ShownName tell later which
            // accessory hangs in a slot. The single MeshRenderer is what the outline test counts.
            std::ofstream(dir.path() / "res" / "Accessories" / "starter" / (std::string(id) + ".prefab.json"))
                << R"({"root": {"name": ")" << id
                << R"(", "children": [{"name": "Piece", "components": [{"type": "MeshRenderer", "primitive": "Cube"}]}]}})";
        }
        eng::Resources::SetRoots({dir.path() / "res"});
        // The batch stays open until SetUp returns, so it covers both the creation of the manager
        // and the assignment of its catalogues.
        eng::ActivationBatch batch;
        gm = eng::GameObject::Create("Game Manager")->AddComponent<GameManager>();
        catalogues.AssignTo(gm);
    }

    // Hands out the manager's own shared record, so flags set on it are the ones the manager sees.
    // An unknown id gives null, and Own does not check for that.
    std::shared_ptr<game::AccessoryData> Item(const std::string& id) {
        for (const auto& a : gm->Accessories())
            if (a->uniqueID == id) return a;
        return nullptr;
    }
    // Marks the item as unlocked and bought before equipping it. Called before Model, it decides
    // what the figure wears at its start.
    void Own(const std::string& id) {
        auto a = Item(id);
        a->isUnlocked = a->isPurchased = true;
        gm->Equip(a);
    }
    /// A model with its four anchors, an outline and the outline fixer, started by one frame.
    EquipmentSpawner* Model() {
        eng::GameObject* model = eng::GameObject::Create("Model");
        model->AddComponent<eng::MeshRenderer>();
        auto anchor = [&](const char* name) {
            eng::GameObject* a = eng::GameObject::Create(name);
            a->transform()->SetParent(model->transform(), false);
            return a;
        };
        auto* spawner = model->AddComponent<EquipmentSpawner>();
        // The character id and the anchors are set before the frame below, because the spawner
        // needs them when it starts: the id forms the resource path, as in
        // Accessories/starter/cap, and the anchors become the parents.
        spawner->UniqueCharacterID = "starter";
        spawner->HeadAnchor = anchor("HeadAnchor");
        spawner->BodyAnchor = anchor("BodyAnchor");
        spawner->FaceAnchor = anchor("FaceAnchor");
        spawner->MovementAnchor = anchor("MovementAnchor");
        // Comes after the MeshRenderer, since the outline takes the renderers it finds when it
        // wakes. In the other order the model's own renderer would be missing from the outline.
        model->AddComponent<eng::Outline>();
        model->AddComponent<game::AccessoryOutlineFixer>();
        runtime.Frame();
        return spawner;
    }
    // Cuts the suffix that instantiation adds, so "cap(Clone)" becomes "cap". A name without the
    // suffix is returned whole, and an empty slot gives an empty string.
    static std::string ShownName(EquipmentSpawner* s, AccessoryType slot) {
        eng::GameObject* shown = s->Shown(slot);
        return shown ? shown->name().substr(0, shown->name().find("(Clone)")) : "";
    }
    // Keeps the order of the equipped list, so the comparisons below also check where a newly
    // equipped item ends up.
    std::vector<std::string> EquippedIds() {
        std::vector<std::string> ids;
        for (const auto& a : gm->EquippedAccessories()) ids.push_back(a->uniqueID);
        return ids;
    }

    // As the first member it is destroyed last, after the log capture, the temporary folder and
    // the catalogues.
    eng::Runtime runtime;
    eng::Log::Capture log;
    testsupport::TempDataDir dir;
    testsupport::RecordingSceneLoader scenes;
    testsupport::SmallCatalogues catalogues{3};
    GameManager* gm = nullptr;
};

TEST_F(EquipmentTest, ACharacterWithoutAccessoriesShowsNoneAndLogsNothing) {
    EquipmentSpawner* s = Model();
    for (AccessoryType slot : {AccessoryType::Head, AccessoryType::Body, AccessoryType::Face, AccessoryType::Movement})
        EXPECT_EQ(s->Shown(slot), nullptr);
    // The spawner logs this word for an accessory it attaches, so its absence shows that no
    // attachment was even tried.
    EXPECT_FALSE(log.ContainsPart("Instantiating"));
    EXPECT_EQ(log.Count(eng::LogLevel::Error), 0);
}

TEST_F(EquipmentTest, EquippedAccessoriesAreAttachedToTheAnchorsOfTheirSlots) {
    Own("cap");
    Own("cape");
    EquipmentSpawner* s = Model();
    EXPECT_EQ(ShownName(s, AccessoryType::Head), "cap");
    EXPECT_EQ(ShownName(s, AccessoryType::Body), "cape");
    EXPECT_EQ(s->Shown(AccessoryType::Face), nullptr);
    EXPECT_EQ(s->Shown(AccessoryType::Head)->transform()->parent(), s->HeadAnchor->transform());
    EXPECT_TRUE(log.Contains("Instantiating Accessories/starter/cap"));
    EXPECT_TRUE(log.Contains("Instantiating Accessories/starter/cape"));
}

TEST_F(EquipmentTest, BadAccessoriesAreSkippedWithAReason) {
    Own("cap");
    Own("scarf");  // no model for this character
    auto broken = std::make_shared<game::AccessoryData>();
    broken->uniqueID = "broken";
    // The value 7 stands for none of the four slots. The record goes straight into the equipped
    // list, past Equip, to put the spawner's own check to the test.
    broken->accessoryType = static_cast<AccessoryType>(7);
    gm->EquippedAccessories().push_back(broken);
    EquipmentSpawner* s = Model();
    EXPECT_TRUE(log.Contains("Accessory broken does not have a type set"));
    // The slot is checked before any loading, so the broken item leaves no instantiating message.
    // The scarf has a proper slot and fails one step later, when its model is looked up.
    EXPECT_FALSE(log.Contains("Instantiating Accessories/starter/broken"));
    EXPECT_TRUE(log.ContainsPart("No accessory model Accessories/starter/scarf"));
    EXPECT_EQ(s->Shown(AccessoryType::Body), nullptr);
    EXPECT_EQ(ShownName(s, AccessoryType::Head), "cap") << "the good ones are still worn";
}

TEST_F(EquipmentTest, WithoutTheProgressControllerTheModelStaysBare) {
    eng::Object::Destroy(gm->gameObject());
    // The requested destruction is carried out by this frame. From here on gm points to a
    // destroyed component, so the test must not call Own or Item.
    runtime.Frame();
    EquipmentSpawner* s = Model();
    EXPECT_TRUE(log.Contains("No accessories found for character starter"));
    EXPECT_EQ(s->Shown(AccessoryType::Head), nullptr);
}

// ChangeEquipment in the shop: which model each slot shows and what stays equipped.
struct ChangeCase {
    const char* what;
    // The order matters when two items share a slot, as the later one displaces the earlier one.
    std::vector<std::string> owned;  // bought and equipped in this order before the model starts
    std::string select;
    bool emptyBody;                  // the body slot is cleared before the change
    std::string head, body, face;    // shown afterwards
    std::vector<std::string> equipped;
};

class ChangeEquipmentTest : public EquipmentTest, public ::testing::WithParamInterface<ChangeCase> {};

// In the first case goggles, cap, cape and monocle are equipped in turn. The monocle pushes out
// the goggles, leaving cap, cape, monocle. Selecting the goggles then removes the monocle and
// appends them, giving cap, cape, goggles.
TEST_P(ChangeEquipmentTest, SwapsOneSlotAndEquipsOnlyWhatIsOwned) {
    const ChangeCase& c = GetParam();
    for (const auto& id : c.owned) Own(id);
    EquipmentSpawner* s = Model();
    // Only the shown model is removed. The cape stays in the equipped list, so the last case also
    // checks that selecting it again does not list it twice.
    if (c.emptyBody) eng::Object::Destroy(s->Shown(AccessoryType::Body));
    runtime.Frame();
    s->ChangeEquipment(Item(c.select));
    // The replaced model goes away with this frame. Without it the anchor could still hold the old
    // and the new model, and the limit of one child would fail.
    runtime.Frame();
    EXPECT_EQ(ShownName(s, AccessoryType::Head), c.head);
    EXPECT_EQ(ShownName(s, AccessoryType::Body), c.body);
    EXPECT_EQ(ShownName(s, AccessoryType::Face), c.face);
    for (eng::GameObject* anchor : {s->HeadAnchor.Get(), s->BodyAnchor.Get(), s->FaceAnchor.Get()})
        EXPECT_LE(anchor->transform()->children().size(), 1u) << "one model per slot";
    EXPECT_EQ(EquippedIds(), c.equipped);
    // The expected flag follows from the expected list: the unbought monocle is not in it, so its
    // isEquipped must stay false even though its model is shown.
    const bool selectedEquipped = std::find(c.equipped.begin(), c.equipped.end(), c.select) != c.equipped.end();
    EXPECT_EQ(Item(c.select)->isEquipped, selectedEquipped) << "the flag the save keeps";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChangeEquipmentTest,
    ::testing::Values(
        ChangeCase{"an owned face item replaces the shown one; head and body keep theirs",
                   {"goggles", "cap", "cape", "monocle"}, "goggles", false, "cap", "cape", "goggles",
                   {"cap", "cape", "goggles"}},
        ChangeCase{"an unbought face item is shown but not equipped", {"cap", "goggles"}, "monocle", false, "cap", "",
                   "monocle", {"cap", "goggles"}},
        ChangeCase{"an unbought head item replaces the shown cap without equipping", {"cap", "cape"}, "crown", false,
                   "crown", "cape", "", {"cap", "cape"}},
        ChangeCase{"an owned body item fills an empty slot", {"cap", "cape"}, "cape", true, "cap", "cape", "",
                   {"cap", "cape"}}));

TEST_F(EquipmentTest, AccessoriesAttachedAtStartJoinTheOutlineAfterATenthOfASecond) {
    Own("cap");
    Own("cape");
    EquipmentSpawner* s = Model();
    auto* outline = s->gameObject()->GetComponent<eng::Outline>();
    const size_t before = outline->renderers.size();
    EXPECT_EQ(before, 1u) << "the model's own renderer, taken when it woke";
    // Half of the delay has passed, so the accessories must not have joined yet. The next run
    // brings the total to 0.15 seconds, beyond the tenth of a second.
    runtime.RunFor(0.05);
    EXPECT_EQ(outline->renderers.size(), before);
    runtime.RunFor(0.1);
    // Each test prefab has one renderer, so cap and cape raise the count from 1 to 3.
    EXPECT_EQ(outline->renderers.size(), before + 2) << "the cap's and the cape's pieces";
}

}  // namespace
