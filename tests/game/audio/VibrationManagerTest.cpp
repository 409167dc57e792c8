/*
 * Drives the vibration manager through simulated frames and checks which haptic requests come out
 * of it and when. A scene installs a recording backend in place of the real one, and the manager's
 * requests end up as timestamped entries in the scene's call log, which the tests then count or
 * search. Two clocks matter here: the manager spaces and ends its bumps in game time, while the
 * log stores real time, so a changed time scale shows up as a longer real wait. The backend has to
 * be installed before the manager component is added, or the start-up requests would miss the log.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/services/Haptics.h"
#include "game/audio/VibrationManager.h"
#include "tests/engine/core/TempDataDir.h"

namespace {

using eng::HapticPattern;
using game::VibrationManager;
using game::vibrationType;

// One logged request. Entries for "active", "inactive" and "stop" leave pattern at its default,
// Success, so check what before trusting pattern.
struct Call {
    std::string what;
    double realTime;
    float duration = 0.0f;
    HapticPattern pattern = HapticPattern::Success;
};

// Records every request with the real time it arrived at.
class RecordingHaptics : public eng::HapticsBackend {
public:
    explicit RecordingHaptics(std::vector<Call>& log, bool supported) : log_(log), supported_(supported) {}
    void SetHapticsActive(bool a) override {
        active_ = a;
        log_.push_back({a ? "active" : "inactive", eng::Time::RealtimeSinceStartup()});
    }
    bool hapticsActive() const override { return active_; }
    bool HapticsSupported() override { return supported_; }
    void PlayPattern(HapticPattern p) override { log_.push_back({"pattern", eng::Time::RealtimeSinceStartup(), 0, p}); }
    void PlayContinuous(float, float, float d, HapticPattern fallback) override {
        log_.push_back({"continuous", eng::Time::RealtimeSinceStartup(), d, fallback});
    }
    void StopAll() override { log_.push_back({"stop", eng::Time::RealtimeSinceStartup()}); }

private:
    // Refers to the log owned by VibrationScene, so this backend must be gone before that vector
    // is destroyed.
    std::vector<Call>& log_;
    bool supported_;
    bool active_ = false;
};

// Frames of 1/16 s: exact in binary, so 0.25 s is exactly four frames.
struct VibrationScene {
    // A negative storedSetting leaves the "isHapticOn" key absent, which is different from storing
    // 0. The preferences are cleared first so that a value left by an earlier scene cannot decide
    // the switch.
    explicit VibrationScene(bool supported = true, int storedSetting = -1)
        : runtime(std::make_unique<eng::SyntheticClock>(1.0 / 16.0)) {
        eng::PlayerPrefs::DeleteAll();
        if (storedSetting >= 0) eng::PlayerPrefs::SetInt("isHapticOn", storedSetting);
        eng::Haptics::SetBackend(std::make_unique<RecordingHaptics>(calls, supported));
        vib = eng::GameObject::Create("Vibration")->AddComponent<VibrationManager>();
        // The bump lengths are whole numbers of frames (1, 2 and 8), so no rounding to frames
        // blurs the timing checks.
        vib->QuickBumpTime = 0.0625f;
        vib->MediumBumpTime = 0.125f;
        vib->LongBumpTime = 0.5f;
        vib->ContinuousIntensity = 1.0f;
        runtime.Frame();
    }
    // Runs before the members are destroyed, so the backend is replaced while the log it refers to
    // still exists.
    ~VibrationScene() { eng::Haptics::SetBackend(nullptr); }
    int Count(const std::string& what) const {
        int n = 0;
        for (const Call& c : calls) n += c.what == what;
        return n;
    }
    // Returns null when nothing matches, so tests check Count first. The pointer goes into the
    // vector and may dangle after the next logged request.
    const Call* Last(const std::string& what) const {
        for (auto it = calls.rbegin(); it != calls.rend(); ++it)
            if (it->what == what) return &*it;
        return nullptr;
    }
    // Declaration order matters: the data directory exists before the constructor body touches the
    // preferences, and the log outlives the runtime declared after it.
    eng::testing::TempDataDir data{"vibration"};
    std::vector<Call> calls;
    eng::Runtime runtime;
    VibrationManager* vib = nullptr;
};

TEST(VibrationManagerTest, StartsWithASuccessHapticAndTheStoredSwitch) {
    struct Case {
        int stored;
        bool onOff;
    };
    // With no stored value the switch is on, the same as a stored 1; only the stored 0 turns it
    // off here.
    for (Case c : {Case{-1, true}, Case{1, true}, Case{0, false}}) {
        VibrationScene scene(true, c.stored);
        EXPECT_EQ(scene.vib->onOff, c.onOff) << c.stored;
        ASSERT_GE(scene.calls.size(), 2u);
        EXPECT_EQ(scene.calls[0].what, "active");
        EXPECT_EQ(scene.calls[1].what, "pattern");
        EXPECT_EQ(scene.calls[1].pattern, HapticPattern::Success) << "sent whatever the setting";
    }
}

TEST(VibrationManagerTest, BumpsAreSpacedByAQuarterSecondOfGameTime) {
    VibrationScene scene;     // one frame: count = 1/16
    scene.runtime.Frames(4);  // count = 5/16 > 0.25
    scene.vib->RunVibrationMedium(vibrationType::HeavyVibration);
    EXPECT_EQ(scene.Count("continuous"), 1);
    EXPECT_FLOAT_EQ(scene.vib->count, 0.0f);
    // The medium bump copies MediumBumpTime into ContinuousDuration, and an accepted bump sets
    // count back to zero.
    EXPECT_FLOAT_EQ(scene.vib->ContinuousDuration, 0.125f);
    EXPECT_EQ(scene.Last("continuous")->pattern, HapticPattern::HeavyImpact);

    scene.runtime.Frame();  // 0.0625 s later (the 0.1 s case rounds to frames)
    scene.vib->RunVibrationQuick(vibrationType::LightVibration);
    EXPECT_EQ(scene.Count("continuous"), 1) << "too soon: dropped";
    scene.runtime.Frames(3);  // exactly 0.25 s after the bump
    // 1/16 + 3/16 is exactly 0.25 in binary, so the next request really tests equality: the gap
    // must be exceeded, not just reached.
    EXPECT_FLOAT_EQ(scene.vib->count, 0.25f);
    scene.vib->RunVibrationQuick(vibrationType::LightVibration);
    EXPECT_EQ(scene.Count("continuous"), 1) << "exactly the gap: dropped";
    scene.runtime.Frame();
    // count is now 5/16, past the gap. The dropped requests did not reset it, otherwise this bump
    // would be dropped too.
    scene.vib->RunVibrationLong(vibrationType::LightVibration);
    EXPECT_EQ(scene.Count("continuous"), 2);
    EXPECT_EQ(scene.Last("continuous")->pattern, HapticPattern::LightImpact);
    EXPECT_FLOAT_EQ(scene.Last("continuous")->duration, 0.5f);
}

TEST(VibrationManagerTest, EachBumpTypeFallsBackToItsImpact) {
    EXPECT_EQ(VibrationManager::ImpactFor(vibrationType::HeavyVibration), HapticPattern::HeavyImpact);
    EXPECT_EQ(VibrationManager::ImpactFor(vibrationType::MediumVibreation), HapticPattern::MediumImpact);
    EXPECT_EQ(VibrationManager::ImpactFor(vibrationType::LightVibration), HapticPattern::LightImpact);
}

TEST(VibrationManagerTest, TheStopWaitsTheBumpLengthInGameTime) {
    struct Case {
        float timeScale;
        double stopAfter;  // real seconds
    };
    // At a time scale of 0.01, 0.125 s of game time takes 0.125 / 0.01 = 12.5 real seconds, which
    // is 200 frames.
    for (Case c : {Case{1.0f, 0.125}, Case{0.01f, 12.5}}) {
        SCOPED_TRACE(c.timeScale);
        VibrationScene scene;
        eng::Time::SetTimeScale(c.timeScale);
        // Puts count past the 0.25 s gap at once; after the single start-up frame it is only 1/16
        // and the bump would be dropped.
        scene.vib->count = 1.0f;
        scene.vib->RunVibrationMedium(vibrationType::MediumVibreation);
        ASSERT_EQ(scene.Count("continuous"), 1);
        // Copies the time instead of keeping the pointer, since later log entries can move the
        // vector's storage.
        double started = scene.Last("continuous")->realTime;
        while (scene.Count("stop") == 0 && eng::Time::RealtimeSinceStartup() < started + 60.0) scene.runtime.Frame();
        // The loop also ends after 60 real seconds without a stop; asserting here keeps the next
        // line from following a null pointer.
        ASSERT_EQ(scene.Count("stop"), 1);
        // The stop can only fall on a frame, so it may be off by one frame of 1/16 s.
        EXPECT_NEAR(scene.Last("stop")->realTime - started, c.stopAfter, 1.0 / 16.0 + 1e-6);
    }
}

TEST(VibrationManagerTest, SwitchedOffOrUnsupportedGetsNoBumps) {
    {
        VibrationScene scene;
        // Brings count to 9/16, so the spacing rule cannot be the reason why the bump is dropped.
        scene.runtime.Frames(8);
        scene.vib->onOff = false;  // the settings toggle writes it directly
        scene.vib->RunVibrationQuick(vibrationType::HeavyVibration);
        scene.vib->RunVibration({1, 2, 3});
        // Half a second leaves time for delayed pulses of the wave form, which come 0.1 s apart,
        // to show up if it had started.
        scene.runtime.Frames(8);
        EXPECT_EQ(scene.Count("continuous"), 0);
    }
    {
        VibrationScene scene(false);
        scene.runtime.Frames(8);
        scene.vib->RunVibrationQuick(vibrationType::HeavyVibration);
        EXPECT_EQ(scene.Count("continuous"), 0);
        EXPECT_EQ(scene.Count("pattern"), 1) << "the start-up haptic still goes to the plug-in";
    }
}

TEST(VibrationManagerTest, AWaveFormPulsesOncePerElementAndIgnoresTheGap) {
    VibrationScene scene;
    scene.vib->ContinuousDuration = 0.05f;
    // The first pulse comes at once although count is only 1/16. The element values do not shape
    // the pulses: the 0 in the middle gives one as well, and the length comes from
    // ContinuousDuration.
    scene.vib->RunVibration({7, 0, 9});  // count is still below vibCount
    EXPECT_EQ(scene.Count("continuous"), 1);
    scene.runtime.Frames(2);  // 0.125 s: the second pulse after 0.1 s
    EXPECT_EQ(scene.Count("continuous"), 2);
    // Far longer than the third pulse needs, so a count of exactly 3 also shows that nothing
    // follows the last element.
    scene.runtime.Frames(8);
    EXPECT_EQ(scene.Count("continuous"), 3);
    for (const Call& c : scene.calls)
        if (c.what == "continuous") {
            EXPECT_FLOAT_EQ(c.duration, 0.05f);
            EXPECT_EQ(c.pattern, HapticPattern::HeavyImpact);
        }
}

TEST(VibrationManagerTest, TurningOffSendsAWarningThenDeactivates) {
    VibrationScene scene(true, 0);
    // Drops the start-up requests so that the indices below begin with what TurnHapticsOff sends.
    scene.calls.clear();
    scene.vib->TurnHapticsOff();
    ASSERT_EQ(scene.calls.size(), 2u);
    EXPECT_EQ(scene.calls[0].pattern, HapticPattern::Warning);
    EXPECT_EQ(scene.calls[1].what, "inactive");
    EXPECT_FALSE(scene.vib->onOff);
    eng::PlayerPrefs::SetInt("isHapticOn", 1);
    scene.vib->TurnHapticsOn();
    EXPECT_TRUE(scene.vib->onOff) << "re-read from the setting";
}

}  // namespace
