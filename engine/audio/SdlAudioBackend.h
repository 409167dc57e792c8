#pragma once
/// Internal: output through SDL2_mixer. Every source plays on a mixer channel (music too, so
/// one global pause covers everything); clips are converted once to the device format and
/// cached while any holder keeps the clip alive.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace eng {

class SdlAudioBackend final : public AudioBackend {
public:
    ~SdlAudioBackend() override;
    /// Opens the default device (44.1 kHz stereo); false with `error` when there is none.
    bool Open(std::string* error);

    const char* Name() const override { return "sdl2_mixer"; }
    bool DrivesTiming() const override { return true; }
    VoiceId Start(const AssetPtr<AudioClip>& clip, bool loop, const SpatialMix& mix) override;
    void Stop(VoiceId voice) override;
    bool IsActive(VoiceId voice) override;
    void SetMix(VoiceId voice, const SpatialMix& mix) override;
    void SetPaused(bool paused) override;
    void Collect() override;

    int deviceFrequency() const { return frequency_; }  ///< Hz
    int channelCount() const { return static_cast<int>(owner_.size()); }

private:
    struct Cached {
        std::weak_ptr<AudioClip> clip;
        Mix_Chunk* chunk = nullptr;
    };
    struct Voice {
        int channel = -1;
        AssetPtr<AudioClip> clip;  ///< keeps the converted chunk valid while it plays
    };
    Mix_Chunk* ChunkFor(const AssetPtr<AudioClip>& clip);
    int ChannelOf(VoiceId voice) const;
    void ApplyMix(int channel, const SpatialMix& mix);

    bool open_ = false;
    bool paused_ = false;
    int frequency_ = 0;
    uint16_t format_ = 0;
    int channels_ = 0;
    std::unordered_map<const AudioClip*, Cached> cache_;
    std::unordered_map<VoiceId, Voice> voices_;
    std::vector<VoiceId> owner_;  ///< per mixer channel: the voice last started on it
    VoiceId next_ = 1;
};

}  // namespace eng
