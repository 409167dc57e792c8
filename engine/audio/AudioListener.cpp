/*
 * Enabled listeners put themselves on one process-wide list of raw pointers, and Main() picks from
 * it the one whose pose the spatial mix uses.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace eng {

std::vector<AudioListener*>& AudioListener::Enabled() {
    static std::vector<AudioListener*> list;
    return list;
}

void AudioListener::OnEnable() {
    auto& list = Enabled();
    if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void AudioListener::OnDisable() { std::erase(Enabled(), this); }

// Leaves the list even when OnDisable did not run first; erasing an absent pointer does nothing.
AudioListener::~AudioListener() { std::erase(Enabled(), this); }

AudioListener* AudioListener::Main() {
    auto& list = Enabled();
    if (list.empty()) return nullptr;
    // The tag takes precedence over enable order; the second pass then falls back to the earliest
    // active listener.
    for (AudioListener* l : list)
        if (l->gameObject() && l->gameObject()->CompareTag("MainCamera") && l->IsActiveAndEnabled()) return l;
    for (AudioListener* l : list)
        if (l->IsActiveAndEnabled()) return l;
    return nullptr;
}

bool AudioListener::MainPose(ListenerPose& pose) {
    AudioListener* l = Main();
    if (!l) return false;
    pose.position = l->transform()->position();
    pose.right = l->transform()->right();
    return true;
}

}  // namespace eng
