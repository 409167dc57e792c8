/*
 * Turns keyframes into a value at a given time. Prepare converts Euler rotation keys to
 * quaternions once; both samplers then use Locate to find the span of keys around the time and
 * interpolate across it. Callers map a playing time through LocalTime first, so that looping takes
 * effect.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/data/DataAsset.h"

namespace eng {

void AnimationClip::Prepare() {
    // Rotation keys changed after the first call have no effect on sampling, as the table is not
    // rebuilt.
    if (prepared_) return;
    // Position and scale tracks keep an empty entry, so one track index serves both arrays.
    rotations_.assign(tracks.size(), {});
    for (size_t i = 0; i < tracks.size(); ++i) {
        if (tracks[i].channel != ClipChannel::Rotation) continue;
        std::vector<Quaternion>& q = rotations_[i];
        q.reserve(tracks[i].keys.size());
        for (const ClipKey& k : tracks[i].keys) {
            Quaternion r = Quaternion::Euler(k.value);
            // Neighbouring keys on the same hemisphere, so each span turns the short way.
            if (!q.empty() && Quaternion::Dot(q.back(), r) < 0.0f) r = Quaternion(-r.x, -r.y, -r.z, -r.w);
            q.push_back(r);
        }
    }
    prepared_ = true;
}

float AnimationClip::LocalTime(float t) const {
    // The negated test also catches a NaN length.
    if (!(length > 0.0f)) return 0.0f;
    if (loop) {
        // fmod keeps the sign of t: with length 2, a time of -0.5 stays -0.5 and is then shifted
        // to 1.5.
        float w = std::fmod(t, length);
        return w < 0.0f ? w + length : w;
    }
    return std::clamp(t, 0.0f, length);
}

bool AnimationClip::Locate(const ClipTrack& track, float t, size_t& index, float& weight) const {
    const std::vector<ClipKey>& keys = track.keys;
    if (keys.empty()) return false;
    // First key after t; the span is [it - 1, it].
    auto it =
        std::upper_bound(keys.begin(), keys.end(), t, [](float v, const ClipKey& k) { return v < k.time; });
    if (it == keys.begin()) {
        index = 0;
        weight = 0.0f;
        return true;
    }
    index = static_cast<size_t>(it - keys.begin()) - 1;
    // Weight 0 holds the key's value. Past the last key it also keeps the samplers from reading
    // key i + 1, which does not exist.
    if (it == keys.end() || track.interpolation == ClipInterpolation::Step) {
        weight = 0.0f;
        return true;
    }
    const float span = it->time - keys[index].time;
    // Keys at 1 s and 3 s with t = 1.5 give 0.5 / 2 = 0.25.
    weight = span > 0.0f ? (t - keys[index].time) / span : 0.0f;
    return true;
}

Vector3 AnimationClip::SampleVector(size_t track, float t, Vector3 fallback) const {
    const ClipTrack& tr = tracks[track];
    size_t i = 0;
    float w = 0.0f;
    if (!Locate(tr, t, i, w)) return fallback;
    if (w <= 0.0f) return tr.keys[i].value;
    return Vector3::LerpUnclamped(tr.keys[i].value, tr.keys[i + 1].value, w);
}

Quaternion AnimationClip::SampleRotation(size_t track, float t, Quaternion fallback) const {
    const ClipTrack& tr = tracks[track];
    size_t i = 0;
    float w = 0.0f;
    if (!prepared_ || !Locate(tr, t, i, w)) return fallback;
    const std::vector<Quaternion>& q = rotations_[track];
    if (w <= 0.0f) return q[i];
    return Quaternion::SlerpUnclamped(q[i], q[i + 1], w);
}

void RegisterAnimationClipType() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterEnum<ClipChannel>("ClipChannel", {{"Position", 0}, {"Rotation", 1}, {"Scale", 2}});
    RegisterEnum<ClipInterpolation>("ClipInterpolation", {{"Linear", 0}, {"Step", 1}});
    RegisterRecord<ClipKey>("ClipKey").Field("time", &ClipKey::time).Field("value", &ClipKey::value);
    RegisterRecord<ClipTrack>("ClipTrack")
        .Field("node", &ClipTrack::node)
        .Field("channel", &ClipTrack::channel)
        .Field("interpolation", &ClipTrack::interpolation)
        .Field("keys", &ClipTrack::keys);
    RegisterDataAsset<AnimationClip>("AnimationClip")
        .Field("length", &AnimationClip::length)
        .Field("loop", &AnimationClip::loop)
        .Field("additive", &AnimationClip::additive)
        .Field("tracks", &AnimationClip::tracks);
}

}  // namespace eng
