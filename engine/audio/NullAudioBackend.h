#pragma once
/// Internal: the silent output for headless runs and machines without a sound device. Voices
/// exist only as ids; the sources' logical clocks (game time) decide when they end.
#include <unordered_set>

#include "engine/audio/AudioBackend.h"

namespace eng {

class NullAudioBackend final : public AudioBackend {
public:
    const char* Name() const override { return "null"; }
    bool DrivesTiming() const override { return false; }
    VoiceId Start(const AssetPtr<AudioClip>& clip, bool loop, const SpatialMix& mix) override;
    void Stop(VoiceId voice) override { active_.erase(voice); }
    bool IsActive(VoiceId voice) override { return active_.count(voice) > 0; }
    void SetMix(VoiceId, const SpatialMix&) override {}
    void SetPaused(bool) override {}

private:
    std::unordered_set<VoiceId> active_;
    VoiceId next_ = 1;
};

}  // namespace eng
