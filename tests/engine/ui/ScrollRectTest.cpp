#include <gtest/gtest.h>

#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "tests/engine/ui/UiTestScene.h"

namespace eng {
namespace {

using test::UiTestScene;

// A 600x1000 vertical view over 3000 units of content, centred on the screen.
struct ScrollFixture {
    UiTestScene s;
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;
    RectTransform* view = nullptr;
    std::vector<Vector2> events;

    ScrollFixture() {
        Image* bg = UiFactory::CreateImage("Scroll", s.root(), nullptr, Color::White(), {600, 1000});
        scroll = bg->gameObject()->AddComponent<ScrollRect>();
        scroll->horizontal = false;
        content = UiFactory::CreateElement("Content", bg->transform(), {0, 0});
        UiFactory::Place(content, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 3000});
        scroll->content = content;
        view = bg->rectTransform();
        scroll->onValueChanged.AddListener([this](Vector2 p) { events.push_back(p); });
        s.runtime->Frame();
        events.clear();
    }
    float ContentTop() { return scroll->ContentBounds().yMax(); }
    void Drag(Vector2 from, Vector2 to, int steps) {
        Input::State().TouchBegin(0, from);
        s.runtime->Frame();
        for (int i = 1; i <= steps; ++i) {
            Input::State().TouchMove(0, from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps)));
            s.runtime->Frame();
        }
        Input::State().TouchEnd(0, to);
        s.runtime->Frame();
    }
};

TEST(ScrollRect, NormalisedPositionMapsTheHiddenLength) {
    ScrollFixture f;
    EXPECT_FLOAT_EQ(f.scroll->verticalNormalizedPosition(), 1.0f);  // top of the content in view
    struct Case {
        float normalised;
        float contentTopAboveView;  // how far the content's top sits above the view's top
    };
    for (Case c : {Case{0.0f, 2000}, Case{0.25f, 1500}, Case{1.0f, 0}, Case{0.5f, 1000}}) {
        f.scroll->SetVerticalNormalizedPosition(c.normalised);
        EXPECT_NEAR(f.ContentTop() - f.view->rect().yMax(), c.contentTopAboveView, 1e-2f) << c.normalised;
        EXPECT_NEAR(f.scroll->verticalNormalizedPosition(), c.normalised, 1e-5f);
    }
    // Every change from code was reported once, with the new position.
    ASSERT_EQ(f.events.size(), 4u);
    EXPECT_NEAR(f.events[1].y, 0.25f, 1e-5f);
}

TEST(ScrollRect, ContentShorterThanTheViewHasNothingToScroll) {
    ScrollFixture f;
    f.content->SetSizeWithCurrentAnchors(RectAxis::Vertical, 500);
    float top = f.ContentTop();
    f.scroll->SetVerticalNormalizedPosition(0.5f);
    EXPECT_FLOAT_EQ(f.ContentTop(), top);
    // Counted as view-sized from its pivot (the top), it sits at the end, as in the common engines.
    EXPECT_FLOAT_EQ(f.scroll->verticalNormalizedPosition(), 0.0f);
}

TEST(ScrollRect, DragMovesTheContentAndInertiaCarriesItOn) {
    ScrollFixture f;
    f.Drag({540, 700}, {540, 1000}, 10);  // finger moves up 300 px: content follows
    float afterRelease = f.ContentTop() - f.view->rect().yMax();
    EXPECT_GT(afterRelease, 290.0f);
    EXPECT_GT(f.scroll->velocity().y, 0.0f);
    f.s.runtime->Frames(240);
    float settled = f.ContentTop() - f.view->rect().yMax();
    EXPECT_GT(settled, afterRelease);  // glided further after the release
    EXPECT_FLOAT_EQ(f.scroll->velocity().y, 0.0f);
    EXPECT_NEAR(f.scroll->verticalNormalizedPosition(), 1.0f - settled / 2000.0f, 1e-4f);
    EXPECT_FALSE(f.events.empty());
}

TEST(ScrollRect, ElasticEdgeSpringsBack) {
    ScrollFixture f;
    f.Drag({540, 1000}, {540, 700}, 10);  // pulls down past the top
    EXPECT_LT(f.ContentTop(), f.view->rect().yMax());
    f.s.runtime->Frames(120);
    EXPECT_NEAR(f.ContentTop(), f.view->rect().yMax(), 0.5f);
}

TEST(ScrollRect, GlidesOnRealTimeBehindASlowedGame) {
    ScrollFixture f;
    Time::SetTimeScale(0.01f);
    f.Drag({540, 700}, {540, 1000}, 10);
    float afterRelease = f.ContentTop();
    f.s.runtime->Frames(30);
    EXPECT_GT(f.ContentTop(), afterRelease + 10);
    Time::SetTimeScale(1.0f);
}

TEST(ScrollRect, PageSnappingSettlesOnWholePages) {
    UiTestScene s;
    Image* bg = UiFactory::CreateImage("Pages", s.root(), nullptr, Color::White(), {800, 600});
    auto* scroll = bg->gameObject()->AddComponent<ScrollRect>();
    scroll->vertical = false;
    scroll->pageSnapping = true;
    RectTransform* content = UiFactory::CreateElement("Content", bg->transform(), {0, 0});
    UiFactory::Place(content, {0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {2400, 0});
    scroll->content = content;
    std::vector<int> pages;
    scroll->onPageChanged.AddListener([&](int p) { pages.push_back(p); });
    s.runtime->Frame();
    EXPECT_EQ(scroll->PageCount(), 3);
    // A slow drag of a little more than half a page to the left turns to page 1.
    Input::State().TouchBegin(0, {700, 960});
    s.runtime->Frame();
    for (int i = 1; i <= 40; ++i) {
        Input::State().TouchMove(0, {700.0f - 450.0f * static_cast<float>(i) / 40.0f, 960});
        s.runtime->Frame();
    }
    s.runtime->Frames(10);  // hold still: no flick
    Input::State().TouchEnd(0, {250, 960});
    s.runtime->Frames(60);
    EXPECT_EQ(scroll->CurrentPage(), 1);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 0.5f, 1e-3f);
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(pages.back(), 1);
    scroll->SetPage(5, false);  // clamped to the last page
    EXPECT_EQ(scroll->CurrentPage(), 2);
}

}  // namespace
}  // namespace eng
