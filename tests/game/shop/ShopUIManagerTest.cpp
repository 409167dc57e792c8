// The shop screen on the shipped "Character Selection" scene and item templates: pages and
// page indicators, previews, purchases, the coin unlock and the way back to the level.
#include "game/shop/ShopUIManager.h"

#include <fstream>

#include <fmt/format.h>

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/data/DataTypes.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneLoader.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiTypes.h"
#include "game/progress/GameManager.h"
#include "game/shop/EquipmentSpawner.h"
#include "game/shop/ShopButton.h"
#include "game/shop/ShopManager.h"
#include "game/shop/ShopScreenTypes.h"
#include "game/ui/UIManager.h"
#include "tests/game/progress/ProgressTestSupport.h"

namespace {

namespace fs = std::filesystem;
using game::AccessoryType;
using game::GameManager;
using game::PlayerData;
using game::ShopButton;
using game::ShopUIManager;

// Makes the short test ids, such as "c12" for character index 12 and "a0" for the first accessory.
std::string Id(char prefix, size_t i) { return fmt::format("{}{}", prefix, i); }

/// The progress controller over catalogues of a chosen size, then the shop scene as shipped.
class ShopScreenTest : public ::testing::Test {
protected:
    // The types have to be known before Open loads the scene, whose components are named as text
    // in the file.
    void SetUp() override {
        eng::RegisterDataTypes();
        eng::RegisterRenderTypes();
        eng::RegisterUiTypes();
        game::RegisterProgressTypes();
        game::RegisterShopScreenTypes();
        game::RegisterScreensTypes();  // the coin counter's label
        // A fixed portrait size keeps the layout and the page scrolling independent of the
        // machine's screen.
        eng::Canvas::SetScreenSizeOverride({720, 1280});
        // Shop models for the test characters, under the shipped resources.
        fs::create_directories(dir.path() / "res" / "Shop" / "Characters");
        // Thirteen is the largest number of characters that a test opens. Each model is named
        // after its id, for Displayed, and has a face anchor given as a path such as "c3/Face", so
        // face accessories can be previewed on it.
        for (int i = 0; i < 13; ++i)
            std::ofstream(dir.path() / "res" / "Shop" / "Characters" / (Id('c', static_cast<size_t>(i)) + ".prefab.json"))
                << R"({"root": {"name": "c)" << i << R"(", "components": [{"type": "EquipmentSpawner", "UniqueCharacterID": "c)"
                << i << R"(", "FaceAnchor": "c)" << i << R"(/Face"}], "children": [{"name": "Face"}]}})";
        // The temporary folder is listed beside the shipped and generated resources, since the
        // screen needs the test characters' models as well as the real item templates.
        eng::Resources::SetRoots({dir.path() / "res", eng::Application::assetsPath() / "resources",
                                  eng::Application::generatedPath() / "resources"});
    }
    void TearDown() override {
        // The scene is unloaded while the fixture's members are still alive, because its objects
        // use the manager and the temporary resources. Setting the size back to zero keeps 720 by
        // 1280 from carrying over to other tests.
        runtime.UnloadAll();
        eng::Canvas::SetScreenSizeOverride({0, 0});
    }

    /// `characters` characters (the first owned) and accessories by slot, then the scene.
    void Open(int characters, std::vector<AccessoryType> accessories, int coins = 0) {
        // The catalogues are refilled before the manager is created, so the manager and the save
        // see only these items.
        auto& cs = catalogues.characters->characters;
        cs.clear();
        for (int i = 0; i < characters; ++i) {
            // The price grows with the index: c0 costs 100, c1 costs 200. Only c0 starts unlocked,
            // bought and equipped, which gives the podium a character to show.
            auto c = testsupport::Character(Id('c', static_cast<size_t>(i)), i, 50, 100 * (i + 1));
            c->isPurchased = c->isUnlocked = c->isEquipped = i == 0;
            cs.push_back(*c);
        }
        auto& as = catalogues.accessories->accessories;
        as.clear();
        // Accessories are numbered from 100 in the unlock sequence, well behind the characters,
        // which start at 0. The accessory a7 therefore has 107.
        for (size_t i = 0; i < accessories.size(); ++i)
            as.push_back(*testsupport::Accessory(Id('a', i), accessories[i], 100 + static_cast<int>(i), 50));
        {
            // The inner block ends the batch before the save is touched, because the balance set
            // below needs the PlayerData instance to exist.
            eng::ActivationBatch batch;
            gm = eng::GameObject::Create("Game Manager")->AddComponent<GameManager>();
            catalogues.AssignTo(gm);
        }
        // Set before the scene is loaded, so the buttons are built with this balance and show at
        // once what can be bought.
        PlayerData::Instance()->coins = coins;
        auto loaded = eng::SceneLoader::LoadInto(eng::Application::assetsPath() / "scenes" / "Character Selection.json",
                                                 eng::DataFileKind::Scene, runtime.ActiveScene());
        // A failed ASSERT in a helper leaves only the helper. The calling test goes on, with shop
        // possibly still null.
        ASSERT_FALSE(loaded.empty());
        // One frame lets the screen start and build its pages, so the tests find the buttons ready
        // after Open.
        runtime.Frame();
        shop = ShopUIManager::Instance();
        ASSERT_NE(shop, nullptr);
    }

    ShopButton* Button(const std::string& id) { return shop->ButtonOf(id); }
    // Destroyed objects stay in the hierarchy until the frame removes them, so those already
    // marked for destruction are left out of the count.
    static int Children(const eng::Handle<eng::GameObject>& g) {
        int n = 0;
        for (eng::Transform* c : g->transform()->children()) n += !c->gameObject()->IsDestroyRequested();
        return n;
    }
    // Gives the bare id of the character on the podium by cutting the clone suffix, or an empty
    // string when none is shown.
    std::string Displayed() const {
        eng::GameObject* m = shop->currentCharacterOnDisplay.Get();
        return m ? m->name().substr(0, m->name().find("(Clone)")) : "";
    }

    eng::Runtime runtime;
    testsupport::TempDataDir dir;
    testsupport::SmallCatalogues catalogues{3};
    testsupport::RecordingSceneLoader scenes;
    eng::Log::Capture log;
    GameManager* gm = nullptr;
    ShopUIManager* shop = nullptr;
};

TEST_F(ShopScreenTest, PagesOfSixWithOneIndicatorPerExtraPage) {
    // Seven movement items spill over onto a second page, two body items fit on one, and no face
    // item is given, to cover the empty tab.
    std::vector<AccessoryType> items(7, AccessoryType::Movement);
    items.insert(items.end(), {AccessoryType::Body, AccessoryType::Body, AccessoryType::Head});
    Open(13, items);
    struct Case {
        const char* tab;
        // Pointers to members let one table row name a tab's container and its indicator group, so
        // the same checks run on each tab.
        eng::Handle<eng::GameObject> ShopUIManager::*container;
        eng::Handle<eng::GameObject> ShopUIManager::*toggles;
        int pages;
        std::vector<int> buttonsPerPage;
    };
    const Case cases[] = {
        {"characters", &ShopUIManager::CharactersTab, &ShopUIManager::CharactersToggleGroup, 3, {6, 6, 1}},
        {"movement", &ShopUIManager::MovementTab, &ShopUIManager::MovementTabToggleGroup, 2, {6, 1}},
        {"body", &ShopUIManager::BodyTab, &ShopUIManager::BodyTabToggleGroup, 1, {2}},
        {"face (empty)", &ShopUIManager::FaceTab, &ShopUIManager::FaceTabToggleGroup, 1, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tab);
        const auto& container = shop->*c.container;
        // Stops the test here if the number of pages is wrong, because the loop below indexes the
        // children by page.
        ASSERT_EQ(Children(container), c.pages);
        for (int p = 0; p < c.pages; ++p)
            EXPECT_EQ(Children(eng::Handle<eng::GameObject>(container->transform()->children()[p]->gameObject())),
                      c.buttonsPerPage[p]);
        EXPECT_EQ(Children(shop->*c.toggles), c.pages) << "the authored indicator plus one per extra page";
    }
    // The page is the index within the tab divided by six, rounded down: 12 / 6 = 2 and 5 / 6 = 0.
    // The accessory a6 is the seventh of its tab and lands on page 1, while a7 is the first body
    // item and starts again at 0.
    EXPECT_EQ(Button("c12")->Page, 2) << "the thirteenth character";
    EXPECT_EQ(Button("c5")->Page, 0);
    EXPECT_EQ(Button("a6")->Page, 1) << "the seventh movement accessory";
    EXPECT_EQ(Button("a7")->Page, 0) << "body pages count on their own";
    // Thirteen characters and ten accessories. The characters take places 0 to 12, so the first
    // accessory stands at 13.
    ASSERT_EQ(shop->ListOfItems.size(), 23u);
    EXPECT_EQ(shop->ListOfItems[0]->uniqueID, "c0") << "characters first";
    EXPECT_EQ(shop->ListOfItems[13]->uniqueID, "a0") << "then accessories in list order";
    eng::ScrollRect* scroll = ShopUIManager::PageScrollOf(shop->CharactersTab.Get());
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->PageCount(), 3) << "the scroll view turns the pages one panel at a time";
}

TEST_F(ShopScreenTest, AnAccessoryWithoutASlotIsLeftOut) {
    // The value 9 belongs to no tab. The item is logged and gets no button, while its neighbour a0
    // must still get one.
    Open(2, {AccessoryType::Head, static_cast<AccessoryType>(9)});
    EXPECT_TRUE(log.Contains("Accessory a1 does not have a type set"));
    EXPECT_EQ(Button("a1"), nullptr);
    EXPECT_NE(Button("a0"), nullptr);
}

// What an item button shows for its item's state.
TEST_F(ShopScreenTest, ButtonsShowLockedProgressPriceAndTheEquippedMark) {
    Open(4, {});
    struct Case {
        const char* what;
        bool unlocked, purchased, equipped;
        float percentage;
        int cost, coins;
        bool lockedShown, progressShown, buyShown, buyEnabled;
        std::string price, progress;
    };
    const Case cases[] = {
        {"locked at 0 percent: no progress display", false, false, false, 0, 500, 0, true, false, false, false, "", ""},
        {"locked at 40 percent", false, false, false, 40, 500, 0, true, true, false, false, "", "40%"},
        {"locked at 33.5 percent keeps its decimals", false, false, false, 33.5f, 500, 0, true, true, false, false, "",
         "33.5%"},
        {"unlocked at 1400 of 1500 coins: price on a disabled buy button", true, false, false, 100, 1500, 1400, false,
         false, true, false, "1500 <sprite index=2>", ""},
        {"unlocked at 1500 of 1500 coins: enabled", true, false, false, 100, 1500, 1500, false, false, true, true,
         "1500 <sprite index=2>", ""},
        {"owned and equipped", true, true, true, 100, 1500, 0, false, false, false, false, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same record is reused and all its state is overwritten for each case, so nothing
        // carries over from the case before.
        auto item = gm->Characters()[1];
        item->isUnlocked = c.unlocked;
        item->isPurchased = c.purchased;
        item->isEquipped = c.equipped;
        item->percentageUnlocked = c.percentage;
        item->cost = c.cost;
        PlayerData::Instance()->coins = c.coins;
        // A button made for this state, as the screen makes them.
        eng::GameObject* page = shop->CharactersTab->transform()->children()[0]->gameObject();
        // A fresh button is made after the state is set, because InitializeShopItemButton takes
        // the item's state as it is at that moment.
        eng::GameObject* made = eng::InstantiatePrefab(*shop->ItemButtonTemplate, page->transform());
        ShopButton* b = made->GetComponent<ShopButton>();
        b->InitializeShopItemButton(item);
        EXPECT_EQ(b->LockedCharacter->activeSelf(), c.lockedShown);
        // The locked picture and the item picture exclude each other: exactly one of them is
        // active in each case.
        EXPECT_EQ(b->Item->activeSelf(), !c.lockedShown);
        EXPECT_EQ(b->ProgressStatus->activeSelf(), c.progressShown);
        if (c.progressShown) {
            EXPECT_EQ(b->ProgressText->GetText(), c.progress);
            EXPECT_FLOAT_EQ(b->ProgressBar->BarValue(), c.percentage);
        }
        EXPECT_EQ(b->BuyButton->activeSelf(), c.buyShown);
        if (c.buyShown) {
            EXPECT_EQ(b->BuyButtonPrice->GetText(), c.price);
            // Too few coins only disable the buy button and do not hide it, so at 1400 of 1500
            // coins the player still sees the price.
            EXPECT_EQ(b->BuyButton->GetComponent<eng::Button>()->interactable, c.buyEnabled);
        }
        EXPECT_EQ(b->EquippedIcon->activeSelf(), c.equipped);
        eng::Object::Destroy(made);
        // Lets the destroyed button leave the page before the next case adds its own.
        runtime.Frame();
    }
}

TEST_F(ShopScreenTest, SelectingPreviewsAndEquipsOnlyWhatIsOwned) {
    Open(3, {AccessoryType::Face, AccessoryType::Face});
    EXPECT_EQ(Displayed(), "c0") << "the equipped character stands on the podium";
    auto characters = gm->Characters();
    auto accessories = gm->Accessories();

    // Only c0 is unlocked at this point, so selecting c1 must leave the podium alone.
    shop->SelectItem(characters[1]);  // locked
    runtime.Frame();
    EXPECT_EQ(Displayed(), "c0") << "a locked item does nothing";

    // The flag is set directly on the record and the item is selected without a refresh, so the
    // selection has to go by the item's present state and not by what its button shows.
    characters[1]->isUnlocked = true;  // unlocked, not bought
    shop->SelectItem(characters[1]);
    runtime.Frame();
    EXPECT_EQ(Displayed(), "c1") << "previewed";
    EXPECT_EQ(gm->CurrentCharacter->uniqueID, "c0") << "not equipped";
    EXPECT_FALSE(characters[1]->isEquipped);

    accessories[0]->isUnlocked = accessories[0]->isPurchased = true;
    accessories[1]->isUnlocked = true;
    // Comes before the owned accessory on purpose: the equipped list is still empty, so an item
    // equipped by mere previewing would show up in it.
    shop->SelectItem(accessories[1]);
    runtime.Frame();
    EXPECT_TRUE(gm->EquippedAccessories().empty()) << "an unbought accessory is shown, not equipped";
    shop->SelectItem(accessories[0]);
    runtime.Frame();
    ASSERT_EQ(gm->EquippedAccessories().size(), 1u);
    EXPECT_EQ(gm->EquippedAccessories()[0]->uniqueID, "a0");
    EXPECT_TRUE(Button("a0")->EquippedIcon->activeSelf()) << "the page was refreshed";

    shop->SelectItem(characters[0]);
    runtime.Frame();
    EXPECT_EQ(Displayed(), "c0");
    // Several models have stood on the spawn point by now. A count of one shows that each swap
    // removed its predecessor.
    EXPECT_EQ(Children(shop->CharacterSelectionSpawnPoint), 1) << "the previous model is gone";
}

TEST_F(ShopScreenTest, BuyingGoesThroughTheEconomyAndTooFewCoinsChangeNothing) {
    Open(3, {AccessoryType::Head}, 250);
    auto hat = gm->Accessories()[0];  // costs 100
    hat->isUnlocked = true;
    auto runner = gm->Characters()[1];  // costs 200
    runner->isUnlocked = true;
    // The buttons were built while both items were locked. The flags changed above reach them only
    // through this refresh.
    shop->RefreshPage();

    Button("c1")->BuyItem();
    EXPECT_TRUE(runner->isPurchased);
    // 250 coins less 200 for c1 leave 50. That is short of the hat's 100, so this purchase must
    // also disable the hat's buy button.
    EXPECT_EQ(PlayerData::Instance()->coins, 50);
    EXPECT_EQ(gm->CurrentCharacter->uniqueID, "c1") << "buying equips";
    EXPECT_EQ(Displayed(), "c0") << "the model shown stays until selected";
    EXPECT_FALSE(Button("a0")->BuyButton->GetComponent<eng::Button>()->interactable) << "50 coins are short of 100";

    // The whole save text is kept, so the later comparison catches a write of any changed value
    // and not just of the coins.
    const std::string before = testsupport::ReadFile(dir / "save.json");
    const eng::Vector3 rest = Button("a0")->transform()->localPosition();
    Button("a0")->BuyItem();
    EXPECT_FALSE(hat->isPurchased);
    EXPECT_EQ(PlayerData::Instance()->coins, 50);
    EXPECT_EQ(testsupport::ReadFile(dir / "save.json"), before) << "nothing saved";
    // Part way through the shake the button must be off its place. By 1.3 seconds it has to be
    // back at exactly the same position, so that repeated failed purchases do not make it drift.
    runtime.RunFor(0.3);
    EXPECT_NE(Button("a0")->transform()->localPosition(), rest) << "the button shakes";
    runtime.RunFor(1.0);
    EXPECT_EQ(Button("a0")->transform()->localPosition(), rest) << "and settles back";
}

// Coins that arrive while the shop is open (the free-coins video's) enable the buy buttons
// they now cover, without any tap on the screen.
TEST_F(ShopScreenTest, CoinsArrivingEnableTheBuyButtonsTheyCover) {
    Open(2, {AccessoryType::Head}, 100);
    auto hat = gm->Accessories()[0];
    hat->isUnlocked = true;
    hat->cost = 150;
    shop->RefreshPage();
    // The pointer is kept across the award. The button has to be updated in place, since
    // rebuilding the page would leave the pointer dangling.
    auto* buy = Button("a0")->BuyButton->GetComponent<eng::Button>();
    EXPECT_FALSE(buy->interactable);
    // 100 + 500 = 600 coins now cover the price of 150. No RefreshPage follows, so the screen must
    // notice the change by itself within the next frame.
    game::ShopManager::Instance()->AwardCoins(500);
    runtime.Frame();
    EXPECT_TRUE(buy->interactable);
}

TEST_F(ShopScreenTest, TabsShowOnePanelAndRaiseItsButton) {
    Open(2, {AccessoryType::Movement});
    EXPECT_EQ(shop->SelectedTab(), 0);
    shop->OnMovementTabSelected();
    // Gives the tab animation time to finish, so the raised and the resting button can be compared
    // with their end positions.
    runtime.RunFor(0.6);
    EXPECT_EQ(shop->SelectedTab(), 4);
    EXPECT_FLOAT_EQ(shop->MovementTabButton->transform()->localPosition().y, shop->TabAnimationYPosition);
    // The characters tab was selected before, so its button has to return to its original height
    // when another tab takes over.
    EXPECT_FLOAT_EQ(shop->CharactersTabButton->transform()->localPosition().y, shop->originalYPositionOfTabs);
}

TEST_F(ShopScreenTest, TheCoinUnlockBuysTheNextItemAndTurnsToItsPage) {
    // Eight items in one tab put the last of them on the second page, so the test can see the page
    // being turned as well as the tab.
    std::vector<AccessoryType> items(8, AccessoryType::Body);
    Open(2, items, 1200);
    // The unlock sequence has moved on to the eighth body accessory.
    if (auto current = gm->NextItemToUnlock()) current->hasBeenPresentedInOffer = true;
    // This is the number Open gave to a7, 100 + 7, the eighth body accessory.
    PlayerData::Instance()->priorityOfItemBeingUnlocked = 107;
    shop->OnRandomUnlock();
    runtime.RunFor(0.5);
    auto item = gm->Accessories()[7];
    EXPECT_TRUE(item->isPurchased);
    // The unlock takes 1000 of the 1200 coins, not the item's own price. The 200 left do not pay
    // for a second one, which the end of the test relies on.
    EXPECT_EQ(PlayerData::Instance()->coins, 200);
    EXPECT_EQ(shop->SelectedTab(), 3);
    // The item at index 7 is on page 7 / 6 = 1. The half second run above lets the change of tab
    // and page take place first.
    EXPECT_EQ(ShopUIManager::PageScrollOf(shop->BodyTab.Get())->CurrentPage(), 1);

    shop->OnRandomUnlock();  // 200 coins: too few
    EXPECT_EQ(PlayerData::Instance()->coins, 200);
}

TEST_F(ShopScreenTest, ExitSavesAndGoesBackToTheCurrentLevelOnItsMenu) {
    Open(2, {});
    shop->OnExitButton();
    // The flag is left on the manager for the level that is loaded next, so it opens on its menu
    // instead of starting play.
    EXPECT_TRUE(gm->ShouldShowMainMenu);
    ASSERT_FALSE(scenes.loads.empty());
    // The recording loader only notes the requested scene name, so the test can check the
    // destination without loading a level.
    EXPECT_EQ(scenes.loads.back(), "Level 1");
    EXPECT_TRUE(fs::exists(dir / "save.json"));
}

}  // namespace
