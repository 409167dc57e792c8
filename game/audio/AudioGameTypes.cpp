/*
 * Describes the sound and vibration managers to the data layer, after the engine audio types that
 * the clip lists use; a static flag turns repeated calls into no-ops.
 */
#include "game/audio/AudioGameTypes.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioTypes.h"
#include "engine/data/Reflect.h"
#include "game/audio/SoundManager.h"
#include "game/audio/VibrationManager.h"

namespace game {

void RegisterGameAudioTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    eng::RegisterAudioTypes();
    std::vector<std::pair<std::string, int>> sounds;
    sounds.reserve(kSoundCount);
    // Relies on the values running from 0 without gaps: with kSoundCount at 16 the last one
    // registered is GenericShattered = 15, and a sound added without raising the count stays
    // unregistered.
    for (int i = 0; i < kSoundCount; ++i) sounds.emplace_back(SoundName(static_cast<Sound>(i)), i);
    eng::RegisterEnum<Sound>("Sound", std::move(sounds));
    eng::RegisterRecord<SoundAudioClip>("SoundAudioClip")
        .Field("sound", &SoundAudioClip::sound)
        .Field("audioClips", &SoundAudioClip::audioClips);
    eng::RegisterComponent<SoundManager>("SoundManager").Field("GameSounds", &SoundManager::GameSounds);
    // Data that names a vibration has to use exactly these spellings.
    eng::RegisterEnum<vibrationType>("vibrationType",
                                     {{"HeavyVibration", 0}, {"MediumVibreation", 1}, {"LightVibration", 2}});
    eng::RegisterComponent<VibrationManager>("VibrationManager")
        .Field("ContinuousIntensity", &VibrationManager::ContinuousIntensity)
        .Field("ContinuousSharpness", &VibrationManager::ContinuousSharpness)
        .Field("ContinuousDuration", &VibrationManager::ContinuousDuration)
        .Field("QuickBumpTime", &VibrationManager::QuickBumpTime)
        .Field("MediumBumpTime", &VibrationManager::MediumBumpTime)
        .Field("LongBumpTime", &VibrationManager::LongBumpTime)
        .Field("vibCount", &VibrationManager::vibCount);
}

}  // namespace game
