#pragma once
/// Internal: what the audio system asks of a sound output. Sources keep their own logical
/// state (playing, position); a backend only renders voices and, if it drives timing, says
/// when a voice has finished on the device.
#include <cstdint>

#include "engine/audio/AudioClip.h"
#include "engine/audio/SpatialMix.h"

namespace eng {

using VoiceId = uint64_t;  ///< 0 is none

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual const char* Name() const = 0;
    /// True when voices end with the device's real-time playback; false when the game clock
    /// decides (the source's logical position reaching the clip's length).
    virtual bool DrivesTiming() const = 0;
    /// Starts `clip` from its beginning; 0 when it cannot be played.
    virtual VoiceId Start(const AssetPtr<AudioClip>& clip, bool loop, const SpatialMix& mix) = 0;
    virtual void Stop(VoiceId voice) = 0;
    /// False once the voice has finished or was stopped.
    virtual bool IsActive(VoiceId voice) = 0;
    virtual void SetMix(VoiceId voice, const SpatialMix& mix) = 0;
    /// The global pause: every voice, and voices started while it is on.
    virtual void SetPaused(bool paused) = 0;
    /// Once per frame: forget finished voices and unused converted clips.
    virtual void Collect() {}
};

}  // namespace eng
