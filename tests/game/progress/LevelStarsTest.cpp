// Stars of a won level by the time left, and the best result kept per level.
#include "game/progress/LevelStars.h"

#include <gtest/gtest.h>

#include "engine/core/PlayerPrefs.h"
#include "tests/game/progress/ProgressTestSupport.h"

namespace {

using game::LevelStars;

// One row of the table: seconds left, seconds allowed and the stars expected for them.
struct StarsCase {
    float left, allowed;
    int stars;
};

class StarsForTimeLeft : public ::testing::TestWithParam<StarsCase> {};

TEST_P(StarsForTimeLeft, ThreeAboveHalfTwoAboveAQuarterElseOne) {
    EXPECT_EQ(LevelStars::ForTimeLeft(GetParam().left, GetParam().allowed), GetParam().stars);
}

// Both limits are strict: 30 of 60 is exactly half and earns 2 where 30.1 earns 3, and 15 is
// exactly a quarter and earns 1. With nothing allowed, 5 left still earns 3.
INSTANTIATE_TEST_SUITE_P(LevelStars, StarsForTimeLeft,
                         ::testing::Values(StarsCase{60, 60, 3}, StarsCase{30.1f, 60, 3}, StarsCase{30, 60, 2},
                                           StarsCase{15.1f, 60, 2}, StarsCase{15, 60, 1}, StarsCase{0, 60, 1},
                                           StarsCase{5, 0, 3}));

TEST(LevelStars, TheBestResultIsKeptPerLevelAndShownAsARow) {
    testsupport::TempDataDir dir;
    eng::PlayerPrefs::Reload();
    EXPECT_EQ(LevelStars::Best(4), 0);
    LevelStars::Record(4, 2);
    LevelStars::Record(4, 1);  // a worse win keeps the best
    LevelStars::Record(5, 3);
    EXPECT_EQ(LevelStars::Best(4), 2);
    EXPECT_EQ(LevelStars::Best(5), 3);
    EXPECT_EQ(eng::PlayerPrefs::GetInt("levelStars4"), 2);
    // Written past Record, straight into the key Best reads; Best has to cut 99 down to 3.
    eng::PlayerPrefs::SetInt("levelStars6", 99);  // an edited settings file
    EXPECT_EQ(LevelStars::Best(6), 3);
    // No stars give an empty text, not three hollow ones; two give two filled stars and one
    // hollow.
    EXPECT_EQ(LevelStars::Row(0), "");
    EXPECT_EQ(LevelStars::Row(2), "\u2605\u2605\u2606");
    EXPECT_EQ(LevelStars::Row(3), "\u2605\u2605\u2605");
    eng::PlayerPrefs::DeleteAll();
}

}  // namespace
