#pragma once
/// Scalar helpers with the rounding and tolerance rules the game's tuned values assume.
#include <algorithm>
#include <cmath>
#include <limits>

namespace eng {

struct Mathf {
    static constexpr float PI = 3.14159265358979323846f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    /// Smallest positive float above zero (the denormal minimum), as the tolerance helpers use it.
    static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();

    static float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
    static float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
    static float Abs(float v) { return std::fabs(v); }
    static float Min(float a, float b) { return a < b ? a : b; }
    static float Max(float a, float b) { return a > b ? a : b; }
    static float Sqrt(float v) { return std::sqrt(v); }
    /// 1 for zero and positive values, -1 for negative ones.
    static float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

    /// Interpolates with t clamped to [0, 1].
    static float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
    static float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
    /// Where v lies between a and b, clamped to [0, 1]; 0 when a equals b.
    static float InverseLerp(float a, float b, float v) {
        if (a == b) return 0.0f;
        return Clamp01((v - a) / (b - a));
    }
    static float MoveTowards(float current, float target, float maxDelta) {
        if (std::fabs(target - current) <= maxDelta) return target;
        return current + Sign(target - current) * maxDelta;
    }
    /// t modulo length, always in [0, length).
    static float Repeat(float t, float length) {
        return Clamp(t - std::floor(t / length) * length, 0.0f, length);
    }
    /// Runs from 0 up to length and back down again as t grows.
    static float PingPong(float t, float length) {
        t = Repeat(t, length * 2.0f);
        return length - std::fabs(t - length);
    }
    /// Shortest difference between two angles in degrees, in (-180, 180].
    static float DeltaAngle(float current, float target) {
        float d = Repeat(target - current, 360.0f);
        if (d > 180.0f) d -= 360.0f;
        return d;
    }
    static float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
    static float MoveTowardsAngle(float current, float target, float maxDelta) {
        float d = DeltaAngle(current, target);
        if (-maxDelta < d && d < maxDelta) return target;
        return MoveTowards(current, current + d, maxDelta);
    }
    /// Equal within a tolerance relative to the larger magnitude (and never tighter than 8 epsilon).
    static bool Approximately(float a, float b) {
        return std::fabs(b - a) <
               std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), std::numeric_limits<float>::epsilon() * 8);
    }
    /// Rounds to the nearest integer, halves to the even neighbour: 2.5 gives 2, 3.5 gives 4.
    static int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }
    static float Round(float v) { return std::nearbyint(v); }
    static int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }
    static int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
    /// Critically damped spring towards target; velocity is carried between calls (seconds).
    static float SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                            float maxSpeed = Infinity);
};

inline float Mathf::SmoothDamp(float current, float target, float& velocity, float smoothTime, float deltaTime,
                               float maxSpeed) {
    // Second-order approximation of exp(-omega * dt), as in Game Programming Gems 4, ch. 1.10.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float original = target;
    float maxChange = maxSpeed * smoothTime;
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    if ((original - current > 0.0f) == (out > original)) {
        out = original;
        velocity = (out - original) / deltaTime;
    }
    return out;
}

}  // namespace eng
