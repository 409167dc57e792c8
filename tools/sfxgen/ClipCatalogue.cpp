/*
 * Lists the game's clips as recipes and encodes finished tracks as WAV files. The catalogue holds
 * names, accepted lengths and functions, and nothing is synthesised until a caller invokes an
 * entry's make. Its result, one track or two, has the form WriteWav takes as channels. WriteWav
 * builds the complete file in memory before it touches the disk.
 */
#include "tools/sfxgen/ClipCatalogue.h"

#include <cstdio>
#include <fstream>

#include "tools/sfxgen/Effects.h"
#include "tools/sfxgen/Music.h"

namespace sfx {

namespace {
// Wraps a single-track generator so that mono and stereo clips share one signature.
std::function<std::vector<Track>()> Mono(std::function<Track()> f) {
    return [f] { return std::vector<Track>{f()}; };
}
}  // namespace

const std::vector<ClipDef>& Catalogue() {
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid.
    static const std::vector<ClipDef> clips = [] {
        std::vector<ClipDef> c;
        // The index is captured by value because the generator runs long after the loop variable
        // is gone. The names run from Footstep1 to Footstep4.
        for (int i = 1; i <= 4; ++i) c.push_back({"Footstep" + std::to_string(i), 0.1, 0.3, false, Mono([i] { return Footstep(i); })});
        c.push_back({"PickUp", 0.2, 0.5, false, Mono(PickUp)});
        c.push_back({"Drop", 0.25, 0.6, false, Mono(Drop)});
        c.push_back({"LevelWin", 1.5, 3.0, false, Mono(LevelWin)});
        c.push_back({"LevelLose", 1.5, 3.0, false, Mono(LevelLose)});
        c.push_back({"UITap", 0.03, 0.15, false, Mono(UITap)});
        c.push_back({"UIWin", 0.8, 2.0, false, Mono(UIWin)});
        c.push_back({"UICoin", 0.3, 0.8, false, Mono(UICoin)});
        c.push_back({"TutorialStep", 0.4, 1.0, false, Mono(TutorialStep)});
        c.push_back({"UIOffer", 0.8, 2.0, false, Mono(UIOffer)});
        c.push_back({"UIScale", 0.2, 0.6, false, Mono(UIScale)});
        for (int i = 1; i <= 2; ++i) c.push_back({"Bump" + std::to_string(i), 0.15, 0.5, false, Mono([i] { return Bump(i); })});
        c.push_back({"GlassShatter", 0.8, 2.0, false, Mono(GlassShatter)});
        c.push_back({"WoodShatter", 0.6, 1.5, false, Mono(WoodShatter)});
        c.push_back({"MetalShatter", 1.0, 2.5, false, Mono(MetalShatter)});
        c.push_back({"GenericShatter", 0.5, 1.5, false, Mono(GenericShatter)});
        for (int i = 1; i <= 3; ++i) c.push_back({"Hit" + std::to_string(i), 0.2, 0.6, false, Mono([i] { return Hit(i); })});
        for (int i = 1; i <= 3; ++i) c.push_back({"Impact" + std::to_string(i), 0.15, 0.5, false, Mono([i] { return Impact(i); })});
        c.push_back({"PropAlarm", 0.3, 1.0, false, Mono(PropAlarm)});
        // The only entry that loops and the only stereo one; it calls MusicLoop once and takes
        // both channels from that result.
        c.push_back({"Music", 20.0, 40.0, true, [] {
                         auto m = MusicLoop();
                         return std::vector<Track>{m[0], m[1]};
                     }});
        return c;
    }();
    return clips;
}

bool WriteWav(const std::string& path, const std::vector<Track>& channels, std::string* error) {
    if (channels.empty() || channels.size() > 2) {
        if (error) *error = "one or two channels expected";
        return false;
    }
    size_t frames = channels[0].size();
    // The shortest channel sets the length, so the interleaving loop below does not read past the
    // end of either one.
    for (const Track& t : channels) frames = std::min(frames, t.size());
    uint16_t nch = static_cast<uint16_t>(channels.size());
    uint32_t dataBytes = static_cast<uint32_t>(frames * nch * 2);
    std::vector<uint8_t> b;
    // WAV numbers are little-endian; writing them byte by byte keeps the output independent of the
    // host's byte order.
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i))); };
    auto u16 = [&](uint16_t v) { b.push_back(static_cast<uint8_t>(v)); b.push_back(static_cast<uint8_t>(v >> 8)); };
    auto tag = [&](const char* s) { b.insert(b.end(), s, s + 4); };
    tag("RIFF");
    // The RIFF size counts everything after this field: 4 for WAVE, 24 for the format chunk, 8 for
    // the data header, then the samples.
    u32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    // Format 1 is plain PCM. The fields after it must agree with each other: bytes per second are
    // the rate times the frame size, which is 2 for mono and 4 for stereo.
    u16(1);
    u16(nch);
    u32(kRate);
    u32(kRate * nch * 2u);
    u16(static_cast<uint16_t>(nch * 2));
    u16(16);
    tag("data");
    u32(dataBytes);
    b.reserve(b.size() + dataBytes);
    for (size_t i = 0; i < frames; ++i)
        for (const Track& t : channels) {
            // Without the clamp a sample above full scale would wrap to the opposite sign in the
            // 16-bit cast. An input of 1.5 becomes 32767, and -1 becomes -32767.
            float v = std::clamp(t.s[i], -1.0f, 1.0f);
            u16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767.0f))));
        }
    // Written beside the target and renamed, so an interrupted build never leaves half a file.
    std::string tmp = path + ".tmp";
    {
        // The enclosing block closes the stream, flushing the data, before the rename below.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
        if (!out) {
            if (error) *error = "cannot write " + tmp;
            return false;
        }
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        if (error) *error = "cannot rename " + tmp + " to " + path;
        return false;
    }
    return true;
}

}  // namespace sfx
