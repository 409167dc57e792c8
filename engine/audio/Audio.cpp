#include "engine/audio/Audio.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"

namespace eng {

namespace {
bool gPaused = false;
float gGroupVolume[2] = {1.0f, 1.0f};

int GroupIndex(AudioGroup group) { return group == AudioGroup::Music ? 1 : 0; }
}  // namespace

void Audio::SetPaused(bool paused) {
    gPaused = paused;
    if (AudioSystem* sys = AudioSystem::Current()) sys->ApplyPause(paused);
}

bool Audio::IsPaused() { return gPaused; }

void Audio::SetGroupVolume(AudioGroup group, float volume) {
    gGroupVolume[GroupIndex(group)] = volume > 0.0f ? (volume < 1.0f ? volume : 1.0f) : 0.0f;
}

float Audio::GroupVolume(AudioGroup group) { return gGroupVolume[GroupIndex(group)]; }

AudioSource* Audio::MainCameraSource() {
    GameObject* cam = GameObject::FindWithTag("MainCamera");
    return cam ? cam->GetComponent<AudioSource>() : nullptr;
}

}  // namespace eng
