#pragma once
/// A sound emitter on a GameObject: plays its clip once or in a loop, flat (2D) or positional
/// (3D, attenuated and panned from the main AudioListener). The source keeps its own logical
/// state (playing, position in seconds); the AudioSystem's backend renders it. Without a sound
/// device, or without any AudioSystem, a clip "plays" for its length on the game clock.
///
/// Ownership: the GameObject owns the source; the source shares its clip.
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/SpatialMix.h"
#include "engine/core/Component.h"

namespace eng {

class AudioSystem;

class AudioSource : public Component {
public:
    AssetPtr<AudioClip> clip;                ///< what Play() plays
    float volume = 1.0f;                     ///< 0..1, scaled by the group's volume
    AudioGroup group = AudioGroup::Effects;  ///< mixer group: effects, or music (the camera's source)
    bool mute = false;                       ///< silent but still playing (time runs on)
    bool loop = false;
    bool playOnAwake = true;     ///< starts playing whenever the source becomes enabled
    float spatialBlend = 0.0f;   ///< 0 = 2D, 1 = fully positional
    float minDistance = 1.0f;    ///< m; full volume within
    float maxDistance = 500.0f;  ///< m
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;

    ~AudioSource() override;
    AudioSource() = default;

    /// Starts `clip` from the beginning (restarting it if playing). Does nothing without a
    /// clip; warns and does nothing on a disabled source.
    void Play();
    void Stop();
    /// True from Play() until the clip ends (never for a looping clip) or Stop(). A global
    /// pause keeps it true.
    bool IsPlaying() const { return playing_; }
    /// Seconds into the clip being played (0 when stopped).
    float time() const { return playing_ ? static_cast<float>(position_) : 0.0f; }
    SpatialSettings settings() const;
    /// The mix this source has now for the main listener.
    SpatialMix CurrentMix() const;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // ---- internal, used by AudioSystem ----
    /// Moves the logical clock on by this frame's time unless `paused`; ends the clip when it
    /// runs out (game clock) or when the backend reports its voice finished (device clock).
    void Advance(float gameDt, float realDt, bool paused);
    void DetachVoice();
    VoiceId voice() const { return voice_; }
    AudioSystem* voiceSystem() const { return system_; }
    /// Every source that is playing, in the order they started.
    static const std::vector<AudioSource*>& Playing();

private:
    void Finish();
    static std::vector<AudioSource*>& PlayingList();

    bool playing_ = false;
    double position_ = 0.0;
    int64_t startFrame_ = -1;
    AssetPtr<AudioClip> current_;  ///< the clip being played (clip may be changed meanwhile)
    VoiceId voice_ = 0;
    AudioSystem* system_ = nullptr;
};

}  // namespace eng
