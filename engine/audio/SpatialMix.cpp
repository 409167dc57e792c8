#include "engine/audio/SpatialMix.h"

#include <algorithm>

namespace eng {

float DistanceAttenuation(const SpatialSettings& s, float distance) {
    float minD = std::max(s.minDistance, 1e-3f);
    float maxD = std::max(s.maxDistance, minD);
    if (distance <= minD) return 1.0f;
    if (s.rolloffMode == AudioRolloffMode::Linear) {
        if (maxD <= minD) return 0.0f;
        return std::clamp(1.0f - (distance - minD) / (maxD - minD), 0.0f, 1.0f);
    }
    // Inverse-distance law, held constant past maxDistance so far sources stay faintly audible.
    return minD / std::min(distance, maxD);
}

SpatialMix ComputeSpatialMix(const SpatialSettings& s, Vector3 sourcePosition, const ListenerPose* listener) {
    SpatialMix m;
    float blend = std::clamp(s.spatialBlend, 0.0f, 1.0f);
    float attenuation = 1.0f;
    float pan3d = 0.0f;
    if (listener && blend > 0.0f) {
        Vector3 offset = sourcePosition - listener->position;
        attenuation = DistanceAttenuation(s, offset.Magnitude());
        // A source on the listener has no direction; it stays centred.
        pan3d = Vector3::Dot(offset.Normalized(), listener->right.Normalized());
    } else {
        blend = 0.0f;
    }
    m.gain = s.mute ? 0.0f : std::clamp(s.volume, 0.0f, 1.0f) * (1.0f + (attenuation - 1.0f) * blend);
    m.pan = std::clamp(pan3d * blend, -1.0f, 1.0f);
    // Balance law: the near ear keeps full level, the far one fades; a centred source is
    // unchanged, which keeps 2D sounds exactly at their volume.
    m.left = m.gain * std::min(1.0f, 1.0f - m.pan);
    m.right = m.gain * std::min(1.0f, 1.0f + m.pan);
    return m;
}

}  // namespace eng
