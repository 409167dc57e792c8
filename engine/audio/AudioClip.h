#pragma once
/// A sound loaded into memory: interleaved 16-bit samples at the file's rate and channel count.
/// Clips are shared assets (AssetPtr<AudioClip>); sources hold them while they play.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/data/Asset.h"

namespace eng {

class AudioClip : public Asset {
public:
    /// A clip made from interleaved samples (`channels` 1 or 2, `frequency` in Hz).
    static AssetPtr<AudioClip> FromSamples(std::vector<int16_t> samples, int channels, int frequency,
                                           std::string name = {});
    /// Decodes a RIFF/WAVE file (PCM 8, 16, 24 or 32 bit, or 32-bit float) or an Ogg Vorbis
    /// file, chosen by content. Returns nullptr and sets `error` when the file is missing or
    /// cannot be decoded.
    static AssetPtr<AudioClip> LoadFile(const std::filesystem::path& file, std::string* error = nullptr);
    /// Decodes a WAVE file held in memory (`origin` names it in errors).
    static AssetPtr<AudioClip> DecodeWav(const std::vector<uint8_t>& bytes, const std::string& origin,
                                         std::string* error = nullptr);

    /// Seconds of sound (frames / frequency).
    float length() const { return frequency_ > 0 ? static_cast<float>(frames()) / static_cast<float>(frequency_) : 0.0f; }
    /// Sample frames (one sample per channel each).
    int frames() const { return channels_ > 0 ? static_cast<int>(samples_.size()) / channels_ : 0; }
    int channels() const { return channels_; }
    int frequency() const { return frequency_; }  ///< Hz
    /// Interleaved samples, `frames() * channels()` of them.
    const std::vector<int16_t>& samples() const { return samples_; }
    /// The clip's name: its file name without extension, or the name given in code.
    const std::string& name() const { return name_; }

private:
    std::vector<int16_t> samples_;
    int channels_ = 1;
    int frequency_ = 44100;
    std::string name_;
};

}  // namespace eng
