/*
 * Checks that a scrolling list and a grid show long data through a few reused elements: enough to
 * fill the view plus one spare row, with spacers standing in for the records scrolled past. Each
 * fixture builds an inactive scroll view, wires up content, layout, template and data, then
 * activates it and runs a frame, which binds the first records. The tests move the normalized
 * scroll position, where 1 is the top and 0 the end, and read back the bound records, the number
 * culled above and the spacers. Records are rebound as the position is set, but element positions
 * change only with the next frame.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/ui/ItemLayoutController.h"
#include "game/ui/PooledGridController.h"
#include "game/ui/UiGameTypes.h"
#include "tests/engine/ui/UiTestScene.h"

namespace game {
namespace {

using eng::test::UiTestScene;

// Records are numbered from 1, so index i holds LevelNumber i + 1, and the tests convert between
// the two. The first `unlocked` of them are open.
std::vector<LevelData> Levels(int count, int unlocked) {
    std::vector<LevelData> v;
    for (int i = 1; i <= count; ++i) {
        LevelData l;
        l.LevelNumber = i;
        l.IsUnlocked = i <= unlocked;
        l.LevelName = fmt::format("Level {}", i);
        v.push_back(l);
    }
    return v;
}

// A level button template as the menu authors it: image, number and label texts, Level and
// LevelElement. 100 units tall.
LevelElement* MakeTemplate(eng::Transform* parent) {
    eng::Image* img = eng::UiFactory::CreateImage("LevelButton", parent, nullptr, eng::Color::White(), {500, 100});
    eng::Text* number = eng::UiFactory::CreateText("Number", img->transform(), "", 48, eng::Color::White(), {200, 80});
    eng::Text* label = eng::UiFactory::CreateText("Label", img->transform(), "", 24, eng::Color::White(), {200, 40});
    auto* level = img->gameObject()->AddComponent<Level>();
    level->Button = img;
    level->LevelNumber = number;
    level->LevelText = label;
    auto* e = img->gameObject()->AddComponent<LevelElement>();
    img->gameObject()->SetActive(false);
    return e;
}

// A 500x600 vertical scroll view (six 100-unit buttons fit) whose content has a vertical layout.
struct ListFixture {
    UiTestScene s;
    eng::ScrollRect* scroll = nullptr;
    eng::RectTransform* content = nullptr;
    eng::VerticalLayoutGroup* group = nullptr;
    ItemLayoutController* list = nullptr;

    explicit ListFixture(std::vector<LevelData> data, float spacing = 0, bool withGroup = true) {
        RegisterUiGameTypes();
        eng::Image* view = eng::UiFactory::CreateImage("LevelList", s.root(), nullptr, eng::Color(1, 1, 1, 0.1f), {500, 600});
        view->gameObject()->SetActive(false);  // wired up before it wakes, as a scene file would be
        scroll = view->gameObject()->AddComponent<eng::ScrollRect>();
        scroll->horizontal = false;
        view->gameObject()->AddComponent<eng::RectMask2D>();
        content = eng::UiFactory::CreateElement("Content", view->transform(), {0, 0});
        // The content hangs from the view's top edge with its pivot there, so a change of height
        // extends it downwards and the first record stays at the top.
        eng::UiFactory::Place(content, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 600});
        if (withGroup) {
            group = content->gameObject()->AddComponent<eng::VerticalLayoutGroup>();
            group->spacing = spacing;
            // Otherwise the rows could be spread over a content taller than they need, and the
            // fixed element length would no longer hold.
            group->childForceExpandHeight = false;
        }
        scroll->content = content;
        LevelElement* tmpl = MakeTemplate(s.root());
        list = view->gameObject()->AddComponent<ItemLayoutController>();
        list->Template = tmpl;
        list->ElementsPoolCapacity = 3;
        list->Data = std::move(data);  // appended before the first frame, as the main menu does
        view->gameObject()->SetActive(true);
        s.runtime->Frame();
    }

    // Elements are reused as the list scrolls, so the order of ActiveElements is not relied on
    // here; sorting by sibling index gives the order on screen. The result holds zero-based record
    // indices, LevelNumber - 1.
    std::vector<int> Shown() const {
        // Records of the active elements in sibling (display) order.
        std::vector<std::pair<int, int>> bySibling;
        for (LevelElement* e : list->ActiveElements) bySibling.emplace_back(e->transform()->GetSiblingIndex(), e->Data().LevelNumber - 1);
        std::sort(bySibling.begin(), bySibling.end());
        std::vector<int> out;
        for (auto& [sib, rec] : bySibling) out.push_back(rec);
        return out;
    }
    std::vector<int> Range(int from, int count) const {
        std::vector<int> v;
        for (int i = 0; i < count; ++i) v.push_back(from + i);
        return v;
    }
};

// 600 / 100 = 6 rows fit, and one more covers the part-row that appears while scrolling. The
// content is still as tall as all 100 records, so the scroll range does not depend on how few
// elements exist.
TEST(PooledList, HundredRecordsWithSixInViewUseSevenElements) {
    ListFixture f(Levels(100, 10));
    ASSERT_EQ(f.list->ActiveElements.size(), 7u);
    EXPECT_EQ(f.Shown(), f.Range(0, 7));
    EXPECT_FLOAT_EQ(f.list->ElementSize, 100);
    EXPECT_FLOAT_EQ(f.content->rect().height, 100 * 100);
    EXPECT_EQ(f.list->SpacerSize(), 0);
    eng::GameObject* root = f.list->ElementsPool()->Root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->name(), "[LevelElement] Pool");
}

TEST(PooledList, ScrollingToTheEndBindsTheLastRecordsBehindASpacer) {
    ListFixture f(Levels(100, 10));
    f.scroll->SetVerticalNormalizedPosition(0.0f);
    EXPECT_EQ(f.list->LastElementsCulledAbove, 93);  // clamped at 100 - 6 - 1
    EXPECT_EQ(f.Shown(), f.Range(93, 7));
    EXPECT_FLOAT_EQ(f.list->SpacerSize(), 93 * 100);
    // The records are already bound, but the spacer moves them only when the layout runs, so a
    // frame is needed before measuring.
    f.s.runtime->Frame();
    // Laid out: the spacer pushes record 93 down by 93 lengths from the content's top.
    eng::RectTransform* first = nullptr;
    for (LevelElement* e : f.list->ActiveElements)
        if (e->Data().LevelNumber == 94) first = e->RectTransform();
    ASSERT_NE(first, nullptr);
    float top = eng::Canvas::ScreenRect(first).yMax();
    EXPECT_NEAR(eng::Canvas::ScreenRect(f.content).yMax() - top, 9300, 0.01f);
}

TEST(PooledList, SpacingCountsInTheElementLength) {
    ListFixture f(Levels(100, 10), 20);
    EXPECT_FLOAT_EQ(f.list->ElementSize, 120);
    f.scroll->SetVerticalNormalizedPosition(0.0f);
    // v = ceil(600 / 120) = 5; c clamps at 100 - 5 - 1 = 94; the spacer leaves out one spacing.
    EXPECT_EQ(f.list->LastElementsCulledAbove, 94);
    // The layout group adds its own spacing after the spacer, so the spacer must be 94 * 120 - 20
    // = 11260 long for record 94 to start at 11280.
    EXPECT_FLOAT_EQ(f.list->SpacerSize(), 94 * 120 - 20);
    EXPECT_EQ(f.list->ActiveElements.size(), 6u);
}

TEST(PooledList, FewerRecordsThanFitGiveOneElementEachAndNoSpacer) {
    ListFixture f(Levels(4, 4));
    EXPECT_EQ(f.Shown(), f.Range(0, 4));
    f.scroll->SetVerticalNormalizedPosition(0.0f);
    EXPECT_EQ(f.Shown(), f.Range(0, 4));
    EXPECT_EQ(f.list->SpacerSize(), 0);
}

TEST(PooledList, AFastFlingRebindsOnlyTheElementsThatScrolledIn) {
    ListFixture f(Levels(100, 100));
    // 100 records less the 6 in view leave 94 scroll steps, so this position is 10.5 records down
    // and is cut to 10. The half keeps the result away from a rounding edge.
    f.scroll->SetVerticalNormalizedPosition(1.0f - 10.5f / 94.0f);
    ASSERT_EQ(f.list->LastElementsCulledAbove, 10);
    std::map<LevelElement*, int> before;
    for (LevelElement* e : f.list->ActiveElements) before[e] = e->Data().LevelNumber;
    f.scroll->SetVerticalNormalizedPosition(1.0f - 13.5f / 94.0f);  // three records in one change
    ASSERT_EQ(f.list->LastElementsCulledAbove, 13);
    int rebound = 0;
    // Records 10 to 16 become 13 to 19: the elements of 10, 11 and 12 take over 17, 18 and 19, and
    // the other four must keep their records.
    for (LevelElement* e : f.list->ActiveElements) {
        ASSERT_TRUE(before.count(e));  // no element made or swapped in
        rebound += before[e] != e->Data().LevelNumber;
    }
    EXPECT_EQ(rebound, 3);
    EXPECT_EQ(f.Shown(), f.Range(13, 7));
    // And back up by two.
    f.scroll->SetVerticalNormalizedPosition(1.0f - 11.5f / 94.0f);
    EXPECT_EQ(f.Shown(), f.Range(11, 7));
}

TEST(PooledList, AFlingByDragRebindsInOrderAsItGlides) {
    ListFixture f(Levels(100, 100));
    eng::Vector2 start = UiTestScene::CenterOf(f.list->ActiveElements[3]->RectTransform());
    eng::Input::State().TouchBegin(0, start);
    f.s.runtime->Frame();
    for (int i = 1; i <= 4; ++i) {
        eng::Input::State().TouchMove(0, start + eng::Vector2{0, 120.0f * static_cast<float>(i)});
        f.s.runtime->Frame();
    }
    eng::Input::State().TouchEnd(0, start + eng::Vector2{0, 480});
    for (int i = 0; i < 120; ++i) {
        f.s.runtime->Frame();
        int c = f.list->LastElementsCulledAbove;
        // The expected range follows from the current cull count, so each frame must show seven
        // consecutive records in order, however fast the list glides.
        ASSERT_EQ(f.Shown(), f.Range(c, 7)) << "frame " << i;
    }
    // The finger moved 480 units, at most four whole records; more than four means the list went
    // on after the release.
    EXPECT_GT(f.list->LastElementsCulledAbove, 4);
}

TEST(PooledList, ScrollingMakesNoObjectsOnceThePoolIsWarm) {
    ListFixture f(Levels(100, 10));
    // Counted after the fixture's first frame, when the elements are already made; 51 positions
    // from top to end must then leave the total unchanged.
    size_t objects = eng::GameObject::AllObjects().size();
    for (int i = 0; i <= 50; ++i) {
        f.scroll->SetVerticalNormalizedPosition(1.0f - static_cast<float>(i) / 50.0f);
        f.s.runtime->Frame();
    }
    EXPECT_EQ(eng::GameObject::AllObjects().size(), objects);
    EXPECT_EQ(f.list->ActiveElements.size(), 7u);
}

// Seven records need seven elements and six need six, so the removal changes the element count and
// the whole set goes through the pool.
TEST(PooledList, RemovingARecordRebuildsWhenTheElementCountChanges) {
    ListFixture f(Levels(7, 7));
    std::set<LevelElement*> first(f.list->ActiveElements.begin(), f.list->ActiveElements.end());
    ASSERT_EQ(first.size(), 7u);
    f.list->RemoveAt(0);
    ASSERT_EQ(f.list->ActiveElements.size(), 6u);
    std::vector<int> shown;
    for (LevelElement* e : f.list->ActiveElements) shown.push_back(e->Data().LevelNumber);
    EXPECT_EQ(shown, (std::vector<int>{2, 3, 4, 5, 6, 7}));
    // All seven went back to the pool (three made in advance, four made when it ran dry), six came out.
    EXPECT_EQ(f.list->ElementsPool()->Count(), 1);
    f.list->Add(Levels(8, 8).back());
    EXPECT_EQ(f.list->ActiveElements.size(), 7u);
    f.list->Clear();
    EXPECT_TRUE(f.list->ActiveElements.empty());
}

TEST(PooledList, DataChangedDirectlyShowsAtTheNextUpdate) {
    ListFixture f(Levels(3, 1));
    f.list->Data[1].IsUnlocked = true;
    // Elements hold a copy of their record, so a write to Data is not seen until Initialize()
    // binds them again.
    EXPECT_EQ(f.list->ActiveElements[1]->Data().IsUnlocked, false);
    f.list->Initialize();
    EXPECT_EQ(f.list->ActiveElements[1]->Data().IsUnlocked, true);
}

TEST(PooledList, WithoutALayoutGroupItWarnsAndGoesOn) {
    // Starts before the fixture, because the warning is logged while the fixture wakes the list.
    eng::Log::Capture cap;
    ListFixture f(Levels(10, 10), 0, false);
    EXPECT_TRUE(cap.Contains(
        "Failed to get HorizontalOrVerticalLayoutGroup assigned to ScrollRect's content. PooledLayoutController won't work as expected."));
    EXPECT_EQ(f.list->ActiveElements.size(), 7u);
}

TEST(PooledList, RemovingTheListReturnsAndDisposesItsElements) {
    ListFixture f(Levels(20, 20));
    eng::Handle<eng::GameObject> root(f.list->ElementsPool()->Root());
    eng::Handle<eng::GameObject> spacer(f.list->_spaceElement);
    std::vector<eng::Handle<eng::GameObject>> elements;
    for (LevelElement* e : f.list->ActiveElements) elements.emplace_back(e->gameObject());
    // Destroys the component only; the view and its content stay, so the list itself must take
    // away its elements, spacer and pool root. Handles are used because raw pointers to those
    // objects would dangle after the frame.
    eng::Object::Destroy(f.list);
    f.s.runtime->Frame();
    EXPECT_FALSE(root);
    EXPECT_FALSE(spacer);
    for (auto& e : elements) EXPECT_FALSE(e);
    EXPECT_EQ(f.content->transform()->childCount(), 0);
}

TEST(PooledList, RemovingTheWholeViewAtOnceIsClean) {
    ListFixture f(Levels(20, 20));
    eng::Object::Destroy(f.scroll->gameObject());
    f.s.runtime->Frames(2);
    // The template hangs under the scene root, not the view, so it survives; it is inactive, so
    // the search must include inactive objects.
    EXPECT_EQ(eng::FindObjectsOfType<LevelElement>(true).size(), 1u);  // only the template is left
}

TEST(LevelButton, ShowsUnlockedAndLockedLevels) {
    ListFixture f(Levels(3, 2));
    auto sprites = std::make_pair(eng::Sprite::FromTexture(std::make_shared<eng::UiTexture>(4, 4, 4)),
                                  eng::Sprite::FromTexture(std::make_shared<eng::UiTexture>(4, 4, 4)));
    struct Case {
        int number;
        bool unlocked;
        const char* numberText;
        const char* label;
    };
    // Both cases run on the same element, as when it is reused: the locked one must clear the "12"
    // and "LEVEL" left by the first.
    for (Case c : {Case{12, true, "12", "LEVEL"}, Case{13, false, "", ""}}) {
        Level* level = f.list->ActiveElements[0]->GetComponent<Level>();
        level->UnlockedButton = sprites.first;
        level->LockedButton = sprites.second;
        LevelData d;
        d.LevelNumber = c.number;
        d.IsUnlocked = c.unlocked;
        level->Setup(d);
        EXPECT_EQ(level->LevelNumber->text, c.numberText);
        EXPECT_EQ(level->LevelText->text, c.label);
        EXPECT_EQ(level->Button->sprite, c.unlocked ? sprites.first : sprites.second);
        EXPECT_EQ(level->Data.LevelNumber, c.number);
    }
}

// A 3-column grid of 100-unit cells in a 600-unit view: 18 cells fit, 21 are bound.
struct GridFixture {
    UiTestScene s;
    eng::ScrollRect* scroll = nullptr;
    PooledGridController<LevelData, LevelElement>* grid = nullptr;
    explicit GridFixture(int records) {
        RegisterUiGameTypes();
        eng::Image* view = eng::UiFactory::CreateImage("Grid", s.root(), nullptr, eng::Color::White(), {300, 600});
        view->gameObject()->SetActive(false);
        scroll = view->gameObject()->AddComponent<eng::ScrollRect>();
        scroll->horizontal = false;
        eng::RectTransform* content = eng::UiFactory::CreateElement("Content", view->transform(), {0, 0});
        eng::UiFactory::Place(content, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 600});
        auto* g = content->gameObject()->AddComponent<eng::GridLayoutGroup>();
        g->constraint = eng::GridConstraint::FixedColumnCount;
        g->constraintCount = 3;
        g->cellSize = {100, 100};
        scroll->content = content;
        LevelElement* tmpl = MakeTemplate(s.root());
        tmpl->RectTransform()->SetSizeDelta({100, 100});
        grid = view->gameObject()->AddComponent<PooledGridController<LevelData, LevelElement>>();
        grid->Template = tmpl;
        // Below the 39 and 79 spacer cells the grid test needs, so this pool has to grow too.
        grid->SpaceElementsPoolCapacity = 10;
        grid->Data = Levels(records, records);
        view->gameObject()->SetActive(true);
        s.runtime->Frame();
    }
};

TEST(PooledGrid, BindsWholeRowsAndCellSpacersForWhatScrolledPast) {
    GridFixture f(100);
    // Six rows of three fit, and one spare row makes 7 * 3 = 21.
    EXPECT_EQ(f.grid->ActiveElements.size(), 21u);
    f.scroll->SetVerticalNormalizedPosition(0.5f);
    // floor(0.5 * (100 - 18)) = 41, cut to the row start 39.
    EXPECT_EQ(f.grid->LastElementsCulledAbove, 39);
    // The list uses one long spacer, the grid one cell per record scrolled past. Here 39 = 13 * 3
    // cells fill whole rows, so record 39 starts a row in the first column.
    EXPECT_EQ(f.grid->_activeSpaceElements.size(), 39u);
    EXPECT_EQ(f.grid->ActiveElements.front()->Data().LevelNumber, 40);
    f.scroll->SetVerticalNormalizedPosition(0.0f);
    // The last position, 100 - 18 - 3 = 79, is kept as it is.
    EXPECT_EQ(f.grid->LastElementsCulledAbove, 79);
    // 79 is no row start, but 79 spacer cells still put record 79 in its own column, the second,
    // and the 21 elements reach exactly to record 99.
    EXPECT_EQ(f.grid->ActiveElements.back()->Data().LevelNumber, 100);
    f.scroll->SetVerticalNormalizedPosition(1.0f);
    EXPECT_TRUE(f.grid->_activeSpaceElements.empty());
}

}  // namespace
}  // namespace game
