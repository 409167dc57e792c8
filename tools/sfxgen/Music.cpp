/*
 * Synthesises a 32-second stereo loop of melody, bass, chords and drums from the note and chord
 * tables below. Every part is rendered onto its own mono track, three seconds longer than the
 * loop, so that notes near the end can ring out. Those tails are then folded back onto the start,
 * an echo of the lead is made from the folded track, and the parts are panned into two channels.
 * Saturation and a shared peak scaling finish the mix.
 */
#include "tools/sfxgen/Music.h"

#include <vector>

namespace sfx {

namespace {

constexpr double kBeat = 60.0 / kMusicBpm;
constexpr double kTail = 3.0;  // rendered past the end, then folded onto the start

// Bars and beats count from 0, and a note starts within its bar, at a beat below 4. Lengths stay
// in beats until the caller multiplies them by kBeat.
struct Note {
    int bar;
    double beat, length;  // beats
    int midi;
};

// I-V-vi-IV verse, then a lift through IV-V-iii-vi that turns back on V into the top.
struct Chord {
    int root;                 // bass MIDI note
    std::array<int, 3> tones;  // voicing around middle C
};
const Chord kC{36, {60, 64, 67}}, kG{43, {59, 62, 67}}, kAm{45, {57, 60, 64}}, kF{41, {57, 60, 65}},
    kEm{40, {59, 64, 67}};
// One chord per bar. Raising kMusicBars without adding entries would still compile, with the extra
// bars zero-filled and so played at MIDI note 0.
const std::array<Chord, kMusicBars> kChords = {kC, kG, kAm, kF, kC, kG, kF, kG, kF, kG, kEm, kAm, kF, kG, kC, kG};

const std::vector<Note>& Melody() {
    static const std::vector<Note> m = {
        {0, 0, 1, 76}, {0, 1, .5, 79}, {0, 1.5, .5, 76}, {0, 2, 1, 72}, {0, 3, .5, 74}, {0, 3.5, .5, 76},
        {1, 0, 1.5, 74}, {1, 1.5, .5, 71}, {1, 2, 1, 67}, {1, 3, .5, 71}, {1, 3.5, .5, 74},
        {2, 0, 1, 72}, {2, 1, .5, 76}, {2, 1.5, 1.5, 81}, {2, 3, .5, 79}, {2, 3.5, .5, 76},
        {3, 0, 1, 77}, {3, 1, .5, 76}, {3, 1.5, .5, 74}, {3, 2, 2, 72},
        {4, 0, .5, 76}, {4, .5, .5, 76}, {4, 1, 1, 79}, {4, 2, 1, 84}, {4, 3, .5, 83}, {4, 3.5, .5, 81},
        {5, 0, 1.5, 79}, {5, 1.5, .5, 74}, {5, 2, 1, 71}, {5, 3, 1, 74},
        {6, 0, 1, 81}, {6, 1, .5, 79}, {6, 1.5, .5, 77}, {6, 2, 1, 76}, {6, 3, 1, 74},
        {7, 0, 1, 74}, {7, 1, .5, 76}, {7, 1.5, .5, 77}, {7, 2, 2, 79},
        {8, 0, 1.5, 81}, {8, 1.5, .5, 79}, {8, 2, 1, 77}, {8, 3, 1, 81},
        {9, 0, 1.5, 79}, {9, 1.5, .5, 77}, {9, 2, 1, 74}, {9, 3, 1, 71},
        {10, 0, 1, 76}, {10, 1, 1, 79}, {10, 2, 1.5, 83}, {10, 3.5, .5, 81},
        {11, 0, 1, 81}, {11, 1, 1, 76}, {11, 2, 1, 72}, {11, 3, 1, 76},
        {12, 0, .5, 77}, {12, .5, .5, 81}, {12, 1, 1, 84}, {12, 2, .5, 81}, {12, 2.5, .5, 77}, {12, 3, 1, 81},
        {13, 0, .5, 83}, {13, .5, .5, 79}, {13, 1, 1, 74}, {13, 2, .5, 79}, {13, 2.5, .5, 83}, {13, 3, 1, 86},
        {14, 0, 1.5, 84}, {14, 1.5, .5, 79}, {14, 2, 1, 76}, {14, 3, 1, 72},
        {15, 0, 1, 74}, {15, 1, .5, 71}, {15, 1.5, .5, 74}, {15, 2, 1, 79},
    };
    return m;
}

// At 120 BPM a beat lasts 0.5 s, so At(2, 1.5) is 9.5 beats, or 4.75 s.
double At(int bar, double beat) { return (bar * 4 + beat) * kBeat; }

Track NewTrack() { return Track(kMusicSeconds + kTail); }

// Lead: a soft two-operator voice (modulator an octave up, light index) with vibrato that
// comes in on held notes, shaped by an ADSR so phrases breathe.
void LeadNote(Track& t, double at, double len, int midi, float amp) {
    // Phases are accumulated sample by sample because vibrato changes the frequency; computing
    // sin(f * time) with a varying f would distort the pitch.
    double f = MidiToHz(midi), pc = 0.0, pm = 0.0;
    // The extra 0.25 s leaves room for the release, which ends 0.12 s after 92% of the length. A
    // half-beat note (0.25 s) is held for 0.23 s and silent by 0.35 s, slightly overlapping the
    // next.
    long start = ToSamples(at), n = ToSamples(len + 0.25);
    for (long i = 0; i < n; ++i) {
        double time = static_cast<double>(i) / kRate;
        double vib = 1.0 + 0.005 * std::sin(kTwoPi * 5.2 * time) * std::clamp((time - 0.2) / 0.3, 0.0, 1.0);
        pc += kTwoPi * f * vib / kRate;
        pm += kTwoPi * 2.0 * f * vib / kRate;
        double index = 0.3 + 0.9 * std::exp(-time / 0.08);
        float env = Adsr(time, len * 0.92, 0.012, 0.15, 0.7, 0.12);
        t.Add(start + i, amp * env * static_cast<float>(std::sin(pc + index * std::sin(pm))));
    }
}

// Bass: sine with a touch of its octave, plucked, gated at the note's length.
void BassNote(Track& t, double at, double len, int midi, float amp) {
    double f = MidiToHz(midi);
    long start = ToSamples(at), n = ToSamples(len + 0.05);
    for (long i = 0; i < n; ++i) {
        double time = static_cast<double>(i) / kRate;
        // A 50 ms linear ramp after the note's length, matching the extra time rendered, avoids a
        // click where the decay is cut short.
        double gate = time < len ? 1.0 : std::max(0.0, 1.0 - (time - len) / 0.05);
        double env = Strike(time, 0.006, 0.35) * gate;
        double v = std::sin(kTwoPi * f * time) + 0.35 * std::sin(kTwoPi * 2 * f * time) +
                   0.1 * std::sin(kTwoPi * 3 * f * time);
        // The envelope sits inside the tanh, so the attack is saturated most and the tone gets
        // purer as it decays; the output stays within amp.
        t.Add(start + i, amp * static_cast<float>(std::tanh(1.4 * v * env)));
    }
}

void Kick(Track& t, double at) {
    // The pitch drops from 160 to 48 Hz in 70 ms for the thump, and the 10 ms burst at 3 kHz adds
    // the click of the beater.
    AddSweep(t, at, 0.35, 160.0, 48.0, 0.07, 0.9f, 0.001, 0.14);
    AddModes(t, at, 3000.0, {{1, 1, 0.003}}, 0.15f, 0.01);
}

void Snare(Track& t, Rng& rng, double at, float amp) {
    AddNoise(t, rng, at, 0.25, Biquad::BandPass(1900.0, 0.7), amp, 0.001, 0.08);
    AddNoise(t, rng, at, 0.12, Biquad::HighPass(5000.0), amp * 0.35f, 0.0005, 0.04);
    AddSweep(t, at, 0.12, 240.0, 180.0, 0.03, amp * 0.5f, 0.001, 0.04);
}

void Hat(Track& t, Rng& rng, double at, float amp, double tau) {
    // Five time constants let the noise fall to under 1% before it is cut off.
    AddNoise(t, rng, at, tau * 5, Biquad::HighPass(7500.0), amp, 0.0005, tau);
}

// Adds whatever rings past the loop's end onto its beginning, then trims the track to the exact
// loop length. The tail must be no longer than the loop, or i - n would run past the part that is
// kept.
void Fold(Track& t) {
    size_t n = ToSamples(kMusicSeconds);
    for (size_t i = n; i < t.size(); ++i) t.s[i - n] += t.s[i];
    t.s.resize(n);
}

// Feedback echo on a loop: taps are read around the loop, so the echo of the last bar
// lands on the first and the seam stays invisible.
Track CircularEcho(const Track& dry, double delay, float feedback, int taps) {
    Track wet(dry.seconds());
    long n = static_cast<long>(dry.size()), d = ToSamples(delay);
    float g = 1.0f;
    for (int k = 1; k <= taps; ++k) {
        g *= feedback;
        // The second modulo brings negative positions back into range: with a 16537-sample delay,
        // sample 0 of the first tap reads n - 16537. Gains fall as 0.35, 0.1225, 0.043 and so on.
        // The dry signal is not included, and dry must not be empty.
        for (long i = 0; i < n; ++i) wet.s[static_cast<size_t>(i)] += g * dry.s[static_cast<size_t>(((i - k * d) % n + n) % n)];
    }
    return wet;
}

// Adds mono into both channels, which must be at least as long, as the indices are unchecked.
void Pan(std::array<Track, 2>& out, const Track& mono, float pan, float gain) {
    double a = (pan + 1.0) * kPi / 4.0;
    // The root-two factor gives a centred part full gain on both sides. Off centre, the cap keeps
    // the nearer side from rising above 1, so panning mostly lowers the far side: 0.15 gives about
    // 0.88 left and 1 right.
    float l = static_cast<float>(std::cos(a) * std::sqrt(2.0)) * gain, r = static_cast<float>(std::sin(a) * std::sqrt(2.0)) * gain;
    for (size_t i = 0; i < mono.size(); ++i) {
        out[0].s[i] += mono.s[i] * std::min(1.0f, l);
        out[1].s[i] += mono.s[i] * std::min(1.0f, r);
    }
}

}  // namespace

std::array<Track, 2> MusicLoop() {
    // Snares and hats draw from this one generator in turn, so adding, removing or reordering a
    // hit changes the noise of all later ones.
    Rng rng(7001);
    Track lead = NewTrack(), bells = NewTrack(), bass = NewTrack(), keys = NewTrack(), kick = NewTrack(),
          snare = NewTrack(), hats = NewTrack();

    for (const Note& n : Melody()) {
        LeadNote(lead, At(n.bar, n.beat), n.length * kBeat, n.midi, 0.3f);
        // A glockenspiel doubles the tune an octave up in the last four bars, for the lift.
        if (n.bar >= 12)
            AddModes(bells, At(n.bar, n.beat), MidiToHz(n.midi + 12), {{1, 1, 0.4}, {2.76, 0.2, 0.1}}, 0.12f, 0.8);
    }

    const double bassBeats[] = {0, 1, 1.5, 2, 3, 3.5};
    const double bassLens[] = {0.75, 0.45, 0.45, 0.75, 0.45, 0.45};
    // Semitones above the chord's root: 7 is the fifth and 12 the octave, so a C bar plays 36, 36,
    // 43, 36, 48, 43.
    const int bassSteps[] = {0, 0, 7, 0, 12, 7};
    for (int bar = 0; bar < kMusicBars; ++bar) {
        const Chord& c = kChords[static_cast<size_t>(bar)];
        for (int i = 0; i < 6; ++i) BassNote(bass, At(bar, bassBeats[i]), bassLens[i] * kBeat, c.root + bassSteps[i], 0.5f);
        // Off-beat electric-piano stabs: the bounce of the groove.
        for (double b : {0.5, 1.5, 2.5, 3.5})
            for (int tone : c.tones)
                AddFm(keys, At(bar, b), 0.45, MidiToHz(tone), 1.0, 1.6, 0.04, 0.14f, 0.004, 0.12);

        // Bars 7 and 15 end in a fill: four sixteenth-note snares growing from 0.25 to 0.46
        // replace the single hit on the last beat.
        bool fill = bar % 8 == 7;
        Kick(kick, At(bar, 0));
        Kick(kick, At(bar, 2));
        if (bar % 2 == 1) Kick(kick, At(bar, 2.5));
        Snare(snare, rng, At(bar, 1), 0.45f);
        if (fill) {
            for (int i = 0; i < 4; ++i) Snare(snare, rng, At(bar, 3 + 0.25 * i), 0.25f + 0.07f * i);
        } else {
            Snare(snare, rng, At(bar, 3), 0.45f);
        }
        for (int i = 0; i < 8; ++i) {
            // The last off-beat hat rings longer in bars 3 and 11; the other bars that match bar %
            // 4 == 3 have the fill instead.
            bool open = i == 7 && bar % 4 == 3 && !fill;
            Hat(hats, rng, At(bar, 0.5 * i), i % 2 ? 0.16f : 0.09f, open ? 0.12 : 0.025);
        }
        // A long noise wash acts as a crash cymbal at the start of each eight-bar half.
        if (bar % 8 == 0) AddNoise(hats, rng, At(bar, 0), 2.5, Biquad::HighPass(5000.0), 0.22f, 0.002, 0.7);
    }

    // Folding has to come before the echo and the panning: the echo wraps at the track's length,
    // and Pan would write past the 32-second outputs if the tails were still there.
    for (Track* t : {&lead, &bells, &bass, &keys, &kick, &snare, &hats}) Fold(*t);
    Track echo = CircularEcho(lead, 0.75 * kBeat, 0.35f, 4);

    std::array<Track, 2> out = {Track(kMusicSeconds), Track(kMusicSeconds)};
    Pan(out, lead, 0.15f, 1.0f);
    Pan(out, echo, -0.5f, 0.8f);
    Pan(out, bells, 0.4f, 1.0f);
    Pan(out, keys, -0.3f, 1.0f);
    Pan(out, bass, 0.0f, 1.0f);
    Pan(out, kick, 0.0f, 1.0f);
    Pan(out, snare, 0.05f, 1.0f);
    Pan(out, hats, 0.3f, 1.0f);
    for (Track& ch : out) SoftClip(ch, 1.1f);
    // One peak is taken over both channels, after saturation, so the common factor brings the
    // loudest sample to 0.8 without shifting the stereo balance.
    float peak = 0.0f;
    for (Track& ch : out)
        for (float v : ch.s) peak = std::max(peak, std::fabs(v));
    for (Track& ch : out)
        for (float& v : ch.s) v *= 0.8f / peak;
    return out;
}

}  // namespace sfx
