/*
 * Plays one-shot sounds through pooled objects and applies the player's music and effects
 * settings. A request passes the switch and repeat limits, takes an object from the pool, gets a
 * clip and starts it; a coroutine later switches the object off again. Settings are read from
 * PlayerPrefs in Awake, saved by the setters, and combined with the application's pause state into
 * two group volumes. The music switch also mutes the main camera's source, which is repeated when
 * the active scene changes.
 */
#include "game/audio/SoundManager.h"

#include <cstdlib>
#include <string>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "game/util/ObjectPooling.h"

namespace game {

eng::Handle<SoundManager> SoundManager::Instance;

void SoundManager::Awake() {
    // A second manager removes its whole object and leaves before it touches the settings or the
    // volumes.
    if (SoundManager* existing = Instance.Get(); existing && existing != this) {
        eng::Object::Destroy(gameObject());
        return;
    }
    Instance = this;
    // Holds the sounds that CanPlaySound limits; one limited there but missing here would never
    // play. Starting at 0 also refuses early requests: PlayerWalk at 0.3 s fails 0.3 > 0 + 0.5.
    soundTimerDictionary = {{Sound::PlayerWalk, 0.0f},     {Sound::PlayerBump, 0.0f},
                            {Sound::GlassShattered, 0.0f}, {Sound::WoodShattered, 0.0f},
                            {Sound::MetalShattered, 0.0f}, {Sound::GenericShattered, 0.0f}};
    _isMusicOn = eng::PlayerPrefs::GetInt("isMusicOn", 1) == 1;
    _isSFXOn = eng::PlayerPrefs::GetInt("isSFXOn", 1) == 1;
    _sfxVolume = ReadVolume("sfxVolume");
    _musicVolume = ReadVolume("musicVolume");
    ApplyGroupVolumes();
    // The root is kept, so everything else under the same root survives scene loads too.
    eng::DontDestroyOnLoad(transform()->root()->gameObject());
}

void SoundManager::Update() {
    // A scene load replaces the active scene between frames: the first update that sees a new
    // one applies the music setting to that scene's camera.
    eng::Runtime* rt = eng::Runtime::Current();
    const eng::Scene* active = rt ? &rt->ActiveScene() : nullptr;
    if (active != lastScene_) {
        lastScene_ = active;
        OnSceneLoaded();
    }
}

void SoundManager::OnSceneLoaded() {
    if (eng::AudioSource* music = eng::Audio::MainCameraSource()) music->mute = !_isMusicOn;
}

void SoundManager::SetMusicOn(bool on) {
    _isMusicOn = on;
    eng::PlayerPrefs::SetInt("isMusicOn", on ? 1 : 0);
    ApplyGroupVolumes();
    // Mutes or unmutes the current camera now, since Update would act only at the next scene
    // change.
    OnSceneLoaded();
}

void SoundManager::SetSFXOn(bool on) {
    _isSFXOn = on;
    eng::PlayerPrefs::SetInt("isSFXOn", on ? 1 : 0);
    ApplyGroupVolumes();
}

namespace {
int ClampPercent(int percent) { return percent < 0 ? 0 : (percent > 100 ? 100 : percent); }
}  // namespace

// A stored 140 is logged and read as 100, but the stored value stays as it is until a setter saves
// a new one.
int SoundManager::ReadVolume(const char* key) {
    const int stored = eng::PlayerPrefs::GetInt(key, 100);
    const int clamped = ClampPercent(stored);
    if (clamped != stored) eng::Log::Infof("Setting \"{}\" = {} is outside 0..100; using {}", key, stored, clamped);
    return clamped;
}

void SoundManager::SetSFXVolume(int percent) {
    _sfxVolume = ClampPercent(percent);
    eng::PlayerPrefs::SetInt("sfxVolume", _sfxVolume);
    ApplyGroupVolumes();
}

void SoundManager::SetMusicVolume(int percent) {
    _musicVolume = ClampPercent(percent);
    eng::PlayerPrefs::SetInt("musicVolume", _musicVolume);
    ApplyGroupVolumes();
}

// Each volume is the percentage as a fraction, 80 giving 0.8, or 0 while paused or switched off.
// The percentages themselves are untouched, so the old level returns afterwards.
void SoundManager::ApplyGroupVolumes() const {
    const bool audible = !applicationPaused_;
    eng::Audio::SetGroupVolume(eng::AudioGroup::Effects,
                               audible && _isSFXOn ? static_cast<float>(_sfxVolume) / 100.0f : 0.0f);
    eng::Audio::SetGroupVolume(eng::AudioGroup::Music,
                               audible && _isMusicOn ? static_cast<float>(_musicVolume) / 100.0f : 0.0f);
}

void SoundManager::OnApplicationPause(bool paused) {
    // A duplicate waiting to be destroyed must not apply its own unread settings over those of the
    // instance.
    if (Instance.Get() != this) return;
    applicationPaused_ = paused;
    ApplyGroupVolumes();
}

void SoundManager::PauseAllSoundsAndMusic() { eng::Audio::SetPaused(true); }

void SoundManager::PlayAllSoundsAndMusic() { eng::Audio::SetPaused(false); }

// Success also records the time, so asking uses up the turn. With a gap of 0.5 and a last play at
// 10.0, 10.5 is refused and 10.6 accepted; refusals leave the time alone.
bool SoundManager::RepeatTest(Sound sound, float gap) {
    auto it = soundTimerDictionary.find(sound);
    if (it == soundTimerDictionary.end()) return false;
    float now = eng::Time::TimeSinceStart();
    if (now > it->second + gap) {
        it->second = now;
        return true;
    }
    return false;
}

bool SoundManager::CanPlaySound(Sound sound) {
    if (!_isSFXOn) return false;
    switch (sound) {
        case Sound::PlayerWalk: return RepeatTest(sound, 0.5f);
        case Sound::PlayerBump:
        case Sound::GlassShattered:
        case Sound::WoodShattered:
        case Sound::MetalShattered:
        case Sound::GenericShattered: return RepeatTest(sound, 1.0f);
        default: return true;
    }
}

// The first record for the sound decides; a later one with the same sound is not looked at.
eng::AssetPtr<eng::AudioClip> SoundManager::GetAudioClip(Sound sound) {
    for (const SoundAudioClip& record : GameSounds) {
        if (record.sound != sound) continue;
        const auto& clips = record.audioClips;
        // An empty record is an authoring fault; it plays nothing rather than index past the end.
        if (clips.empty()) break;
        if (clips.size() == 1) return clips.front();
        // Relies on Range leaving out its upper bound: three clips need an index from 0 to 2.
        return clips[static_cast<size_t>(eng::Random::Range(0, static_cast<int>(clips.size())))];
    }
    eng::Log::Error(std::string("Sound ") + SoundName(sound) + " not found!");
    return nullptr;
}

void SoundManager::PlaySound(Sound sound) {
    eng::GameObject* cam = eng::GameObject::FindWithTag("MainCamera");
    PlaySound(sound, cam ? cam->transform()->position() : eng::Vector3::Zero());
}

void SoundManager::PlaySound(Sound sound, eng::Vector3 position) {
    // Tested before the pool is asked, so a refused sound takes no object.
    if (!CanPlaySound(sound)) return;
    ObjectPooling* pool = ObjectPooling::Instance.Get();
    eng::GameObject* object = pool ? pool->GetPooledObject("Sound") : nullptr;
    if (!object) return;
    object->transform()->SetPosition(position);
    eng::AudioSource* source = object->GetComponent<eng::AudioSource>();
    eng::AssetPtr<eng::AudioClip> clip = GetAudioClip(sound);
    if (!source) eng::Log::Error("Pooled sound object '" + object->name() + "' has no AudioSource");
    if (!source || !clip) {
        // Nothing will play: hand the object straight back instead of keeping it out of the pool.
        object->SetActive(false);
        return;
    }
    source->clip = clip;
    source->Play();
    // TUMBLE_SOUND_TRACE=1 logs every sound that starts, for checking by ear-less runs.
    static const bool trace = std::getenv("TUMBLE_SOUND_TRACE") != nullptr;
    if (trace)
        eng::Log::Infof("Sound: {} at ({:.2f}, {:.2f}, {:.2f})", SoundName(sound), position.x, position.y, position.z);
    // Numbers this use of the object, so that a timer left from an earlier use cannot cut off a
    // later sound.
    uint64_t use = nextUse_++;
    uses_[object->InstanceId()] = use;
    StartCoroutine(ReleaseAfter(object, use, clip->length()));
}

eng::Routine SoundManager::ReleaseAfter(eng::Handle<eng::GameObject> object, uint64_t use, float seconds) {
    co_await eng::WaitForSeconds(seconds);
    eng::GameObject* g = object.Get();
    if (!g) co_return;  // went with its scene
    auto it = uses_.find(g->InstanceId());
    // If use 7 was followed by use 8 on the same object, the timer of 7 finds 8 here and leaves
    // the object playing.
    if (it == uses_.end() || it->second != use) co_return;
    uses_.erase(it);
    g->SetActive(false);
}

}  // namespace game
