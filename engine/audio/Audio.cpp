/*
 * Keeps the pause flag outside the audio system, so it can be set and read while none exists; a
 * current system is told of each call at once.
 */
#include "engine/audio/Audio.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"

namespace eng {

namespace {
bool gPaused = false;
}

void Audio::SetPaused(bool paused) {
    gPaused = paused;
    if (AudioSystem* sys = AudioSystem::Current()) sys->ApplyPause(paused);
}

bool Audio::IsPaused() { return gPaused; }

AudioSource* Audio::MainCameraSource() {
    GameObject* cam = GameObject::FindWithTag("MainCamera");
    return cam ? cam->GetComponent<AudioSource>() : nullptr;
}

}  // namespace eng
