// The window's shape: picked from the display's shape, and a stored size fitted to the display.
// Pure size arithmetic; no window is opened here (RenderFixtureTest opens real ones).
#include "engine/render/Window.h"

#include <gtest/gtest.h>

namespace {

// The expected w and h are written out as literals, not worked out from a ratio here, so a change
// to the sizing rule in PickSize fails these rows until they are updated with it.
struct PickCase {
    const char* name;
    int usableW, usableH;
    int w, h;
};

class WindowPick : public ::testing::TestWithParam<PickCase> {};

TEST_P(WindowPick, TakesTheDisplaysShapeAndFitsIt) {
    const PickCase& c = GetParam();
    int w = 0, h = 0;
    eng::Window::PickSize(c.usableW, c.usableH, w, h);
    EXPECT_EQ(w, c.w);
    EXPECT_EQ(h, c.h);
    EXPECT_LE(w, c.usableW);
    EXPECT_LE(h, c.usableH);
    // A square display counts as not landscape: for 1280 by 1280 the left side is false, and 662 >
    // 1176 is false too, so the upright window passes.
    EXPECT_EQ((c.usableW > c.usableH), (w > h)) << "landscape display, landscape window";
}

INSTANTIATE_TEST_SUITE_P(Window, WindowPick,
                         ::testing::Values(PickCase{"PortraitSquareXvfb", 1280, 1280, 662, 1176},
                                           PickCase{"PhoneUpright", 1080, 1920, 720, 1280},
                                           PickCase{"FullHdLandscape", 1920, 1080, 1728, 972},
                                           PickCase{"WideLaptop", 1366, 728, 1188, 668},
                                           PickCase{"SmallLandscape", 800, 600, 720, 404}),
                         [](const ::testing::TestParamInfo<PickCase>& p) { return std::string(p.param.name); });

struct FitCase {
    const char* name;
    int w, h;  // stored
    int fitW, fitH;
    bool changed;
};

class WindowFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(WindowFit, AStoredSizeIsFittedToTheDisplay) {
    const FitCase& c = GetParam();
    int w = c.w, h = c.h;
    // FitSize rewrites w and h in place and returns whether it had to. The two sides are limited
    // separately, without keeping the proportions: 600 by 2000 keeps its width and becomes 600 by
    // 1080.
    EXPECT_EQ(eng::Window::FitSize(1920, 1080, w, h), c.changed);
    EXPECT_EQ(w, c.fitW);
    EXPECT_EQ(h, c.fitH);
}

// A size equal to the display still fits and reports no change. At the low end both sides are
// raised to 180, which also catches negative stored values: -640 by -480 gives 180 by 180.
INSTANTIATE_TEST_SUITE_P(Window, WindowFit,
                         ::testing::Values(FitCase{"Fits", 800, 600, 800, 600, false},
                                           FitCase{"WholeDisplay", 1920, 1080, 1920, 1080, false},
                                           FitCase{"LargerThanTheDisplay", 5000, 3000, 1920, 1080, true},
                                           FitCase{"TooTall", 600, 2000, 600, 1080, true},
                                           FitCase{"TooSmall", 20, 10, 180, 180, true},
                                           FitCase{"Negative", -640, -480, 180, 180, true}),
                         [](const ::testing::TestParamInfo<FitCase>& p) { return std::string(p.param.name); });

}  // namespace
