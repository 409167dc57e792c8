/*
 * Checks the triangles, colours and order that images put into a canvas draw list. Each test
 * places images of known size on the test canvas, builds the list and compares it with numbers
 * worked out by hand, often as total covered area because that does not depend on how a shape is
 * cut into triangles. Tests that rebuild after a change clear the list first. Vertex positions are
 * in screen pixels, with the canvas centre at x = 540.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "tests/engine/ui/UiTestScene.h"

namespace eng {
namespace {

using test::UiTestScene;

// Area covered by the triangles of a draw list, in square pixels.
float Area(const UiDrawList& l) {
    float a = 0;
    for (size_t i = 0; i + 2 < l.indices.size(); i += 3) {
        const UiVertex& p = l.vertices[l.indices[i]];
        const UiVertex& q = l.vertices[l.indices[i + 1]];
        const UiVertex& r = l.vertices[l.indices[i + 2]];
        // Half the cross product of two edges, with fabs so that winding does not matter. A 400 x
        // 100 quad gives two triangles of 20000 each. Overlapping triangles count twice, so an
        // exact total also speaks against overlap.
        a += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
    }
    return a;
}

// Borders of 36 on each side of a 96 pixel texture leave a middle of 24.
std::shared_ptr<Sprite> Bordered() {
    auto tex = std::make_shared<UiTexture>(96, 96, 4);
    return Sprite::FromTexture(tex, {}, {36, 36, 36, 36});
}

TEST(Image, FillAmountCoversItsShareOfTheRectangle) {
    struct Case {
        FillMethod method;
        float amount;
        float share;  ///< of the area
    };
    // A radial fill sweeps an angle like a clock hand, so its area grows linearly only between
    // corners: 288 degrees from the bottom is six octants plus a triangle of tan(18 degrees).
    const float radial80 = (6.0f + std::tan(18.0f * Mathf::Deg2Rad)) / 8.0f;
    // For the 0.8 case tan(18 degrees) is about 0.325, so the share is 6.325 / 8 = 0.791 and the
    // area about 31625 of 40000. The 0.125 case holds in this wide bar only if the sweep is
    // stretched with the rectangle: a true 45 degrees from the bottom would cover just 50 * 50 / 2
    // = 1250, not 5000.
    for (Case c : {Case{FillMethod::Horizontal, 0.5f, 0.5f}, Case{FillMethod::Vertical, 0.25f, 0.25f},
                   Case{FillMethod::Radial360, 0.25f, 0.25f}, Case{FillMethod::Radial360, 0.125f, 0.125f},
                   Case{FillMethod::Radial360, 0.8f, radial80}, Case{FillMethod::Horizontal, 0.0f, 0.0f},
                   Case{FillMethod::Radial360, 1.0f, 1.0f}}) {
        UiTestScene s;
        Image* img = UiFactory::CreateImage("Bar", s.root(), nullptr, Color::White(), {400, 100});
        img->type = ImageType::Filled;
        img->fillMethod = c.method;
        img->fillAmount = c.amount;
        UiDrawList list;
        s.canvas->BuildDrawList(list);
        EXPECT_NEAR(Area(list), 400 * 100 * c.share, 1.0f) << static_cast<int>(c.method) << " " << c.amount;
    }
}

TEST(Image, HorizontalFillFromTheRightKeepsTheRightEdge) {
    UiTestScene s;
    Image* img = UiFactory::CreateImage("Bar", s.root(), nullptr, Color::White(), {400, 100});
    img->type = ImageType::Filled;
    img->fillOrigin = 1;
    img->fillAmount = 0.25f;
    UiDrawList list;
    s.canvas->BuildDrawList(list);
    float minX = 1e9f;
    for (const UiVertex& v : list.vertices) minX = std::min(minX, v.x);
    // The bar runs from 340 to 740. A quarter of its 400 is 100, so the part kept at the right
    // starts at 640.
    EXPECT_NEAR(minX, 540 + 200 - 100, 1e-3f);
}

TEST(Image, SlicedKeepsCornerSizesAndShrinksThemInSmallRectangles) {
    UiTestScene s;
    Image* img = UiFactory::CreateImage("Panel", s.root(), Bordered(), Color::White(), {500, 300});
    ASSERT_EQ(img->type, ImageType::Sliced);
    UiDrawList list;
    s.canvas->BuildDrawList(list);
    EXPECT_EQ(list.TriangleCount(), 18u);  // nine quads
    // Vertices 0 and 2 are opposite corners of the first quad, which is the lower-left corner
    // piece.
    const UiVertex& ll = list.vertices[0];
    const UiVertex& ur = list.vertices[2];
    EXPECT_NEAR(ur.x - ll.x, 36, 1e-3f);  // the lower-left corner keeps its 36 units
    EXPECT_NEAR(ur.y - ll.y, 36, 1e-3f);
    // Two borders of 36 need 72 but only 40 is available, so each shrinks by 40 / 72 to 20. The
    // corners then meet in the middle and still fill 40 x 40.
    img->rectTransform()->SetSizeDelta({40, 40});
    list.Clear();
    s.canvas->BuildDrawList(list);
    EXPECT_NEAR(list.vertices[2].x - list.vertices[0].x, 20, 1e-3f);
    EXPECT_NEAR(Area(list), 40 * 40, 0.5f);
}

TEST(Image, PreserveAspectFitsTheSpriteInside) {
    UiTestScene s;
    auto wide = Sprite::FromTexture(std::make_shared<UiTexture>(200, 100, 4));
    Image* img = UiFactory::CreateImage("Icon", s.root(), wide, Color::White(), {300, 300});
    img->preserveAspect = true;
    UiDrawList list;
    s.canvas->BuildDrawList(list);
    // The sprite is twice as wide as it is high, so in a 300 x 300 box the width limits it and the
    // height becomes 150.
    EXPECT_NEAR(Area(list), 300 * 150, 0.5f);
}

TEST(Image, MissingSpriteLogsItsPathAndDrawsAPlainRectangle) {
    UiTestScene s;
    Log::Capture cap;
    auto sprite = Sprite::Load("UI/NoSuchSprite");
    EXPECT_EQ(sprite, nullptr);
    EXPECT_TRUE(cap.Contains("Sprite not found: \"UI/NoSuchSprite\""));
    Image* img = UiFactory::CreateImage("Icon", s.root(), sprite, Color::Red(), {100, 100});
    UiDrawList list;
    s.canvas->BuildDrawList(list);
    ASSERT_EQ(list.commands.size(), 1u);
    // With a null sprite the white texture is used, so the image's own colour shows as a plain
    // fill.
    EXPECT_EQ(list.commands[0].texture, UiTexture::White());
    EXPECT_NEAR(Area(list), 100 * 100, 0.5f);
    (void)img;
}

TEST(Image, ShadowDrawsUnderneathAndGroupsFade) {
    UiTestScene s;
    Image* img = UiFactory::CreateImage("Card", s.root(), nullptr, Color::White(), {100, 100});
    img->gameObject()->AddComponent<Shadow>()->effectDistance = {0, -10};
    s.canvasObject->AddComponent<CanvasGroup>()->alpha = 0.5f;
    UiDrawList list;
    s.canvas->BuildDrawList(list);
    // Four vertices each: 0 to 3 are the shadow, 4 to 7 the card. The group on the canvas halves
    // the card's alpha, and 255 * 0.5 = 127.5 rounds to 128.
    ASSERT_EQ(list.vertices.size(), 8u);
    EXPECT_FLOAT_EQ(list.vertices[0].y, list.vertices[4].y - 10);  // shadow first, lower
    EXPECT_EQ(list.vertices[4].a, 128);                             // the card at half alpha
    EXPECT_EQ(list.vertices[0].r, 0);
}

TEST(Image, DrawOrderFollowsTheHierarchyAndSkipsInactiveObjects) {
    UiTestScene s;
    Image* a = UiFactory::CreateImage("A", s.root(), nullptr, Color::Red(), {10, 10});
    Image* b = UiFactory::CreateImage("B", s.root(), nullptr, Color::Blue(), {10, 10});
    // Child is created last but must be drawn before B, because the hierarchy is walked depth
    // first. With four vertices per image, the colours are read at 0, 4 and 8.
    UiFactory::CreateImage("Child", a->transform(), nullptr, Color::Green(), {10, 10});
    UiDrawList list;
    s.canvas->BuildDrawList(list);
    ASSERT_EQ(list.vertices.size(), 12u);
    EXPECT_EQ(list.vertices[0].r, 255);
    EXPECT_EQ(list.vertices[4].g, 255);  // a's child right after a
    EXPECT_EQ(list.vertices[8].b, 255);
    // Switching A off also removes its child from the list, which leaves the four vertices of B.
    a->gameObject()->SetActive(false);
    list.Clear();
    s.canvas->BuildDrawList(list);
    EXPECT_EQ(list.vertices.size(), 4u);
    (void)b;
}

}  // namespace
}  // namespace eng
