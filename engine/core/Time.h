#pragma once
/// Frame time, physics step time, real time and the global time scale, read by game code.
/// Values come from the current Runtime; while a fixed step runs, DeltaTime() is the fixed step
/// and TimeSinceStart() is the fixed-step time, as physics code expects.
#include <cstdint>

namespace eng {

struct TimeState {
    double time = 0.0;            ///< scaled seconds since start (at the current frame)
    double fixedTime = 0.0;       ///< scaled seconds of physics steps taken
    double realtime = 0.0;        ///< unscaled seconds since start
    float deltaTime = 0.0f;       ///< scaled seconds of this frame (capped by maximumDeltaTime)
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    float fixedDeltaTime = 0.02f;   ///< seconds per physics step
    float maximumDeltaTime = 0.3333333f;  ///< cap on the game time one frame may advance, seconds
    int64_t frameCount = 0;
    int64_t fixedStepCount = 0;
    bool inFixedStep = false;
};

class Time {
public:
    static float DeltaTime();
    static float UnscaledDeltaTime();
    static float FixedDeltaTime();
    static void SetFixedDeltaTime(float seconds);
    static float FixedUnscaledDeltaTime();
    static float TimeSinceStart();  ///< game time, scaled
    static double TimeAsDouble();
    static float UnscaledTime();
    static float RealtimeSinceStartup();
    static float TimeScale();
    /// Sets the global time scale (0 or more); game-time waits stretch as it shrinks.
    static void SetTimeScale(float scale);
    static float MaximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);
    static int64_t FrameCount();
    static bool InFixedStep();
    static TimeState& State();
};

/// Where the unscaled frame time comes from.
class Clock {
public:
    virtual ~Clock() = default;
    /// Real seconds since the previous call (the first call returns the first frame's time).
    virtual double NextFrameSeconds() = 0;
};

/// Advances by a fixed amount per frame: headless runs and tests are reproducible.
class SyntheticClock : public Clock {
public:
    explicit SyntheticClock(double frameSeconds = 1.0 / 60.0) : frame_(frameSeconds) {}
    double NextFrameSeconds() override { return frame_; }
    void SetFrameSeconds(double s) { frame_ = s; }
    double FrameSeconds() const { return frame_; }

private:
    double frame_;
};

/// The wall clock (steady), for windowed play.
class SystemClock : public Clock {
public:
    SystemClock();
    double NextFrameSeconds() override;

private:
    int64_t last_ = 0;
};

}  // namespace eng
