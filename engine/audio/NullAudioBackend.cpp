/*
 * Gives each start with a clip a fresh id, active until Stop.
 */
#include "engine/audio/NullAudioBackend.h"

namespace eng {

VoiceId NullAudioBackend::Start(const AssetPtr<AudioClip>& clip, bool, const SpatialMix&) {
    if (!clip) return 0;
    VoiceId id = next_++;
    active_.insert(id);
    return id;
}

}  // namespace eng
