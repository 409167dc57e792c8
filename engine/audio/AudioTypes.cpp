/*
 * Connects the audio classes to resource loading by file extension and to reflection by name, so
 * that authored data can refer to clips, enum values and component fields.
 */
#include "engine/audio/AudioTypes.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/data/Reflect.h"
#include "engine/data/Resources.h"

namespace eng {

void RegisterAudioTypes() {
    // Later calls return here, so nothing is registered twice.
    static bool done = false;
    if (done) return;
    done = true;
    Resources::RegisterLoader<AudioClip>({".wav", ".ogg"}, [](const std::filesystem::path& file, std::string* error) {
        return AudioClip::LoadFile(file, error);
    });
    // The numbers repeat the enumerator values in SpatialMix.h and must change together with them.
    RegisterEnum<AudioRolloffMode>("AudioRolloffMode", {{"Logarithmic", 0}, {"Linear", 1}});
    RegisterEnum<AudioGroup>("AudioGroup", {{"Effects", 0}, {"Music", 1}});
    RegisterComponent<AudioSource>("AudioSource")
        .Field("clip", &AudioSource::clip)
        .Field("volume", &AudioSource::volume)
        .Field("group", &AudioSource::group)
        .Field("mute", &AudioSource::mute)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("spatialBlend", &AudioSource::spatialBlend)
        .Field("minDistance", &AudioSource::minDistance)
        .Field("maxDistance", &AudioSource::maxDistance)
        .Field("rolloffMode", &AudioSource::rolloffMode);
    // The listener has no authored fields; its pose comes from the object's transform.
    RegisterComponent<AudioListener>("AudioListener");
}

}  // namespace eng
