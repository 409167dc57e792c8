/*
 * Pins down the text format of input scripts and the moment their events take effect. The parsing
 * tests pass literal text to ParseScript and look at the events or the error, with no runtime
 * involved. The last test plays a script in a runtime whose clock advances by a fixed 0.1 s, so
 * each event time can be set against a known frame, and reads the result through eng::Input as a
 * game would.
 */
#include <gtest/gtest.h>

#include "app/InputScript.h"
#include "engine/core/Runtime.h"

using app::ParseScript;
using app::ScriptEvent;

TEST(InputScript, ParsesEveryEventKind) {
    std::vector<ScriptEvent> ev;
    std::string err;
    ASSERT_TRUE(ParseScript("# walk, then throw\n"
                            "0 joystick 0 1\n"
                            "\n"
                            "1.5 key down left shift\n"
                            "2 tap \"Throw Button\"\n"
                            "2.5 touch begin 3 100 200\n"
                            "3 joystick 0 0\n",
                            "walk.txt", ev, err))
        << err;
    // Seven lines give five events, because the comment and the blank line yield none. ASSERT
    // stops the test here on a mismatch, before the indexing below could run past the end.
    ASSERT_EQ(ev.size(), 5u);
    EXPECT_EQ(ev[0].kind, ScriptEvent::Kind::Joystick);
    EXPECT_FLOAT_EQ(ev[0].value.y, 1);
    EXPECT_EQ(ev[1].name, "left shift");
    EXPECT_TRUE(ev[1].down);
    EXPECT_EQ(ev[2].name, "Throw Button");
    EXPECT_EQ(ev[3].finger, 3);
    EXPECT_EQ(ev[3].line, 6);
}

TEST(InputScript, BadLinesAreNamedByNumber) {
    struct Case {
        const char* text;
        const char* expected;
    };
    // Several cases sit at number limits: 1e39 is too large for a float, 2147483648 is one more
    // than a 32-bit int holds, and 1e999 is too large for a double. -2147483648 does fit an int,
    // yet is refused as a position.
    for (Case c : {Case{"0 joystick 0 1\nsoon jump\n", "walk.txt:2: expected a time"},
                   {"1 joystick 2 0\n", "walk.txt:1: joystick deflection must be within -1..1"},
                   {"1 key sideways q\n", "walk.txt:1: key needs down or up"},
                   {"2 tap x\n1 tap y\n", "walk.txt:2: times must not decrease"},
                   {"1 dance\n", "walk.txt:1: unknown event 'dance'"},
                   {"1 touch begin 1 2\n", "walk.txt:1: touch needs a finger number"},
                   {"1 joystick 0 1 extra\n", "walk.txt:1: unexpected text"},
                   {"1 touch begin 1 1e39 5\n", "walk.txt:1: touch position must be within"},
                   {"1 touch begin 1 5 -2147483648\n", "walk.txt:1: touch position must be within"},
                   {"1 touch begin 2147483648 5 5\n", "walk.txt:1: touch finger must be a whole number"},
                   {"1 touch begin 1.5 5 5\n", "walk.txt:1: touch finger must be a whole number"},
                   {"1 touch begin -1 5 5\n", "walk.txt:1: touch finger must be a whole number"},
                   {"1 joystick 0 1e39\n", "walk.txt:1: joystick deflection must be within"},
                   {"1e999 joystick 0 1\n", "walk.txt:1: expected a time"}}) {
        std::vector<ScriptEvent> ev;
        std::string err;
        EXPECT_FALSE(ParseScript(c.text, "walk.txt", ev, err)) << c.text;
        // Searching back from position 0 can match only at the start, so this is a prefix test,
        // and an expected text may leave out the end of the message.
        EXPECT_EQ(err.rfind(c.expected, 0), 0u) << err;
    }
}

// A comment may follow any event; on name lines it is not part of the name, except in quotes.
TEST(InputScript, CommentsMayFollowEveryEvent) {
    std::vector<ScriptEvent> ev;
    std::string err;
    ASSERT_TRUE(ParseScript("0.0  joystick 0 1          # hold the stick\n"
                            "2.5  key down space        # hop\n"
                            "4.0  tap Throw Button      # throw\n"
                            "5.0  touch begin 3 360 200 # raw touch\n"
                            "6.0  tap \"Slot #2\"  # quoted names keep their hash\n"
                            "   # an indented comment line\n",
                            "readme.txt", ev, err))
        << err;
    ASSERT_EQ(ev.size(), 5u);
    EXPECT_FLOAT_EQ(ev[0].value.y, 1);
    EXPECT_EQ(ev[1].name, "space");
    EXPECT_EQ(ev[2].name, "Throw Button");
    EXPECT_EQ(ev[3].finger, 3);
    EXPECT_FLOAT_EQ(ev[3].value.x, 360);
    EXPECT_EQ(ev[4].name, "Slot #2");
}

TEST(InputScript, PlayerAppliesEventsWhenTheirTimeComes) {
    eng::Runtime rt(std::make_unique<eng::SyntheticClock>(0.1));
    std::vector<ScriptEvent> ev;
    std::string err;
    ASSERT_TRUE(ParseScript("0.25 key down space\n0.45 key up space\n0.5 joystick 1 0\n", "s", ev, err));
    eng::VirtualInput input;
    app::ScriptPlayer player(std::move(ev), input);
    rt.AddSystem(&input);
    rt.AddSystem(&player);
    // The key event is due at 0.25, so it must not show at 0.2 and must show at 0.3, the first
    // frame past its time.
    rt.Frames(2);  // t = 0.2
    EXPECT_FALSE(eng::Input::GetKey("space"));
    rt.Frame();  // t = 0.3
    EXPECT_TRUE(eng::Input::GetButtonDown("Jump"));
    rt.Frames(2);  // t = 0.5: released, and no on-screen stick, so the axes take the deflection
    EXPECT_FALSE(eng::Input::GetKey("space"));
    EXPECT_FLOAT_EQ(eng::Input::GetAxisRaw("Horizontal"), 1.0f);
    EXPECT_TRUE(player.finished());
    // The runtime is declared first and so destroyed last; both systems are taken out before they
    // go out of scope.
    rt.RemoveSystem(&player);
    rt.RemoveSystem(&input);
}
