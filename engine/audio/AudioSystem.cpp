#include "engine/audio/AudioSystem.h"

#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/SdlAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace eng {

AudioSystem::AudioSystem(AudioBackendKind requested) {
    if (requested == AudioBackendKind::Sdl) {
        auto sdl = std::make_unique<SdlAudioBackend>();
        std::string error;
        if (sdl->Open(&error)) {
            backend_ = std::move(sdl);
            kind_ = AudioBackendKind::Sdl;
        } else {
            Log::Error(error + "; continuing without sound");
        }
    }
    if (!backend_) backend_ = std::make_unique<NullAudioBackend>();
    // The switches belong to the runtime (a new one starts unpaused at full volumes); the new
    // output follows them.
    backend_->SetPaused(Audio::IsPaused());
}

AudioSystem::~AudioSystem() {
    // Sources outlive the system in some orders of teardown: they keep their logical state.
    for (AudioSource* s : AudioSource::Playing())
        if (s->voiceSystem() == this) s->DetachVoice();
    if (Runtime* rt = Runtime::Current(); rt && rt->GetSystem<AudioSystem>() == this) rt->RemoveSystem(this);
}

AudioSystem* AudioSystem::Current() {
    Runtime* rt = Runtime::Current();
    return rt ? rt->GetSystem<AudioSystem>() : nullptr;
}

VoiceId AudioSystem::StartVoice(AudioSource& source) {
    if (!source.clip) return 0;
    return backend_->Start(source.clip, source.loop, source.CurrentMix());
}

void AudioSystem::BeforeFrame() {
    // Advance may finish a source, which removes it from the list: walk a copy.
    std::vector<AudioSource*> playing = AudioSource::Playing();
    bool paused = Audio::IsPaused();
    for (AudioSource* s : playing) s->Advance(Time::DeltaTime(), Time::UnscaledDeltaTime(), paused);
    backend_->Collect();
}

void AudioSystem::AfterFrame() {
    // Listeners and sources have moved during the frame; volume and mute may have changed.
    for (AudioSource* s : AudioSource::Playing())
        if (s->voiceSystem() == this && s->voice()) backend_->SetMix(s->voice(), s->CurrentMix());
}

}  // namespace eng
