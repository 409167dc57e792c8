#pragma once
// The game's music: a cheerful 16-bar loop with melody, bass, chords and drums.
#include <array>

#include "tools/sfxgen/Synth.h"

namespace sfx {

constexpr double kMusicBpm = 120.0;
constexpr int kMusicBars = 16;
/// Exact loop length in seconds (16 bars of 4/4).
constexpr double kMusicSeconds = kMusicBars * 4 * 60.0 / kMusicBpm;

/// Left and right channels, kMusicSeconds long, seamless when played in a loop.
std::array<Track, 2> MusicLoop();

}  // namespace sfx
