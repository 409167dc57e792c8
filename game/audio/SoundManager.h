#pragma once
/// Plays every one-shot sound effect by name through pooled "Sound" objects (ObjectPooling),
/// limits how often the noisy ones repeat (on the game clock), and switches music and effects
/// according to the stored settings "isMusicOn" and "isSFXOn". The music is the AudioSource on
/// each scene's main camera; this only mutes or unmutes it. One instance lives from the first
/// scene on (it survives scene loads; later copies remove themselves).
///
/// The switches and the volume sliders act on the engine's mixer groups, so every sound obeys
/// them from its first sample, whoever plays it (the pooled effects, the mover's own impact
/// sounds, the loading bar's alarm): effects sound at "sfxVolume" percent while "isSFXOn" is
/// set and not at all otherwise, music likewise with "musicVolume" and "isMusicOn". The volumes
/// are stored settings from 0 to 100 (default 100); an out-of-range value read from the
/// settings file is clamped, with a log line.
#include <map>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"
#include "game/audio/Sound.h"

namespace eng {
class Scene;
}

namespace game {

class SoundManager : public eng::Component {
public:
    using Sound = game::Sound;

    /// The live instance, or none.
    static eng::Handle<SoundManager> Instance;

    std::vector<SoundAudioClip> GameSounds;  ///< authored; the first record of a sound wins
    /// Game time (s) at which each rate-limited sound last played; exactly the six limited sounds.
    std::map<Sound, float> soundTimerDictionary;

    /// Plays the sound at the main camera's position.
    void PlaySound(Sound sound);
    /// Plays the sound at a world position.
    void PlaySound(Sound sound, eng::Vector3 position);

    bool isMusicOn() const { return _isMusicOn; }
    /// Stores "isMusicOn" and mutes or unmutes the main camera's music at once.
    void SetMusicOn(bool on);
    bool isSFXOn() const { return _isSFXOn; }
    /// Stores "isSFXOn"; effects already playing continue.
    void SetSFXOn(bool on);

    /// Volume of the effects and of the music, percent (0..100; other values are clamped).
    int sfxVolume() const { return _sfxVolume; }
    int musicVolume() const { return _musicVolume; }
    /// Stores "sfxVolume" / "musicVolume" and applies it at once.
    void SetSFXVolume(int percent);
    void SetMusicVolume(int percent);

    /// Global audio pause on: every source, music included.
    void PauseAllSoundsAndMusic();
    /// Global audio pause off; the level controller calls it at every level start.
    void PlayAllSoundsAndMusic();

    /// Applies the music setting to the main camera's source; runs after every scene load.
    void OnSceneLoaded();

    /// The clip for a sound: the only clip of its record, or one at random among several;
    /// none (with the error "Sound <name> not found!") when no record lists it.
    eng::AssetPtr<eng::AudioClip> GetAudioClip(Sound sound);
    /// Whether the sound may play now (effects on, repeat gap passed); a yes for a limited
    /// sound records the current game time.
    bool CanPlaySound(Sound sound);

    void Awake() override;
    void Update() override;
    /// The application in the background is silent (both groups at 0) until it comes back.
    void OnApplicationPause(bool paused) override;

private:
    bool RepeatTest(Sound sound, float gap);
    /// Sets the engine's effects and music group volumes from the switches and the volumes.
    void ApplyGroupVolumes() const;
    /// A stored volume setting, clamped to 0..100 with a log line when it was outside.
    static int ReadVolume(const char* key);
    eng::Routine ReleaseAfter(eng::Handle<eng::GameObject> object, uint64_t use, float seconds);

    bool _isMusicOn = true;
    bool _isSFXOn = true;
    int _sfxVolume = 100;
    int _musicVolume = 100;
    bool applicationPaused_ = false;
    const eng::Scene* lastScene_ = nullptr;
    /// Per pooled object: the play that currently owns it, so a stale release cannot cut a
    /// later play of the same object short.
    std::unordered_map<int64_t, uint64_t> uses_;
    uint64_t nextUse_ = 1;
};

}  // namespace game
