#pragma once
// Clips made in code for the audio tests.
#include <cmath>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace audiotest {

/// A sine tone of `seconds` at 440 Hz, mono 22.05 kHz, at half scale.
inline eng::AssetPtr<eng::AudioClip> Tone(float seconds, int rate = 22050) {
    std::vector<int16_t> s(static_cast<size_t>(seconds * static_cast<float>(rate)));
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<int16_t>(16000.0 * std::sin(2.0 * 3.14159265358979 * 440.0 * static_cast<double>(i) / rate));
    return eng::AudioClip::FromSamples(std::move(s), 1, rate, "Tone");
}

}  // namespace audiotest
