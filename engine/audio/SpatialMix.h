#pragma once
/// How loud a source is in each ear: distance attenuation and panning from the listener,
/// blended between flat 2D playback (spatialBlend 0) and fully positional 3D (spatialBlend 1).
#include "engine/math/Vector3.h"

namespace eng {

/// How the gain falls with distance between minDistance and maxDistance.
enum class AudioRolloffMode {
    Logarithmic = 0,  ///< inverse distance: minDistance / distance
    Linear = 1,       ///< straight line from 1 at minDistance to 0 at maxDistance
};

struct SpatialSettings {
    float volume = 1.0f;        ///< 0..1
    bool mute = false;
    float spatialBlend = 0.0f;  ///< 0 = 2D, 1 = 3D
    float minDistance = 1.0f;   ///< m; full volume inside
    float maxDistance = 500.0f; ///< m; no further attenuation (logarithmic) or silence (linear) beyond
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;
};

struct ListenerPose {
    Vector3 position;
    Vector3 right = Vector3::Right();  ///< unit vector to the listener's right ear
};

struct SpatialMix {
    float gain = 1.0f;   ///< overall 0..1 (volume x attenuation, 0 when muted)
    float pan = 0.0f;    ///< -1 hard left .. +1 hard right
    float left = 1.0f;   ///< 0..1 channel gain (balance law: centre keeps both at gain)
    float right = 1.0f;  ///< 0..1 channel gain
};

/// Attenuation at `distance` metres for the rolloff settings (1 inside minDistance).
float DistanceAttenuation(const SpatialSettings& s, float distance);
/// The mix of a source at `sourcePosition`; `listener` null plays it as 2D.
SpatialMix ComputeSpatialMix(const SpatialSettings& s, Vector3 sourcePosition, const ListenerPose* listener);

}  // namespace eng
