/*
 * Expands a 32-bit seed into four state words and steps them to produce random numbers. The
 * integer, float, vector and rotation helpers all end up drawing from NextU32, so each draw moves
 * the stream on and a result depends on how many draws came before it. The sphere and circle
 * helpers retry until a point fits, so they use up a varying number of draws.
 */
#include "engine/math/Random.h"

#include <cmath>

namespace eng {

namespace {
// k must stay within 1 to 31, because shifting a 32-bit value by 32 is undefined.
uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }

// SplitMix32 spreads a small seed over the whole state so that seeds 1, 2, 3 give unrelated streams.
uint32_t SplitMix(uint32_t& z) {
    z += 0x9e3779b9u;
    uint32_t r = z;
    r = (r ^ (r >> 16)) * 0x85ebca6bu;
    r = (r ^ (r >> 13)) * 0xc2b2ae35u;
    return r ^ (r >> 16);
}
}  // namespace

void RandomStream::Seed(uint32_t seed) {
    uint32_t z = seed;
    for (uint32_t& s : s_) s = SplitMix(z);
    // The step is built from xors, shifts and rotations, so an all-zero state would stay zero
    // forever.
    if ((s_[0] | s_[1] | s_[2] | s_[3]) == 0) s_[0] = 1;
}

uint32_t RandomStream::NextU32() {
    uint32_t result = Rotl(s_[1] * 5, 7) * 9;
    uint32_t t = s_[1] << 9;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 11);
    return result;
}

int RandomStream::Range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) return minInclusive;
    // Widening before the subtraction keeps a span such as INT_MIN to INT_MAX from overflowing
    // int.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // The high half of the 64-bit product scales the draw to 0..span-1: with span 6, a draw of
    // 0x80000000 gives 3.
    return static_cast<int>(minInclusive + static_cast<int64_t>((static_cast<uint64_t>(NextU32()) * span) >> 32));
}

float RandomStream::Value() {
    // 24 random bits mapped onto [0, 1] with both ends reachable.
    return static_cast<float>(NextU32() >> 8) / 16777215.0f;
}

float RandomStream::Range(float minInclusive, float maxInclusive) {
    return minInclusive + (maxInclusive - minInclusive) * Value();
}

Vector3 RandomStream::InsideUnitSphere() {
    for (;;) {
        Vector3 v(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        // Rejecting the cube's corners keeps the density uniform, which scaling them inwards would
        // not.
        if (v.SqrMagnitude() <= 1.0f) return v;
    }
}

Vector3 RandomStream::OnUnitSphere() {
    for (;;) {
        Vector3 v = InsideUnitSphere();
        float m = v.Magnitude();
        // Points close to the centre are redrawn, since dividing by a tiny length magnifies
        // rounding error.
        if (m > 1e-3f) return v / m;
    }
}

Vector2 RandomStream::InsideUnitCircle() {
    for (;;) {
        Vector2 v(Range(-1.0f, 1.0f), Range(-1.0f, 1.0f));
        if (v.SqrMagnitude() <= 1.0f) return v;
    }
}

Quaternion RandomStream::Rotation() {
    // Shoemake's uniform random rotation.
    float u1 = Value(), u2 = Value() * 2.0f * Mathf::PI, u3 = Value() * 2.0f * Mathf::PI;
    // The squares of a and b sum to 1, so the result is already a unit quaternion.
    float a = std::sqrt(1.0f - u1), b = std::sqrt(u1);
    return {a * std::sin(u2), a * std::cos(u2), b * std::sin(u3), b * std::cos(u3)};
}

RandomStream& Random::Global() {
    // Built on the first call with seed 1, so a run that never reseeds repeats the same sequence.
    static RandomStream stream(1);
    return stream;
}

}  // namespace eng
