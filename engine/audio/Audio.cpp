#include "engine/audio/Audio.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace eng {

namespace {
// The switches of the current runtime's sound: a new runtime starts unpaused at full volumes.
struct Mix {
    bool paused = false;
    float groupVolume[2] = {1.0f, 1.0f};
};
Mix& CurrentMix() {
    static Mix withoutRuntime;  // sources ticking outside any runtime (tools, a few tests)
    Runtime* rt = Runtime::Current();
    return rt ? rt->Local<Mix>() : withoutRuntime;
}

int GroupIndex(AudioGroup group) { return group == AudioGroup::Music ? 1 : 0; }
}  // namespace

void Audio::SetPaused(bool paused) {
    CurrentMix().paused = paused;
    if (AudioSystem* sys = AudioSystem::Current()) sys->ApplyPause(paused);
}

bool Audio::IsPaused() { return CurrentMix().paused; }

void Audio::SetGroupVolume(AudioGroup group, float volume) {
    CurrentMix().groupVolume[GroupIndex(group)] = volume > 0.0f ? (volume < 1.0f ? volume : 1.0f) : 0.0f;
}

float Audio::GroupVolume(AudioGroup group) { return CurrentMix().groupVolume[GroupIndex(group)]; }

AudioSource* Audio::MainCameraSource() {
    GameObject* cam = GameObject::FindWithTag("MainCamera");
    return cam ? cam->GetComponent<AudioSource>() : nullptr;
}

}  // namespace eng
