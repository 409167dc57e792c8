#pragma once
/// The audio engine system: plugs into the frame loop, owns the output backend (SDL2_mixer,
/// or the null backend for headless runs) and keeps every playing source's clock and mix
/// current. Add one to the Runtime:
///     eng::AudioSystem audio(eng::AudioBackendKind::Sdl);  runtime.AddSystem(&audio);
/// If the SDL device cannot be opened, one error line is written and the null backend takes
/// over: the game continues silent with the same source states.
#include <memory>

#include "engine/audio/AudioBackend.h"
#include "engine/core/Runtime.h"

namespace eng {

class AudioSource;

enum class AudioBackendKind { Null, Sdl };

class AudioSystem : public EngineSystem {
public:
    explicit AudioSystem(AudioBackendKind requested = AudioBackendKind::Null);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    /// The AudioSystem of the current runtime, or nullptr.
    static AudioSystem* Current();

    /// The backend actually in use (Null after a failed device open).
    AudioBackendKind backendKind() const { return kind_; }
    const char* backendName() const { return backend_->Name(); }

    void BeforeFrame() override;
    void AfterFrame() override;

    // ---- used by AudioSource and Audio ----
    VoiceId StartVoice(AudioSource& source);
    void StopVoice(VoiceId voice) { backend_->Stop(voice); }
    bool VoiceActive(VoiceId voice) { return backend_->IsActive(voice); }
    bool DrivesTiming() const { return backend_->DrivesTiming(); }
    void ApplyPause(bool paused) { backend_->SetPaused(paused); }

private:
    std::unique_ptr<AudioBackend> backend_;
    AudioBackendKind kind_ = AudioBackendKind::Null;
};

}  // namespace eng
