#include "tools/sfxgen/Effects.h"

namespace sfx {

Track Footstep(int variant) {
    Rng rng(1000u + static_cast<uint32_t>(variant) * 7919u);
    Track t(0.22);
    double body = rng.Range(95.0, 130.0);
    // Heel: a low knock of the floorboards plus the muffled slap of the sole.
    AddSweep(t, 0.0, 0.12, body * 1.6, body, 0.03, 0.9f, 0.002, 0.022);
    AddNoise(t, rng, 0.0, 0.1, Biquad::LowPass(rng.Range(700.0, 1000.0), 0.9), 0.9f, 0.001, 0.018);
    // Toe, a few tens of milliseconds later and softer, with a small scuff of grit.
    double toe = rng.Range(0.035, 0.06);
    AddSweep(t, toe, 0.08, body * 1.9, body * 1.2, 0.02, 0.35f, 0.002, 0.015);
    AddNoise(t, rng, toe, 0.12, Biquad::BandPass(rng.Range(2200.0, 3200.0), 0.8), 0.12f, 0.004, 0.03);
    Fade(t, 0.0, 0.02);
    Normalize(t, 0.55f);
    return t;
}

Track PickUp() {
    Rng rng(2001);
    Track t(0.32);
    AddNoise(t, rng, 0.0, 0.06, Biquad::BandPass(2500.0, 1.2), 0.25f, 0.002, 0.015);
    // Two quick bloops, the second a fifth higher: reads as "got it!".
    AddSweep(t, 0.0, 0.2, 330.0, 700.0, 0.09, 0.7f, 0.005, 0.07);
    AddSweep(t, 0.0, 0.2, 660.0, 1400.0, 0.09, 0.12f, 0.005, 0.05);
    AddSweep(t, 0.075, 0.24, 500.0, 1050.0, 0.08, 0.55f, 0.004, 0.08);
    Fade(t, 0.0, 0.04);
    Normalize(t, 0.7f);
    return t;
}

Track Drop() {
    Rng rng(2002);
    Track t(0.45);
    AddSweep(t, 0.0, 0.3, 240.0, 85.0, 0.18, 0.9f, 0.004, 0.09);
    AddNoise(t, rng, 0.0, 0.15, Biquad::LowPass(600.0), 0.6f, 0.001, 0.03);
    // The bounce: the same thing smaller and shorter.
    AddSweep(t, 0.19, 0.18, 170.0, 90.0, 0.08, 0.35f, 0.003, 0.05);
    AddNoise(t, rng, 0.19, 0.08, Biquad::LowPass(500.0), 0.25f, 0.001, 0.02);
    Fade(t, 0.0, 0.05);
    Normalize(t, 0.75f);
    return t;
}

Track LevelWin() {
    Rng rng(2003);
    Track t(2.4);
    // Pickup notes G4 C5 E5 in a brassy FM voice (ratio 1, index falling), then the chord.
    const double lead[] = {67, 72, 76};
    for (int i = 0; i < 3; ++i)
        AddFm(t, i * 0.12, 0.2, MidiToHz(lead[i]), 1.0, 2.6, 0.08, 0.35f, 0.012, 0.09);
    const double chord[] = {72, 76, 79, 84};
    for (double n : chord) AddFm(t, 0.36, 2.0, MidiToHz(n), 1.0, 2.2, 0.35, 0.24f, 0.02, 0.7, 5.5, 0.006);
    AddFm(t, 0.36, 2.0, MidiToHz(48), 1.0, 1.2, 0.3, 0.25f, 0.01, 0.6);  // low C under it
    // Cymbal swell and sparkles over the held chord.
    AddNoise(t, rng, 0.34, 1.6, Biquad::HighPass(6000.0), 0.16f, 0.01, 0.5);
    const double sparkle[] = {96, 91, 100, 103, 96, 108};
    for (int i = 0; i < 6; ++i)
        AddModes(t, 0.5 + i * 0.13, MidiToHz(sparkle[i]), {{1, 1, 0.25}, {2.76, 0.3, 0.08}}, 0.07f, 0.5);
    Fade(t, 0.0, 0.3);
    SoftClip(t, 1.2f);
    Normalize(t, 0.85f);
    return t;
}

Track LevelLose() {
    Track t(2.3);
    // Four notes sliding down by semitones; each "wah" opens and closes a low-pass over a
    // sawtooth, the last one long with a wobble.
    const double notes[] = {67, 66, 65, 64};
    const double starts[] = {0.0, 0.34, 0.68, 1.02};
    const double lens[] = {0.3, 0.3, 0.3, 1.1};
    for (int n = 0; n < 4; ++n) {
        Biquad lp = Biquad::LowPass(400.0, 2.0);
        double f = MidiToHz(notes[n]), phase = 0.0;
        long start = ToSamples(starts[n]), len = ToSamples(lens[n] + 0.1);
        for (long i = 0; i < len; ++i) {
            double time = static_cast<double>(i) / kRate;
            double bend = n == 3 ? 1.0 - 0.03 * std::min(1.0, time / 1.0) : 1.0;
            double vib = n == 3 ? 1.0 + 0.012 * std::sin(kTwoPi * 6.0 * time) * std::min(1.0, time / 0.3) : 1.0;
            phase += f * bend * vib / kRate;
            phase -= std::floor(phase);
            float saw = static_cast<float>(2.0 * phase - 1.0);
            double wahT = n == 3 ? std::fmod(time, 0.28) : time;  // the long one keeps "wah-ing"
            double cutoff = 350.0 + 1400.0 * std::sin(kPi * std::min(1.0, wahT / 0.28));
            if (i % 32 == 0) lp.Retune(0, cutoff, 2.0);
            float env = Adsr(time, lens[n], 0.03, 0.1, 0.8, 0.12);
            t.Add(start + i, 0.5f * env * lp.Process(saw));
        }
    }
    Fade(t, 0.0, 0.15);
    Normalize(t, 0.75f);
    return t;
}

Track UITap() {
    Rng rng(2004);
    Track t(0.09);
    AddSweep(t, 0.0, 0.09, 1500.0, 700.0, 0.012, 0.8f, 0.0008, 0.014);
    AddModes(t, 0.0, 880.0, {{1, 0.5, 0.02}, {2.57, 0.25, 0.01}}, 0.6f, 0.09);  // little wood block
    AddNoise(t, rng, 0.0, 0.01, Biquad::HighPass(4000.0), 0.3f, 0.0003, 0.002);
    Fade(t, 0.0, 0.02);
    Normalize(t, 0.6f);
    return t;
}

Track UIWin() {
    Rng rng(2005);
    Track t(1.4);
    // Pentatonic run up two octaves: cheerful and impossible to play a "wrong" note in.
    const double run[] = {84, 86, 88, 91, 93, 96, 98, 100, 103, 105};
    for (int i = 0; i < 10; ++i)
        AddModes(t, i * 0.055, MidiToHz(run[i]), {{1, 1, 0.35}, {2.0, 0.25, 0.15}, {3.01, 0.12, 0.06}},
                 0.22f, 0.8);
    AddNoise(t, rng, 0.0, 1.2, Biquad::HighPass(7000.0), 0.04f, 0.3, 0.3);
    Fade(t, 0.0, 0.2);
    Normalize(t, 0.75f);
    return t;
}

Track UICoin() {
    Track t(0.5);
    // The familiar two-step: B5 briefly, then E6 ringing; a soft square (odd harmonics).
    auto square = [&](double at, double dur, double f, float amp, double tau) {
        for (int h = 1; h <= 9; h += 2)
            AddModes(t, at, f, {{static_cast<double>(h), 1.0 / h, tau}}, amp, dur, 0.002);
    };
    square(0.0, 0.08, MidiToHz(83), 0.35f, 0.5);
    square(0.07, 0.43, MidiToHz(88), 0.35f, 0.14);
    Filter(t, Biquad::LowPass(7000.0));
    Fade(t, 0.0, 0.08);
    Normalize(t, 0.6f);
    return t;
}

Track TutorialStep() {
    Track t(0.8);
    // Marimba: fundamental, the 4th partial of a tuned bar (ratio ~3.9), a quick mallet knock.
    auto marimba = [&](double at, double midi) {
        double f = MidiToHz(midi);
        AddModes(t, at, f, {{1, 1.0, 0.25}, {3.93, 0.3, 0.05}, {9.2, 0.08, 0.012}}, 0.5f, 0.7, 0.002);
    };
    marimba(0.0, 76);
    marimba(0.1, 81);
    marimba(0.1, 88);
    Fade(t, 0.0, 0.1);
    Normalize(t, 0.7f);
    return t;
}

Track UIOffer() {
    Rng rng(2006);
    Track t(1.3);
    // Rising whoosh: noise through a band-pass sweeping up.
    {
        Biquad bp = Biquad::BandPass(500.0, 2.0);
        long n = ToSamples(0.7);
        for (long i = 0; i < n; ++i) {
            double time = static_cast<double>(i) / kRate;
            if (i % 32 == 0) bp.Retune(2, 500.0 * std::pow(8.0, time / 0.7), 2.0);
            float env = static_cast<float>(std::sin(kPi * time / 0.7));
            t.Add(i, 0.5f * env * bp.Process(rng.Bipolar()));
        }
    }
    const double arp[] = {77, 81, 84, 88, 89};
    for (int i = 0; i < 5; ++i)
        AddModes(t, 0.25 + i * 0.09, MidiToHz(arp[i]), {{1, 1, 0.5}, {2.0, 0.3, 0.2}, {4.1, 0.1, 0.05}}, 0.2f,
                 0.9, 0.003, 7.0);
    Fade(t, 0.0, 0.2);
    Normalize(t, 0.7f);
    return t;
}

Track UIScale() {
    Rng rng(2007);
    Track t(0.38);
    // Springy: the pitch overshoots and settles like a panel popping to full size.
    {
        double phase = 0.0;
        long n = ToSamples(0.3);
        for (long i = 0; i < n; ++i) {
            double time = static_cast<double>(i) / kRate;
            double settle = 1.0 - std::exp(-time / 0.05) * std::cos(kTwoPi * 12.0 * time);
            double f = 450.0 + 650.0 * settle;
            phase += kTwoPi * f / kRate;
            t.Add(i, 0.5f * Strike(time, 0.004, 0.09) * static_cast<float>(std::sin(phase)));
        }
    }
    Biquad hp = Biquad::HighPass(1500.0);
    AddNoise(t, rng, 0.0, 0.2, hp, 0.15f, 0.05, 0.05);
    Fade(t, 0.0, 0.05);
    Normalize(t, 0.6f);
    return t;
}

Track Bump(int variant) {
    Rng rng(3000u + static_cast<uint32_t>(variant) * 104729u);
    Track t(0.32);
    double f = rng.Range(160.0, 210.0);
    AddSweep(t, 0.0, 0.3, f * 1.5, f * 0.45, 0.12, 0.9f, 0.002, 0.08);
    // A hollow knock on top: two modes of a wooden box.
    double k = rng.Range(650.0, 900.0);
    AddModes(t, 0.0, k, {{1, 0.6, 0.03}, {1.58, 0.3, 0.02}}, 0.5f, 0.1);
    AddNoise(t, rng, 0.0, 0.05, Biquad::LowPass(1200.0), 0.4f, 0.0005, 0.012);
    Fade(t, 0.0, 0.04);
    SoftClip(t, 1.5f);
    Normalize(t, 0.7f);
    return t;
}

Track GlassShatter() {
    Rng rng(4001);
    Track t(1.4);
    // The crack: bright noise, very short.
    AddNoise(t, rng, 0.0, 0.12, Biquad::HighPass(2500.0), 0.9f, 0.0005, 0.025);
    AddNoise(t, rng, 0.0, 0.6, Biquad::HighPass(5000.0), 0.18f, 0.002, 0.18);
    // The shards: many short inharmonic pings, dense at first and thinning out as they land.
    for (int i = 0; i < 70; ++i) {
        double at = -std::log(1.0 - rng.Uniform() * 0.98) * 0.22;
        if (at > 1.15) continue;
        double f = rng.Range(2300.0, 7500.0);
        float amp = 0.22f * static_cast<float>(std::exp(-at / 0.6)) * rng.Range(0.4f, 1.0f);
        double tau = rng.Range(0.02f, 0.09f);
        AddModes(t, at, f, {{1, 1, tau}, {1.47, 0.5, tau * 0.7}, {2.09, 0.3, tau * 0.5}}, amp, 0.25);
    }
    Fade(t, 0.0, 0.15);
    Normalize(t, 0.75f);
    return t;
}

Track WoodShatter() {
    Rng rng(4002);
    Track t(1.1);
    AddSweep(t, 0.0, 0.2, 140.0, 70.0, 0.06, 0.8f, 0.001, 0.06);  // the thump of the break
    AddNoise(t, rng, 0.0, 0.1, Biquad::BandPass(1300.0, 0.9), 1.0f, 0.0005, 0.02);
    // Splinters: a burst of short mid-band cracks in the first 150 ms.
    for (int i = 0; i < 9; ++i) {
        double at = rng.Range(0.005f, 0.15f);
        AddNoise(t, rng, at, 0.05, Biquad::BandPass(rng.Range(700.0f, 2400.0f), 1.5), rng.Range(0.25f, 0.55f),
                 0.0005, 0.008);
    }
    // Pieces knocking on the floor: wooden modes, each piece its own size.
    for (int i = 0; i < 10; ++i) {
        double at = 0.12 + rng.Uniform() * rng.Uniform() * 0.75;
        double f = rng.Range(220.0f, 720.0f);
        float amp = 0.4f * static_cast<float>(std::exp(-(at - 0.12) / 0.5)) * rng.Range(0.5f, 1.0f);
        AddModes(t, at, f, {{1, 1, 0.035}, {2.31, 0.45, 0.02}, {3.9, 0.2, 0.01}}, amp, 0.15);
        AddNoise(t, rng, at, 0.02, Biquad::LowPass(2500.0), amp * 0.4f, 0.0003, 0.004);
    }
    Fade(t, 0.0, 0.12);
    Normalize(t, 0.8f);
    return t;
}

Track MetalShatter() {
    Rng rng(4003);
    Track t(1.7);
    AddNoise(t, rng, 0.0, 0.1, Biquad::HighPass(1800.0), 0.7f, 0.0005, 0.02);
    // The clang: partials of a struck plate, slightly detuned pairs beat against each other.
    AddModes(t, 0.0, 410.0,
             {{1, 1, 0.9}, {1.003, 0.7, 0.8}, {2.32, 0.6, 0.6}, {3.86, 0.45, 0.4}, {5.12, 0.3, 0.3}, {6.71, 0.2, 0.2}},
             0.28f, 1.6, 0.0008, 3.0);
    // Bits bouncing and rattling.
    for (int i = 0; i < 22; ++i) {
        double at = 0.08 + rng.Uniform() * rng.Uniform() * 1.1;
        double f = rng.Range(1500.0f, 5200.0f);
        float amp = 0.12f * static_cast<float>(std::exp(-at / 0.7)) * rng.Range(0.4f, 1.0f);
        AddModes(t, at, f, {{1, 1, 0.07}, {2.7, 0.4, 0.04}}, amp, 0.2);
    }
    Fade(t, 0.0, 0.3);
    SoftClip(t, 1.3f);
    Normalize(t, 0.75f);
    return t;
}

Track GenericShatter() {
    Rng rng(4004);
    Track t(0.95);
    AddSweep(t, 0.0, 0.18, 120.0, 60.0, 0.05, 0.7f, 0.001, 0.05);
    AddNoise(t, rng, 0.0, 0.25, Biquad::BandPass(900.0, 0.6), 1.0f, 0.001, 0.05);
    // Debris: grains of filtered noise scattering and thinning out.
    for (int i = 0; i < 40; ++i) {
        double at = -std::log(1.0 - rng.Uniform() * 0.97) * 0.18;
        if (at > 0.8) continue;
        float amp = 0.35f * static_cast<float>(std::exp(-at / 0.35)) * rng.Range(0.3f, 1.0f);
        AddNoise(t, rng, at, 0.03, Biquad::BandPass(rng.Range(1200.0f, 4500.0f), 2.0), amp, 0.0003, 0.006);
    }
    Fade(t, 0.0, 0.12);
    Normalize(t, 0.75f);
    return t;
}

Track Hit(int variant) {
    Rng rng(5000u + static_cast<uint32_t>(variant) * 15485863u);
    Track t(0.38);
    double f = rng.Range(110.0f, 140.0f);
    AddSweep(t, 0.0, 0.35, f * 2.2, f * 0.4, 0.09, 1.0f, 0.001, 0.1);
    AddNoise(t, rng, 0.0, 0.06, Biquad::BandPass(rng.Range(1300.0f, 2000.0f), 0.8), 0.8f, 0.0003, 0.012);
    AddNoise(t, rng, 0.0, 0.15, Biquad::LowPass(500.0), 0.6f, 0.001, 0.04);
    Fade(t, 0.0, 0.05);
    SoftClip(t, 2.0f);
    Normalize(t, 0.85f);
    return t;
}

Track Impact(int variant) {
    Rng rng(6000u + static_cast<uint32_t>(variant) * 32452843u);
    Track t(0.26);
    double f = rng.Range(80.0f, 105.0f);
    AddSweep(t, 0.0, 0.22, f * 1.6, f * 0.7, 0.05, 0.8f, 0.002, 0.06);
    AddNoise(t, rng, 0.0, 0.12, Biquad::LowPass(rng.Range(350.0f, 500.0f)), 0.8f, 0.001, 0.03);
    Fade(t, 0.0, 0.04);
    Normalize(t, 0.6f);
    return t;
}

Track PropAlarm() {
    Track t(0.62);
    // "Ding-dong" on a vibraphone-like voice: clear enough to notice, soft enough to repeat.
    auto vibe = [&](double at, double midi) {
        AddModes(t, at, MidiToHz(midi), {{1, 1, 0.3}, {4.0, 0.25, 0.06}, {10.0, 0.05, 0.01}}, 0.5f, 0.4, 0.002, 5.5);
    };
    vibe(0.0, 81);
    vibe(0.2, 76);
    Fade(t, 0.0, 0.1);
    Normalize(t, 0.7f);
    return t;
}

}  // namespace sfx
