/*
 * Checks how a progress bar turns written values into a fill, a caption and an alarm. On a visible
 * bar a write changes the caption at once while the fill follows over time, so the tests write,
 * run a number of 1/60 s frames and then read the fill image and the text. The fixture can leave
 * the bar inactive, for values that must be written before its first frame. The last test covers
 * number formatting on its own.
 */
#include "game/ui/ProgressBar.h"

#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "game/ui/NumberFormat.h"
#include "game/ui/UiGameTypes.h"
#include "tests/engine/ui/UiTestScene.h"

namespace game {
namespace {

using eng::test::UiTestScene;

// A bar built as the screens author it: children "BarBackground", "Bar" (filled) and "Text",
// and an audio source with a short alarm clip.
struct BarFixture {
    UiTestScene s;
    eng::GameObject* root = nullptr;
    ProgressBar* bar = nullptr;
    eng::Image* fill = nullptr;
    eng::Text* caption = nullptr;
    eng::AudioSource* audio = nullptr;

    explicit BarFixture(bool startActive = true) {
        RegisterUiGameTypes();
        root = eng::UiFactory::CreateElement("Progress", s.root(), {600, 60})->gameObject();
        // Inactive while it is put together, so the title and the clip are in place before the bar
        // first becomes active.
        root->SetActive(false);
        eng::UiFactory::CreateImage("BarBackground", root->transform(), nullptr, eng::Color::Black(), {600, 60});
        fill = eng::UiFactory::CreateImage("Bar", root->transform(), nullptr, eng::Color::White(), {600, 60});
        fill->type = eng::ImageType::Filled;
        fill->fillAmount = 0;
        caption = eng::UiFactory::CreateText("Text", root->transform(), "", 30, eng::Color::White(), {600, 60});
        audio = root->AddComponent<eng::AudioSource>();
        bar = root->AddComponent<ProgressBar>();
        bar->Title = "Loading";
        // 441 mono samples at 44100 Hz last 10 ms, far less than the one second between alarms in
        // the alert test.
        bar->sound = eng::AudioClip::FromSamples(std::vector<int16_t>(441, 1000), 1, 44100);
        if (startActive) {
            root->SetActive(true);
            s.runtime->Frame();
        }
    }
};

TEST(ProgressBar, WritesAreClampedToZeroToHundred) {
    struct Case {
        float written, stored;
    };
    BarFixture f;
    for (Case c : {Case{150, 100}, Case{-5, 0}, Case{42.5f, 42.5f}, Case{100, 100}, Case{0, 0}}) {
        f.bar->SetBarValue(c.written);
        EXPECT_FLOAT_EQ(f.bar->BarValue(), c.stored) << c.written;
        EXPECT_FLOAT_EQ(f.bar->barValue, c.stored);
    }
}

TEST(ProgressBar, FillsOverThreeSecondsOfRealTimeWithCaptionAndColour) {
    BarFixture f;
    eng::Time::SetTimeScale(0.01f);  // behind a menu
    f.bar->SetBarValue(50);
    EXPECT_EQ(f.caption->text, "Loading 50%");
    EXPECT_EQ(f.fill->color, f.bar->BarColor);
    // A full fill takes 3 s, so 1.5 s gives half of the 0.5 target. The 95 frames after that make
    // 185, about 3.08 s, which is past the end.
    f.s.runtime->Frames(90);  // 1.5 s of real time
    EXPECT_NEAR(f.fill->fillAmount, 0.25f, 0.01f);
    f.s.runtime->Frames(95);
    EXPECT_FLOAT_EQ(f.fill->fillAmount, 0.5f);
    f.bar->SetBarValue(100.0f / 3.0f);
    EXPECT_EQ(f.caption->text, "Loading 33.33333%");
    // The time scale is global state, so it is put back for the tests that follow.
    eng::Time::SetTimeScale(1.0f);
}

// The first fill would end 3 s after its write, which is 2 s after the second write; the second
// ends a second later. The 200 frames cover both, and the fill must rest at the newer value.
TEST(ProgressBar, TheLatestAnimationToFinishSetsTheFill) {
    BarFixture f;
    f.bar->SetBarValue(80);
    f.s.runtime->Frames(60);
    f.bar->SetBarValue(10);
    f.s.runtime->Frames(200);
    EXPECT_FLOAT_EQ(f.fill->fillAmount, 0.1f);
    // This is the value the second write replaced, not the fill shown at that moment: after one
    // second of three the fill was still on its way to 80.
    EXPECT_FLOAT_EQ(f.bar->oldValue, 80);
}

// The loading bar is fed the load's progress every frame: the same value again must not
// restart the fill (it would creep up and never arrive), a new one takes over from the fill
// shown, and what the bar shows is readable while it moves.
TEST(ProgressBar, FedEveryFrameItArrivesWithinItsFillTime) {
    BarFixture f;
    f.bar->FillSeconds = 0.25f;
    struct Case {
        float value;
        int frames;   // frames of 1/60 s, each writing the value again
        float shown;  // fill shown after them, percent
    };
    // A fill of 0.25 s is 15 frames. Nine frames towards 60 give about 36, and seven more finish
    // it. Eight frames from 60 towards 100 give about 81, and 16 frames are enough to come down to
    // 20. The tolerance of 7 covers a frame more or less.
    const Case cases[] = {{60, 9, 30}, {60, 7, 60}, {100, 8, 80}, {100, 30, 100}, {20, 16, 20}};
    for (const Case& c : cases) {
        for (int i = 0; i < c.frames; ++i) {
            f.bar->SetProgressValue(c.value);
            f.s.runtime->Frame();
        }
        EXPECT_NEAR(f.bar->ShownProgressValue(), c.shown, 7.0f) << c.value << " after " << c.frames;
        EXPECT_NEAR(f.fill->fillAmount * 100.0f, f.bar->ShownProgressValue(), 1e-4f);
    }
    EXPECT_FLOAT_EQ(f.bar->ShownProgressValue(), 20.0f);
}

TEST(ProgressBar, AlertAtExactlyTheThresholdTurnsRedAndRepeatsTheAlarm) {
    struct Case {
        float value;
        bool alert;
    };
    for (Case c : {Case{20.0f, true}, Case{20.5f, false}, Case{5.0f, true}}) {
        BarFixture f(false);
        f.bar->Alert = 20;
        f.bar->RepeatRate = 1.0f;
        f.bar->SetBarValue(c.value);  // before the first frame
        int alarms = 0;
        // Each alarm moves nextPlay, so a change from the last value seen counts as one alarm.
        float last = f.bar->nextPlay;
        f.root->SetActive(true);
        for (int i = 0; i < 210; ++i) {  // 3.5 s
            f.s.runtime->Frame();
            if (f.bar->nextPlay != last) {
                ++alarms;
                last = f.bar->nextPlay;
                EXPECT_TRUE(f.audio->IsPlaying());
                EXPECT_EQ(f.audio->clip, f.bar->sound);
            }
        }
        EXPECT_EQ(alarms, c.alert ? 4 : 0) << c.value;  // at the first frame, then after 1, 2 and 3 s
        EXPECT_EQ(f.fill->color == f.bar->BarAlertColor, c.alert) << c.value;
    }
}

TEST(ProgressBar, AHiddenBarKeepsOnlyTheValueUntilItIsShown) {
    BarFixture f;
    // Only the fill image's object is hidden; the bar itself stays active and keeps running
    // frames.
    f.fill->gameObject()->SetActive(false);
    f.bar->SetBarValue(70);
    f.s.runtime->Frames(200);
    EXPECT_FLOAT_EQ(f.bar->BarValue(), 70);
    EXPECT_FLOAT_EQ(f.fill->fillAmount, 0);
    EXPECT_EQ(f.caption->text, "Loading 0%");  // as refreshed before the first frame
    f.fill->gameObject()->SetActive(true);
    f.s.runtime->Frames(200);
    EXPECT_FLOAT_EQ(f.fill->fillAmount, 0);  // only the next write refreshes
    f.bar->SetBarValue(40);
    f.s.runtime->Frames(200);
    EXPECT_FLOAT_EQ(f.fill->fillAmount, 0.4f);
}

// Unlike a bar whose fill was hidden, one that has not started yet picks up the stored value by
// itself. The title colour and size are set after the write and must still reach the caption.
TEST(ProgressBar, AValueWrittenBeforeTheFirstFrameShowsWhenItStarts) {
    BarFixture f(false);
    f.bar->SetBarValue(60);
    f.bar->TitleColor = eng::Color::Yellow();
    f.bar->TitleFontSize = 24;
    f.root->SetActive(true);
    f.s.runtime->Frames(200);
    EXPECT_FLOAT_EQ(f.fill->fillAmount, 0.6f);
    EXPECT_EQ(f.caption->text, "Loading 60%");
    EXPECT_EQ(f.caption->color, eng::Color::Yellow());
    EXPECT_FLOAT_EQ(f.caption->fontSize, 24);
}

TEST(ProgressBar, IsTheLoadingReadoutOfTheProgressController) {
    BarFixture f;
    ProgressReadout* readout = f.bar;
    readout->SetProgressValue(90);
    EXPECT_FLOAT_EQ(f.bar->BarValue(), 90);
}

TEST(NumberFormat, GeneralFormatOfFloats) {
    struct Case {
        float v;
        const char* text;
    };
    // Seven significant digits are kept: 1234567 still fits and prints plainly, while 12345678 has
    // eight, so it is rounded and takes an exponent.
    for (Case c : {Case{40, "40"}, Case{33.33333f, "33.33333"}, Case{100.0f / 3.0f, "33.33333"}, Case{0.5f, "0.5"},
                   Case{100, "100"}, Case{-2.25f, "-2.25"}, Case{0, "0"}, Case{1234567, "1234567"},
                   Case{12345678, "1.234568E+07"}})
        EXPECT_EQ(GeneralNumber(c.v), c.text) << c.v;
}

}  // namespace
}  // namespace game
