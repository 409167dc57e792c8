#pragma once
/// Seedable pseudo-random numbers (xoshiro128**), identical on every platform for a given seed.
#include <cstdint>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace eng {

class RandomStream {
public:
    explicit RandomStream(uint32_t seed = 1) { Seed(seed); }
    void Seed(uint32_t seed);
    uint32_t NextU32();
    /// Integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    /// Float in [minInclusive, maxInclusive].
    float Range(float minInclusive, float maxInclusive);
    /// Float in [0, 1], both ends included.
    float Value();
    Vector3 InsideUnitSphere();
    Vector3 OnUnitSphere();
    Vector2 InsideUnitCircle();
    Quaternion Rotation();

private:
    uint32_t s_[4] = {};
};

/// The process-wide stream that game code draws from; `--seed` seeds it.
struct Random {
    static RandomStream& Global();
    static void InitState(uint32_t seed) { Global().Seed(seed); }
    static int Range(int minInclusive, int maxExclusive) { return Global().Range(minInclusive, maxExclusive); }
    static float Range(float minInclusive, float maxInclusive) { return Global().Range(minInclusive, maxInclusive); }
    static float Value() { return Global().Value(); }
    static Vector3 InsideUnitSphere() { return Global().InsideUnitSphere(); }
    static Vector3 OnUnitSphere() { return Global().OnUnitSphere(); }
    static Vector2 InsideUnitCircle() { return Global().InsideUnitCircle(); }
};

}  // namespace eng
