/*
 * Turns WAVE and Ogg Vorbis bytes into clips of interleaved 16-bit samples. LoadFile reads the
 * whole file and picks a decoder from the leading bytes; both decoders finish in FromSamples,
 * which trims and stores the result. A failure comes back as a null clip, with a message if the
 * caller passed an error string, and success leaves that string untouched.
 */
#include "engine/audio/AudioClip.h"

#include <fmt/format.h>

#include <bit>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace eng {

namespace {

void SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// Assembles the bytes by hand, so the result is little-endian on every host. The top byte is
// widened before its shift because a value of 128 or more would not fit a signed int.
uint32_t ReadU32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// Full scale and beyond is settled first, since converting an out-of-range float to an integer is
// undefined. In between, the fraction is cut off: 0.5 gives 16383.
int16_t ClampToS16(float v) {
    if (v >= 1.0f) return 32767;
    if (v <= -1.0f) return -32768;
    return static_cast<int16_t>(v * 32767.0f);
}

bool HasMagic(const std::vector<uint8_t>& bytes, const char* magic) {
    size_t n = std::strlen(magic);
    return bytes.size() >= n && std::memcmp(bytes.data(), magic, n) == 0;
}

// The decoder allocates the output with malloc, so every path out of here frees it, after the
// samples are copied on success. The returned count is per channel: 1000 stereo frames are 2000
// samples.
AssetPtr<AudioClip> DecodeVorbis(const std::vector<uint8_t>& bytes, const std::string& origin, std::string* error) {
    int channels = 0, rate = 0;
    short* out = nullptr;
    int frames = stb_vorbis_decode_memory(bytes.data(), static_cast<int>(bytes.size()), &channels, &rate, &out);
    if (frames < 0 || !out || channels < 1 || rate <= 0) {
        std::free(out);
        SetError(error, fmt::format("{}: not a readable Ogg Vorbis stream", origin));
        return nullptr;
    }
    if (channels > 2) {
        std::free(out);
        SetError(error, fmt::format("{}: {} channels (only mono and stereo are supported)", origin, channels));
        return nullptr;
    }
    std::vector<int16_t> samples(out, out + static_cast<size_t>(frames) * static_cast<size_t>(channels));
    std::free(out);
    return AudioClip::FromSamples(std::move(samples), channels, rate);
}

}  // namespace

AssetPtr<AudioClip> AudioClip::FromSamples(std::vector<int16_t> samples, int channels, int frequency, std::string name) {
    auto clip = std::make_shared<AudioClip>();
    // At least one channel, so the remainder below never divides by zero. Five samples in stereo
    // are cut to four.
    clip->channels_ = channels < 1 ? 1 : channels;
    clip->frequency_ = frequency;
    // A trailing partial frame has no meaning; dropping it keeps frames() exact.
    samples.resize(samples.size() - samples.size() % static_cast<size_t>(clip->channels_));
    clip->samples_ = std::move(samples);
    clip->name_ = std::move(name);
    return clip;
}

AssetPtr<AudioClip> AudioClip::LoadFile(const std::filesystem::path& file, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        SetError(error, fmt::format("{}: cannot open audio file", file.string()));
        return nullptr;
    }
    // One block read: pulling the bytes through a stream iterator costs more than decoding them.
    std::error_code sizeError;
    const auto size = std::filesystem::file_size(file, sizeError);
    std::vector<uint8_t> bytes;
    if (!sizeError) {
        bytes.resize(static_cast<size_t>(size));
        in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Trims to what was really read, in case the file shrank after its size was taken.
        bytes.resize(static_cast<size_t>(in.gcount()));
    } else {
        // Without a known size, reads until the stream ends.
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // A short read sets only the eof and fail bits, so it isn't treated as an error here.
    if (in.bad()) {
        SetError(error, fmt::format("{}: read error", file.string()));
        return nullptr;
    }
    AssetPtr<AudioClip> clip;
    if (HasMagic(bytes, "RIFF"))
        clip = DecodeWav(bytes, file.string(), error);
    else if (HasMagic(bytes, "OggS"))
        clip = DecodeVorbis(bytes, file.string(), error);
    else
        SetError(error, fmt::format("{}: neither a WAVE nor an Ogg Vorbis file", file.string()));
    // The decoders leave the name empty; "sfx/jump.wav" becomes "jump".
    if (clip) clip->name_ = file.stem().string();
    return clip;
}

// Returns at the first data chunk, so anything after it is ignored.
AssetPtr<AudioClip> AudioClip::DecodeWav(const std::vector<uint8_t>& bytes, const std::string& origin, std::string* error) {
    if (bytes.size() < 12 || !HasMagic(bytes, "RIFF") || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
        SetError(error, fmt::format("{}: not a RIFF/WAVE file", origin));
        return nullptr;
    }
    // Walk the chunks: "fmt " must come before "data"; anything else (LIST, fact, cue) is skipped.
    uint16_t format = 0, channels = 0, bits = 0;
    uint32_t rate = 0;
    bool haveFormat = false;
    size_t pos = 12;
    // Each pass needs a whole 8-byte chunk header. That also keeps the body offset within the
    // buffer, so the subtraction for the available bytes can't wrap.
    while (pos + 8 <= bytes.size()) {
        const uint8_t* chunk = bytes.data() + pos;
        uint32_t size = ReadU32(chunk + 4);
        size_t body = pos + 8;
        size_t available = bytes.size() - body;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16 || available < 16) {
                SetError(error, fmt::format("{}: truncated format chunk", origin));
                return nullptr;
            }
            const uint8_t* f = bytes.data() + body;
            format = ReadU16(f);
            channels = ReadU16(f + 2);
            rate = ReadU32(f + 4);
            bits = ReadU16(f + 14);
            // The extensible form keeps the real format code in the first two bytes of its
            // sub-format field, at offset 24.
            if (format == 0xFFFE && size >= 40 && available >= 40) format = ReadU16(f + 24);  // WAVE_FORMAT_EXTENSIBLE
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat) {
                SetError(error, fmt::format("{}: data chunk before the format chunk", origin));
                return nullptr;
            }
            // Format 1 is integer PCM and 3 is IEEE float. The accepted depths are whole bytes, so
            // the sample width below is 1 to 4 and never zero.
            bool pcm = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
            bool ieee = format == 3 && bits == 32;
            if (!pcm && !ieee) {
                SetError(error, fmt::format("{}: unsupported sample format {} with {} bits", origin, format, bits));
                return nullptr;
            }
            if (channels < 1 || channels > 2 || rate == 0 || rate > 384000) {
                SetError(error, fmt::format("{}: unsupported layout ({} channels at {} Hz)", origin, channels, rate));
                return nullptr;
            }
            // A data size larger than the file is common in streams cut short; take what is there.
            size_t length = std::min<size_t>(size, available);
            size_t width = bits / 8u;
            // Leftover bytes are dropped: 10 bytes of 24-bit data give 3 samples.
            size_t count = length / width;
            std::vector<int16_t> samples(count);
            const uint8_t* d = bytes.data() + body;
            if (bits == 16 && std::endian::native == std::endian::little) {
                // The file's little-endian 16-bit samples are already the in-memory form.
                std::memcpy(samples.data(), d, count * sizeof(int16_t));
                return FromSamples(std::move(samples), channels, static_cast<int>(rate));
            }
            for (size_t i = 0; i < count; ++i, d += width) {
                switch (bits) {
                    // 8-bit WAVE samples are unsigned around 128, so 0 becomes -32768, 128 becomes
                    // 0 and 255 becomes 32512.
                    case 8: samples[i] = static_cast<int16_t>((static_cast<int>(d[0]) - 128) << 8); break;
                    case 16: samples[i] = static_cast<int16_t>(ReadU16(d)); break;
                    // Keeps the upper two bytes and drops the lowest; 32-bit PCM below likewise
                    // drops its lower two.
                    case 24: samples[i] = static_cast<int16_t>(ReadU16(d + 1)); break;
                    default:
                        if (ieee) {
                            float v;
                            uint32_t u = ReadU32(d);
                            // Copying the bits reinterprets them as a float without breaking the
                            // aliasing rules.
                            std::memcpy(&v, &u, 4);
                            samples[i] = ClampToS16(v);
                        } else {
                            samples[i] = static_cast<int16_t>(ReadU16(d + 2));
                        }
                }
            }
            return FromSamples(std::move(samples), channels, static_cast<int>(rate));
        }
        // A 5-byte body is followed by one pad byte, so the next header starts 6 bytes after the
        // body does.
        pos = body + size + (size & 1u);  // chunks are padded to even sizes
    }
    SetError(error, fmt::format("{}: no data chunk", origin));
    return nullptr;
}

}  // namespace eng
