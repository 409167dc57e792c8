#pragma once
// Every clip the game ships, with the length range it must have, and how to make it. The
// generator writes them as "<name>.wav" into the game's generated "Audio/" resource folder,
// so a clip is loaded as the resource "Audio/<name>".
#include <functional>
#include <string>
#include <vector>

#include "tools/sfxgen/Synth.h"

namespace sfx {

struct ClipDef {
    std::string name;                         ///< file stem, also the resource name
    double minSeconds, maxSeconds;            ///< accepted length
    bool loops;                               ///< made to loop without a seam
    std::function<std::vector<Track>()> make; ///< one track (mono) or two (stereo)
};

const std::vector<ClipDef>& Catalogue();

/// Writes interleaved 16-bit PCM WAV; false with `error` on failure.
bool WriteWav(const std::string& path, const std::vector<Track>& channels, std::string* error);

}  // namespace sfx
