#pragma once
// Building blocks of the sound synthesiser: a seeded noise source, envelopes, oscillators,
// filters and a mono or stereo float buffer. Everything is deterministic for a given seed,
// so every build writes the same files.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace sfx {

constexpr int kRate = 44100;  ///< Hz, every clip
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

/// xorshift32: cheap, reproducible noise; never seeded with 0.
class Rng {
public:
    explicit Rng(uint32_t seed) : s_(seed ? seed : 0x9E3779B9u) {}
    uint32_t Next() {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return s_;
    }
    float Uniform() { return static_cast<float>(Next() >> 8) / 16777216.0f; }  ///< [0, 1)
    float Bipolar() { return Uniform() * 2.0f - 1.0f; }                         ///< [-1, 1)
    float Range(float a, float b) { return a + (b - a) * Uniform(); }

private:
    uint32_t s_;
};

/// A mono track of float samples at kRate.
struct Track {
    std::vector<float> s;
    explicit Track(double seconds = 0.0) : s(static_cast<size_t>(seconds * kRate + 0.5), 0.0f) {}
    size_t size() const { return s.size(); }
    double seconds() const { return static_cast<double>(s.size()) / kRate; }
    /// Adds `v` at sample `i`, ignoring samples past either end.
    void Add(long i, float v) {
        if (i >= 0 && static_cast<size_t>(i) < s.size()) s[static_cast<size_t>(i)] += v;
    }
    void Mix(const Track& o, double at, float gain = 1.0f) {
        long off = static_cast<long>(at * kRate);
        for (size_t i = 0; i < o.size(); ++i) Add(off + static_cast<long>(i), o.s[i] * gain);
    }
};

inline long ToSamples(double seconds) { return static_cast<long>(seconds * kRate); }
inline double MidiToHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

/// Attack-then-exponential-decay envelope: rises linearly over `attack`, then falls with time
/// constant `tau` (seconds); the classic shape of struck and plucked things.
inline float Strike(double t, double attack, double tau) {
    if (t < 0.0) return 0.0f;
    if (t < attack) return static_cast<float>(t / attack);
    return static_cast<float>(std::exp(-(t - attack) / tau));
}

/// ADSR envelope of a held note of length `hold` seconds (release after it).
inline float Adsr(double t, double hold, double a, double d, double sustain, double r) {
    if (t < 0.0) return 0.0f;
    double level;
    if (t < a)
        level = t / a;
    else if (t < a + d)
        level = 1.0 - (1.0 - sustain) * (t - a) / d;
    else
        level = sustain;
    if (t > hold) {
        double heldLevel = hold < a ? hold / a : (hold < a + d ? 1.0 - (1.0 - sustain) * (hold - a) / d : sustain);
        double k = (t - hold) / r;
        level = k >= 1.0 ? 0.0 : heldLevel * (1.0 - k);
    }
    return static_cast<float>(level);
}

/// Raised-cosine fade of the last `seconds` (and the first `in` seconds), so no clip ends in a click.
inline void Fade(Track& t, double in, double out) {
    long n = static_cast<long>(t.size());
    long ni = std::min(n, ToSamples(in)), no = std::min(n, ToSamples(out));
    for (long i = 0; i < ni; ++i) t.s[static_cast<size_t>(i)] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * i / ni));
    for (long i = 0; i < no; ++i)
        t.s[static_cast<size_t>(n - 1 - i)] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * i / no));
}

/// RBJ biquad filter (Audio EQ Cookbook).
class Biquad {
public:
    static Biquad LowPass(double f, double q = 0.7071) { return Make(0, f, q); }
    static Biquad HighPass(double f, double q = 0.7071) { return Make(1, f, q); }
    static Biquad BandPass(double f, double q = 1.0) { return Make(2, f, q); }
    float Process(float x) {
        double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return static_cast<float>(y);
    }
    /// Re-tunes without clearing the state (for sweeps).
    void Retune(int kind, double f, double q) { *this = Make(kind, f, q, x1_, x2_, y1_, y2_); }

private:
    static Biquad Make(int kind, double f, double q, double x1 = 0, double x2 = 0, double y1 = 0, double y2 = 0) {
        f = std::clamp(f, 10.0, kRate * 0.45);
        double w = kTwoPi * f / kRate, c = std::cos(w), alpha = std::sin(w) / (2.0 * q);
        double b0, b1, b2;
        if (kind == 0) {
            b0 = (1 - c) / 2, b1 = 1 - c, b2 = (1 - c) / 2;
        } else if (kind == 1) {
            b0 = (1 + c) / 2, b1 = -(1 + c), b2 = (1 + c) / 2;
        } else {
            b0 = alpha, b1 = 0, b2 = -alpha;
        }
        double a0 = 1 + alpha;
        Biquad bq;
        bq.b0_ = b0 / a0, bq.b1_ = b1 / a0, bq.b2_ = b2 / a0;
        bq.a1_ = -2 * c / a0, bq.a2_ = (1 - alpha) / a0;
        bq.x1_ = x1, bq.x2_ = x2, bq.y1_ = y1, bq.y2_ = y2;
        return bq;
    }
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

/// Filters a whole track in place.
inline void Filter(Track& t, Biquad f) {
    for (float& v : t.s) v = f.Process(v);
}

/// A sine whose frequency glides exponentially from f0 to f1 over `glide` seconds, with a
/// Strike envelope; the body of drums, bonks and bloops.
inline void AddSweep(Track& t, double at, double dur, double f0, double f1, double glide, float amp, double attack,
                     double tau) {
    double phase = 0.0;
    long start = ToSamples(at), n = ToSamples(dur);
    for (long i = 0; i < n; ++i) {
        double time = static_cast<double>(i) / kRate;
        double k = std::min(1.0, time / glide);
        double f = f0 * std::pow(f1 / f0, k);
        phase += kTwoPi * f / kRate;
        t.Add(start + i, amp * Strike(time, attack, tau) * static_cast<float>(std::sin(phase)));
    }
}

/// Inharmonic additive partials (frequency ratio, relative level, decay seconds): bells,
/// glass, metal and wood are all modal resonators of this form.
struct Partial {
    double ratio, level, tau;
};
inline void AddModes(Track& t, double at, double f0, const std::vector<Partial>& partials, float amp, double dur,
                     double attack = 0.001, double detune = 0.0) {
    long start = ToSamples(at), n = ToSamples(dur);
    for (const Partial& p : partials) {
        double f = f0 * p.ratio;
        if (f > kRate * 0.45) continue;
        for (long i = 0; i < n; ++i) {
            double time = static_cast<double>(i) / kRate;
            double beat = detune > 0 ? 0.75 + 0.25 * std::cos(kTwoPi * detune * time) : 1.0;
            t.Add(start + i, amp * static_cast<float>(p.level * beat * std::sin(kTwoPi * f * time)) *
                                 Strike(time, attack, p.tau));
        }
    }
}

/// Two-operator FM note (Chowning): carrier at f, modulator at f * ratio, modulation index
/// falling from `index` with time constant `indexTau`; bright at the attack, mellow after.
inline void AddFm(Track& t, double at, double dur, double f, double ratio, double index, double indexTau, float amp,
                  double attack, double tau, double vibratoHz = 0.0, double vibratoDepth = 0.0) {
    long start = ToSamples(at), n = ToSamples(dur);
    double pc = 0.0, pm = 0.0;
    for (long i = 0; i < n; ++i) {
        double time = static_cast<double>(i) / kRate;
        double vib = 1.0 + vibratoDepth * std::sin(kTwoPi * vibratoHz * time) * std::min(1.0, time / 0.15);
        pm += kTwoPi * f * ratio * vib / kRate;
        pc += kTwoPi * f * vib / kRate;
        double idx = index * std::exp(-time / indexTau);
        t.Add(start + i, amp * Strike(time, attack, tau) * static_cast<float>(std::sin(pc + idx * std::sin(pm))));
    }
}

/// White noise with a Strike envelope through a band-pass, low-pass or high-pass filter.
inline void AddNoise(Track& t, Rng& rng, double at, double dur, Biquad filter, float amp, double attack, double tau) {
    long start = ToSamples(at), n = ToSamples(dur);
    for (long i = 0; i < n; ++i) {
        double time = static_cast<double>(i) / kRate;
        t.Add(start + i, amp * Strike(time, attack, tau) * filter.Process(rng.Bipolar()));
    }
}

/// Scales to the given peak (0..1).
inline void Normalize(Track& t, float peak) {
    float m = 0.0f;
    for (float v : t.s) m = std::max(m, std::fabs(v));
    if (m > 0.0f)
        for (float& v : t.s) v *= peak / m;
}

/// Gentle saturation for a little warmth and to catch overs without hard clipping.
inline void SoftClip(Track& t, float drive = 1.0f) {
    float norm = std::tanh(drive);
    for (float& v : t.s) v = std::tanh(v * drive) / norm;
}

}  // namespace sfx
