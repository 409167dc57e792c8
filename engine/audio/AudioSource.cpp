/*
 * Runs the logical playback state of sources and ties it to backend voices. Play() puts the source
 * on a shared list and asks the current AudioSystem for a voice; Advance() then moves the clock
 * once per frame until Finish() resets everything and takes the source off the list. The system
 * calls Advance(), or Update() does when there is no system.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace eng {

std::vector<AudioSource*>& AudioSource::PlayingList() {
    static std::vector<AudioSource*> list;
    return list;
}

const std::vector<AudioSource*>& AudioSource::Playing() { return PlayingList(); }

AudioSource::~AudioSource() {
    if (voice_ && system_) system_->StopVoice(voice_);
    std::erase(PlayingList(), this);
}

SpatialSettings AudioSource::settings() const {
    SpatialSettings s;
    s.volume = volume * Audio::GroupVolume(group);
    s.mute = mute;
    s.spatialBlend = spatialBlend;
    s.minDistance = minDistance;
    s.maxDistance = maxDistance;
    s.rolloffMode = rolloffMode;
    return s;
}

SpatialMix AudioSource::CurrentMix() const {
    ListenerPose pose;
    bool haveListener = AudioListener::MainPose(pose);
    Vector3 at = gameObject() ? transform()->position() : Vector3::Zero();
    return ComputeSpatialMix(settings(), at, haveListener ? &pose : nullptr);
}

void AudioSource::Play() {
    if (!IsActiveAndEnabled()) {
        Log::Warning("Can not play a disabled audio source");
        return;
    }
    // Clears the old voice and list entry first, so a restarted source is listed once, at the end.
    Stop();
    if (!clip) return;
    current_ = clip;
    playing_ = true;
    position_ = 0.0;
    startFrame_ = Time::FrameCount();
    PlayingList().push_back(this);
    if (AudioSystem* sys = AudioSystem::Current()) {
        system_ = sys;
        voice_ = sys->StartVoice(*this);
        // Without a voice the source still counts as playing, and Advance() times it on the game
        // clock.
        if (!voice_) system_ = nullptr;
    }
}

void AudioSource::Stop() {
    if (voice_ && system_) system_->StopVoice(voice_);
    Finish();
}

void AudioSource::Finish() {
    playing_ = false;
    position_ = 0.0;
    voice_ = 0;
    system_ = nullptr;
    current_.reset();
    std::erase(PlayingList(), this);
}

// Keeps playing_ and position_, so the clip runs on by game time after its system has gone.
void AudioSource::DetachVoice() {
    voice_ = 0;
    system_ = nullptr;
}

void AudioSource::Advance(float gameDt, float realDt, bool paused) {
    if (!playing_) return;
    // The frame that started the clip does not count towards it: like a wait of the clip's
    // length begun in that frame, the clip ends on the first frame whose time reaches it.
    if (startFrame_ == Time::FrameCount()) return;
    float length = current_ ? current_->length() : 0.0f;
    // Here the device decides the end, and position_ only reports progress in unscaled time.
    if (voice_ && system_ && system_->DrivesTiming()) {
        if (!system_->VoiceActive(voice_)) {
            Finish();
            return;
        }
        if (!paused) position_ += realDt;
    } else {
        if (!paused) position_ += gameDt;
        // A clip without length ends here even when looping, as it has no period to wrap around.
        if (length <= 0.0f || (!loop && position_ >= length)) {
            if (voice_ && system_) system_->StopVoice(voice_);
            Finish();
            return;
        }
    }
    // Carries the overshoot into the next round: a 2 s loop at 2.03 s continues from 0.03 s.
    if (loop && length > 0.0f && position_ >= length) position_ = std::fmod(position_, static_cast<double>(length));
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Update() {
    // Without an audio system nobody else moves the clock: keep the null behaviour here.
    if (!AudioSystem::Current()) Advance(Time::DeltaTime(), Time::UnscaledDeltaTime(), Audio::IsPaused());
}

}  // namespace eng
