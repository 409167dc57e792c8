/*
 * Works out rectangles by hand and compares them with what RectTransform, the layout groups, the
 * size fitter and Canvas produce. Tests build a small tree in a UiTestScene, change plain fields
 * or transforms, and then run a layout pass or a frame where the result depends on one. Positions
 * are mostly read back in the parent's space, where y grows upwards, so a vertical stack runs down
 * from yMax. The canvas tests also cover the scale from the 1080 x 1920 reference to the screen,
 * and the conversion to and from screen points.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "tests/engine/ui/UiTestScene.h"

namespace eng {
namespace {

using test::UiTestScene;

// Rectangle of an element in its parent's space (what a layout group decides).
UiRect InParent(RectTransform* rt) {
    // rect() is measured from the element's own pivot, so adding the local position moves it into
    // the parent's space. Rotation and scale are left out of the sum.
    UiRect r = rt->rect();
    Vector3 p = rt->transform()->localPosition();
    return {p.x + r.x, p.y + r.y, r.width, r.height};
}

TEST(RectTransform, AnchorsPivotAndSizeGiveTheRectangle) {
    UiTestScene s;
    RectTransform* rt = UiFactory::CreateElement("E", s.root(), {0, 0});
    // The arguments after the element are anchor min, anchor max, pivot, anchored position and
    // size delta.
    UiFactory::Place(rt, {0, 0}, {1, 0.5f}, {0, 1}, {10, -20}, {-40, 100});
    UiRect r = InParent(rt);
    // Canvas rect is [-540, 540] x [-960, 960]; anchors span the full width and the lower half.
    EXPECT_FLOAT_EQ(r.width, 1080 - 40);
    // The size delta is added to the anchor span, so the width shrinks to 1040 while the height
    // grows from 960 to 1060.
    EXPECT_FLOAT_EQ(r.height, 960 + 100);
    // With pivot x at 0 the left edge itself sits 10 right of the left anchor, at -530.
    EXPECT_FLOAT_EQ(r.x, -540 + 10);
    // Pivot at the top: the top edge sits at the anchors' top (y 0) plus the anchored -20.
    EXPECT_FLOAT_EQ(r.yMax(), -20);
}

TEST(RectTransform, KeepsItsAnchoredPositionWhenTheParentResizes) {
    UiTestScene s;
    RectTransform* parent = UiFactory::CreateElement("P", s.root(), {400, 400});
    RectTransform* child = UiFactory::CreateElement("C", parent->transform(), {50, 50});
    child->SetAnchors({1, 1}, {1, 1});
    child->SetAnchoredPosition({-30, -30});
    // The anchor is the parent's top right corner, 200 from its centre, so the child lands at 170.
    EXPECT_FLOAT_EQ(child->transform()->localPosition().x, 200 - 30);
    parent->SetSizeDelta({600, 400});
    // Sync works the local position out again from the anchors. The corner is now 300 from the
    // centre, which gives 270, while the anchored offset stays as it was set.
    child->Sync();
    EXPECT_FLOAT_EQ(child->transform()->localPosition().x, 300 - 30);
    EXPECT_EQ(child->GetAnchoredPosition(), Vector2(-30, -30));
}

TEST(RectTransform, APositionWrittenDirectlyWinsOverAnchorsThatMovedMeanwhile) {
    UiTestScene s;
    RectTransform* parent = UiFactory::CreateElement("P", s.root(), {400, 400});
    RectTransform* child = UiFactory::CreateElement("C", parent->transform(), {50, 50});
    child->SetAnchors({0, 0}, {0, 0});
    parent->SetSizeDelta({800, 800});               // the child's anchor point moves...
    child->transform()->SetLocalPosition({10, 20, 0});  // ...and then the child is put somewhere
    // Sync meets two changes at once here, a moved anchor point and a written position, and the
    // written position has to survive.
    child->Sync();
    EXPECT_EQ(child->transform()->localPosition(), Vector3(10, 20, 0));
    // The offset is measured from the anchor's new place: the bottom left of an 800 x 800 parent
    // is (-400, -400), so (10, 20) becomes (410, 420). Against the old parent size it would have
    // been (210, 220).
    EXPECT_EQ(child->GetAnchoredPosition(), Vector2(410, 420));
}

TEST(RectTransform, TransformMovesShowAsAnchoredPosition) {
    UiTestScene s;
    RectTransform* rt = UiFactory::CreateElement("E", s.root(), {50, 50});
    rt->SetAnchors({0, 0}, {0, 0});
    rt->transform()->SetLocalPosition({-500, -900, 0});
    // No Sync or layout pass runs in between, so the getter itself has to notice the move. The
    // canvas corner is (-540, -960), which gives -500 + 540 = 40 and -900 + 960 = 60.
    EXPECT_EQ(rt->GetAnchoredPosition(), Vector2(40, 60));
}

struct VerticalFixture {
    UiTestScene s;
    RectTransform* content = nullptr;
    VerticalLayoutGroup* group = nullptr;
    std::vector<RectTransform*> items;

    // Builds a 600 x 1000 group holding n items 200 wide and lays it out once. Tests start from a
    // settled layout, and a later change to a field shows only after another UpdateLayout.
    VerticalFixture(int n, float itemHeight) {
        content = UiFactory::CreateElement("Content", s.root(), {600, 1000});
        group = content->gameObject()->AddComponent<VerticalLayoutGroup>();
        group->spacing = 10;
        group->padding = {20, 30, 40, 50};  // left, right, top, bottom
        // With expansion off, the items keep their own size and pack at the top, which is what the
        // hand-worked offsets rely on.
        group->childForceExpandHeight = false;
        group->childForceExpandWidth = false;
        for (int i = 0; i < n; ++i) items.push_back(UiFactory::CreateElement(fmt::format("Item{}", i), content->transform(), {200, itemHeight}));
        s.canvas->UpdateLayout();
    }
};

TEST(VerticalLayoutGroup, StacksChildrenDownFromThePaddingWithSpacing) {
    VerticalFixture f(3, 100);
    UiRect c = f.content->rect();
    for (int i = 0; i < 3; ++i) {
        UiRect r = InParent(f.items[static_cast<size_t>(i)]);
        // Each step is 100 of height plus 10 of spacing, so the tops lie 40, 150 and 260 below the
        // content's top.
        EXPECT_FLOAT_EQ(r.yMax(), c.yMax() - 40 - static_cast<float>(i) * 110) << i;
        EXPECT_FLOAT_EQ(r.height, 100);
        EXPECT_FLOAT_EQ(r.x, c.x + 20);
        EXPECT_FLOAT_EQ(r.width, 200);  // not controlled: keeps its own width
    }
    // The preferred size comes from the children and padding, 250 x 410, and not from the 600 x
    // 1000 the content has. Width counts the widest child once, while height adds up the children
    // and the two gaps.
    EXPECT_EQ(f.group->PreferredSize(), Vector2(20 + 30 + 200, 40 + 50 + 3 * 100 + 2 * 10));
}

TEST(VerticalLayoutGroup, ControlsSizesAndSharesFreeSpaceWhenAsked) {
    VerticalFixture f(2, 100);
    f.group->childControlWidth = true;
    f.group->childControlHeight = true;
    f.group->childForceExpandHeight = true;
    f.group->childForceExpandWidth = true;
    f.s.canvas->UpdateLayout();
    // Inner height 1000 - 90 - 10 spacing = 900, shared equally by two children of 100.
    for (RectTransform* it : f.items) {
        EXPECT_FLOAT_EQ(it->rect().height, 450);
        // Across the stacking direction nothing is shared: each child gets the full inner width,
        // 600 - 20 - 30 = 550.
        EXPECT_FLOAT_EQ(it->rect().width, 600 - 50);
    }
    // Without expansion a controlled width is the preferred one.
    f.group->childForceExpandWidth = false;
    // The preferred width given here has to win over the 550 the item still has from the previous
    // pass.
    f.items[0]->gameObject()->AddComponent<LayoutElement>()->preferredWidth = 120;
    f.s.canvas->UpdateLayout();
    EXPECT_FLOAT_EQ(f.items[0]->rect().width, 120);
}

TEST(VerticalLayoutGroup, LayoutElementMinHeightAndIgnoreLayout) {
    VerticalFixture f(3, 100);
    auto* spacer = f.items[0]->gameObject()->AddComponent<LayoutElement>();
    // The fixture leaves childControlHeight at its default, yet the minimum still raises the item
    // from 100 to 300.
    spacer->minHeight = 300;
    f.items[1]->gameObject()->AddComponent<LayoutElement>()->ignoreLayout = true;
    f.s.canvas->UpdateLayout();
    UiRect c = f.content->rect();
    EXPECT_FLOAT_EQ(f.items[0]->rect().height, 300);
    // The ignored item takes neither height nor a gap, so the third follows the first directly, 40
    // + 300 + 10 = 350 below the content's top.
    EXPECT_FLOAT_EQ(InParent(f.items[2]).yMax(), c.yMax() - 40 - 300 - 10);
}

TEST(VerticalLayoutGroup, InactiveChildrenTakeNoSpaceAndSiblingOrderCounts) {
    VerticalFixture f(3, 100);
    f.items[0]->gameObject()->SetActive(false);
    // The order becomes item 2, item 0, item 1. Item 0 is inactive and adds no height or gap
    // between the other two, so item 1 lands just one step of 110 below item 2.
    f.items[2]->transform()->SetSiblingIndex(0);
    f.s.canvas->UpdateLayout();
    UiRect c = f.content->rect();
    EXPECT_FLOAT_EQ(InParent(f.items[2]).yMax(), c.yMax() - 40);
    EXPECT_FLOAT_EQ(InParent(f.items[1]).yMax(), c.yMax() - 40 - 110);
}

TEST(VerticalLayoutGroup, LeavesATweenedChildAloneUntilTheLayoutChanges) {
    VerticalFixture f(2, 100);
    Vector3 p = f.items[0]->transform()->localPosition();
    f.items[0]->transform()->SetLocalPosition({p.x, p.y + 80, 0});
    // Nothing the group depends on has changed, so this pass must not pull the moved child back.
    // Otherwise a layout pass would undo a running animation.
    f.s.canvas->UpdateLayout();
    EXPECT_FLOAT_EQ(f.items[0]->transform()->localPosition().y, p.y + 80);
    // The first child's slot does not depend on spacing, but a changed setting makes the group
    // place all its children again, so it returns to its old y.
    f.group->spacing = 20;
    f.s.canvas->UpdateLayout();
    EXPECT_FLOAT_EQ(f.items[0]->transform()->localPosition().y, p.y);
}

TEST(HorizontalLayoutGroup, AlignsTheRowInTheMiddle) {
    UiTestScene s;
    RectTransform* row = UiFactory::CreateElement("Row", s.root(), {1000, 200});
    auto* g = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
    g->childForceExpandWidth = false;
    g->childAlignment = TextAnchor::MiddleCenter;
    g->spacing = 20;
    RectTransform* a = UiFactory::CreateElement("A", row->transform(), {100, 50});
    RectTransform* b = UiFactory::CreateElement("B", row->transform(), {100, 50});
    s.canvas->UpdateLayout();
    // The row is 100 + 20 + 100 = 220 wide, so centring starts it at -110, and the second element
    // starts at -110 + 120 = 10.
    EXPECT_FLOAT_EQ(InParent(a).x, -110);
    EXPECT_FLOAT_EQ(InParent(b).x, 10);
    EXPECT_FLOAT_EQ(InParent(a).center().y, 0);
}

TEST(GridLayoutGroup, FillsRowsOfTheConstraintCount) {
    UiTestScene s;
    RectTransform* grid = UiFactory::CreateElement("Grid", s.root(), {900, 900});
    auto* g = grid->gameObject()->AddComponent<GridLayoutGroup>();
    g->constraint = GridConstraint::FixedColumnCount;
    g->constraintCount = 3;
    g->cellSize = {200, 150};
    g->spacing = {10, 20};
    g->padding = {5, 0, 7, 0};
    std::vector<RectTransform*> cells;
    // The cells start at 1 x 1, so a width of 200 later on can only come from the grid.
    for (int i = 0; i < 7; ++i) cells.push_back(UiFactory::CreateElement("C", grid->transform(), {1, 1}));
    s.canvas->UpdateLayout();
    UiRect r = grid->rect();
    UiRect c4 = InParent(cells[4]);  // row 1, column 1
    // One column step is 200 + 10 = 210 and one row step is 150 + 20 = 170. Index 4 in three
    // columns is row 4 / 3 = 1, column 4 % 3 = 1, so it is one step in each direction.
    EXPECT_FLOAT_EQ(c4.x, r.x + 5 + 210);
    EXPECT_FLOAT_EQ(c4.yMax(), r.yMax() - 7 - 170);
    EXPECT_FLOAT_EQ(c4.width, 200);
    // Seven cells in three columns need three rows, the last one part filled, which gives 625 x
    // 497.
    EXPECT_EQ(g->PreferredSize(), Vector2(5 + 3 * 200 + 2 * 10, 7 + 3 * 150 + 2 * 20));
}

TEST(ContentSizeFitter, GrowsToThePreferredSizeOfItsGroup) {
    VerticalFixture f(4, 100);
    auto* fit = f.content->gameObject()->AddComponent<ContentSizeFitter>();
    fit->verticalFit = FitMode::PreferredSize;
    f.s.canvas->UpdateLayout();
    // The fitter replaces the 1000 set by the fixture with the group's preferred height, 90 + 400
    // + 30 = 520.
    EXPECT_FLOAT_EQ(f.content->rect().height, 40 + 50 + 4 * 100 + 3 * 10);
}

// The canvas keeps its tree between passes; every change of shape must reach the next pass.
TEST(Canvas, LaysOutTheTreeAsItIsAfterEachChangeOfShape) {
    // Each case edits a tree that has already been laid out, and its check runs after one more
    // pass. Here loose is an element outside the group with one child of its own, and top is where
    // the upper edge of the group's first child belongs.
    struct Case {
        const char* name;
        std::function<void(VerticalFixture&, RectTransform* loose)> change;
        std::function<void(VerticalFixture&, RectTransform* loose, float top)> check;
    };
    auto topOf = [](RectTransform* rt) { return InParent(rt).yMax(); };
    const Case cases[] = {
        {"an element moved into the group",
         [](VerticalFixture& f, RectTransform* loose) { loose->transform()->SetParent(f.content->transform(), false); },
         [&](VerticalFixture&, RectTransform* loose, float top) { EXPECT_FLOAT_EQ(topOf(loose), top - 3 * 110); }},
        {"an element moved out of the group",
         [](VerticalFixture& f, RectTransform*) { f.items[0]->transform()->SetParent(f.s.root(), false); },
         [&](VerticalFixture& f, RectTransform*, float top) { EXPECT_FLOAT_EQ(topOf(f.items[1]), top); }},
        {"siblings reordered",
         [](VerticalFixture& f, RectTransform*) { f.items[2]->transform()->SetAsFirstSibling(); },
         [&](VerticalFixture& f, RectTransform*, float top) { EXPECT_FLOAT_EQ(topOf(f.items[2]), top); }},
        {"a group added to a laid out element",
         [](VerticalFixture&, RectTransform* loose) {
             // The element had no group during the first pass, so the canvas has to pick up the
             // new one and place the existing child at its top.
             auto* g = loose->gameObject()->AddComponent<VerticalLayoutGroup>();
             g->childForceExpandHeight = false;
         },
         [&](VerticalFixture&, RectTransform* loose, float) {
             RectTransform* inner = loose->transform()->GetChild(0)->gameObject()->GetComponent<RectTransform>();
             EXPECT_FLOAT_EQ(topOf(inner), loose->rect().yMax());
         }},
        {"a child destroyed",
         [](VerticalFixture& f, RectTransform*) {
             Object::Destroy(f.items[0]->gameObject());
             // Destroy only marks the object, and the frame carries it out. The child is therefore
             // gone before the next layout pass.
             f.s.runtime->Frame();
         },
         [&](VerticalFixture& f, RectTransform*, float top) { EXPECT_FLOAT_EQ(topOf(f.items[1]), top); }},
        {"the group marked for destruction",
         [](VerticalFixture& f, RectTransform*) {
             // No frame follows this time, so the group is still there but marked. Had it arranged
             // its children with spacing 50, item 1 would sit 150 below the top instead of 110.
             Object::Destroy(f.group);
             f.group->spacing = 50;  // read by nobody: a group on its way out arranges nothing
         },
         [&](VerticalFixture& f, RectTransform*, float top) { EXPECT_FLOAT_EQ(topOf(f.items[1]), top - 110); }},
        {"the group's object hidden, changed and shown again",
         [](VerticalFixture& f, RectTransform*) {
             f.content->gameObject()->SetActive(false);
             f.group->spacing = 30;
             // A pass while hidden must neither move the items nor use up the change: once the
             // group is shown again, the next pass has to apply the 100 + 30 step.
             f.s.canvas->UpdateLayout();
             EXPECT_FLOAT_EQ(InParent(f.items[1]).yMax(), f.content->rect().yMax() - 40 - 110) << "hidden: left alone";
             f.content->gameObject()->SetActive(true);
         },
         [&](VerticalFixture& f, RectTransform*, float top) { EXPECT_FLOAT_EQ(topOf(f.items[1]), top - 130); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own scene, so one change of shape cannot affect the next.
        VerticalFixture f(3, 100);
        RectTransform* loose = UiFactory::CreateElement("Loose", f.s.root(), {200, 100});
        UiFactory::CreateElement("Inner", loose->transform(), {50, 40});
        // Without this first pass the change would simply be part of the initial layout, and a
        // tree kept from before would go untested.
        f.s.canvas->UpdateLayout();
        c.change(f, loose);
        f.s.canvas->UpdateLayout();
        c.check(f, loose, f.content->rect().yMax() - 40);
    }
}

TEST(Canvas, ScalesTheReferenceToPortraitAndLandscape) {
    struct Case {
        Vector2 screen;
        ScreenMatchMode mode;
        float scale;
    };
    // On 1920 x 1080 the width ratio is 1.778 and the height ratio 0.5625. Expand takes the
    // smaller, so the whole reference fits, and Shrink the larger. On 2160 x 1920 the ratios are 2
    // and 1, and matching halfway gives their geometric mean, 1.414, not the average 1.5.
    const Case cases[] = {
        {{720, 1280}, ScreenMatchMode::Expand, 720.0f / 1080.0f},
        {{1920, 1080}, ScreenMatchMode::Expand, 1080.0f / 1920.0f},
        {{1920, 1080}, ScreenMatchMode::Shrink, 1920.0f / 1080.0f},
        {{2160, 1920}, ScreenMatchMode::MatchWidthOrHeight, std::sqrt(2.0f)},
    };
    for (const Case& c : cases) {
        UiTestScene s(c.screen);
        s.canvas->screenMatchMode = c.mode;
        s.canvas->matchWidthOrHeight = 0.5f;
        s.canvas->UpdateLayout();
        EXPECT_NEAR(s.canvas->ScaleFactor(), c.scale, 1e-5f);
        Vector2 size = s.canvas->CanvasSize();
        // Canvas units times the scale must give back the screen's pixels, whichever mode chose
        // the scale.
        EXPECT_NEAR(size.x * c.scale, c.screen.x, 1e-2f);
        EXPECT_NEAR(s.canvasObject->GetComponent<RectTransform>()->rect().height, size.y, 1e-2f);
    }
}

TEST(Canvas, CornerAnchoredElementFollowsARotation) {
    UiTestScene s({720, 1280});
    Image* badge = UiFactory::CreateImage("Badge", s.root(), nullptr, Color::White(), {100, 100});
    // Anchors and pivot share the top right corner, so the badge's own corner stays 20 canvas
    // units inside it, 13.3 px at the portrait scale of 0.667.
    UiFactory::Place(badge->rectTransform(), {1, 1}, {1, 1}, {1, 1}, {-20, -20}, {100, 100});
    s.runtime->Frame();
    UiRect portrait = Canvas::ScreenRect(badge->rectTransform());
    EXPECT_NEAR(portrait.xMax(), 720 - 20 * (720.0f / 1080.0f), 0.01f);
    Canvas::SetScreenSizeOverride({1280, 720});
    s.runtime->Frame();
    UiRect landscape = Canvas::ScreenRect(badge->rectTransform());
    // Turning the screen changes the scale too, so it is read after the frame, and both margin and
    // size are expected to follow it.
    float k = s.canvas->ScaleFactor();
    EXPECT_NEAR(landscape.xMax(), 1280 - 20 * k, 0.01f);
    EXPECT_NEAR(landscape.yMax(), 720 - 20 * k, 0.01f);
    EXPECT_NEAR(landscape.width, 100 * k, 0.01f);
}

TEST(Canvas, PlacesAnElementOverAScreenPoint) {
    UiTestScene s({720, 1280});
    RectTransform* panel = UiFactory::CreateElement("Panel", s.root(), {500, 500});
    // The panel sits off centre, so the ring's position is right only if the conversion goes
    // through its parent and not just the canvas.
    panel->SetAnchoredPosition({100, 50});
    RectTransform* ring = UiFactory::CreateElement("Ring", panel->transform(), {80, 80});
    ASSERT_TRUE(Canvas::SetScreenPosition(ring, {200, 300 + 20}));
    auto p = Canvas::ScreenPosition(ring);
    ASSERT_TRUE(p);
    EXPECT_NEAR(p->x, 200, 1e-3f);
    EXPECT_NEAR(p->y, 320, 1e-3f);
    // This element has no canvas above it, so there is no screen mapping and the call reports
    // failure.
    RectTransform* loose = GameObject::Create("Loose")->AddComponent<RectTransform>();
    EXPECT_FALSE(Canvas::SetScreenPosition(loose, {1, 1}));
}

}  // namespace
}  // namespace eng
