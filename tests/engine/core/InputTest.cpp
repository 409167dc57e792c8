/*
 * Feeds device events into an InputState and reads them back as keys, buttons, axes and touches.
 * Events are gathered between calls to NewFrame, which turns them into the state of that frame, so
 * a test sets input first, then advances, then checks. Presses, releases and mouse movement last
 * one frame.
 */
#include <gtest/gtest.h>

#include "engine/core/Input.h"

using namespace eng;

TEST(Input, KeysFeedAxesAndEdgesLastOneFrame) {
    InputState in;
    in.SetKey("d", true);
    in.NewFrame(0.1f);
    EXPECT_EQ(in.GetAxisRaw("Horizontal"), 1.0f);
    // One frame of 0.1 s moves the smoothed axis by 3 * 0.1 = 0.3, while the raw axis is at 1 at
    // once.
    EXPECT_NEAR(in.GetAxis("Horizontal"), 0.3f, 1e-5);  // sensitivity 3 per second
    EXPECT_TRUE(in.GetKeyDown("d"));
    in.NewFrame(0.1f);
    EXPECT_FALSE(in.GetKeyDown("d"));
    EXPECT_TRUE(in.GetKey("d"));
    in.SetKey("a", true);
    in.NewFrame(0.1f);
    EXPECT_EQ(in.GetAxisRaw("Horizontal"), 0.0f);  // both held cancel out
    in.SetKey("space", true);
    in.NewFrame(0.1f);
    EXPECT_TRUE(in.GetButtonDown("Jump"));
    in.SetKey("space", false);
    in.NewFrame(0.1f);
    EXPECT_TRUE(in.GetButtonUp("Jump"));
}

TEST(Input, AnalogueAxisAddsAndClamps) {
    InputState in;
    in.SetAnalogAxis("Vertical", 0.5f);
    in.SetKey("w", true);
    in.NewFrame(0.016f);
    // Key and stick add up to 1.5, which is clamped to 1.
    EXPECT_EQ(in.GetAxisRaw("Vertical"), 1.0f);
    in.SetKey("w", false);
    in.NewFrame(0.016f);
    // The analogue value was set once and still holds after the key is released.
    EXPECT_FLOAT_EQ(in.GetAxis("Vertical"), 0.5f);
}

TEST(Input, TouchPhasesFollowEvents) {
    InputState in;
    in.TouchBegin(0, {10, 10});
    in.NewFrame(0.016f);
    ASSERT_EQ(in.Touches().size(), 1u);
    EXPECT_EQ(in.Touches()[0].phase, TouchPhase::Began);
    in.TouchMove(0, {15, 10});
    in.NewFrame(0.016f);
    EXPECT_EQ(in.Touches()[0].phase, TouchPhase::Moved);
    EXPECT_FLOAT_EQ(in.Touches()[0].deltaPosition.x, 5);
    in.NewFrame(0.016f);
    EXPECT_EQ(in.Touches()[0].phase, TouchPhase::Stationary);
    in.TouchEnd(0, {15, 10});
    in.NewFrame(0.016f);
    EXPECT_EQ(in.Touches()[0].phase, TouchPhase::Ended);
    // An ended touch is listed for one frame, so its end can be seen, and then dropped.
    in.NewFrame(0.016f);
    EXPECT_TRUE(in.Touches().empty());
}

TEST(Input, MouseAxesReportThisFramesMovement) {
    InputState in;
    in.SetMousePosition({100, 100});
    in.NewFrame(0.016f);
    in.SetMousePosition({130, 90});
    in.NewFrame(0.016f);
    // Movement is scaled by 0.1: 30 units right give 3, and 10 down give -1. The next frame has no
    // movement and reads 0, without smoothing.
    EXPECT_FLOAT_EQ(in.GetAxis("Mouse X"), 3.0f);
    EXPECT_FLOAT_EQ(in.GetAxisRaw("Mouse Y"), -1.0f);
    in.NewFrame(0.016f);
    EXPECT_FLOAT_EQ(in.GetAxis("Mouse X"), 0.0f);
}
