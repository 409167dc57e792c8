#pragma once
/// An animation clip: keyframe tracks of local position, rotation and scale per node of a
/// model, with a length and a loop flag. Clips are data assets ("*.asset.json", type
/// "AnimationClip"), written by hand or by the build-time clip generator (tools/animgen):
///
///     {"type": "AnimationClip", "length": 1.0, "loop": true, "additive": true,
///      "tracks": [{"node": "Body/Head", "channel": "Rotation",
///                  "keys": [{"time": 0, "value": [0, -10, 0]}, {"time": 0.5, "value": [0, 10, 0]}]}]}
///
/// `node` is a path of names below the model's root ("" for the root itself). Rotation keys are
/// Euler degrees; they are turned into quaternions once (Prepare) and sampled by spherical
/// interpolation. An additive clip holds offsets from the model's rest pose (position added,
/// rotation applied after the rest rotation, scale multiplied), so one clip fits figures of
/// every size. Sampling never allocates.
#include <string>
#include <vector>

#include "engine/data/Asset.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace eng {

/// Which local value a track drives.
enum class ClipChannel { Position = 0, Rotation = 1, Scale = 2 };

/// How values between two keys are found.
enum class ClipInterpolation { Linear = 0, Step = 1 };

/// One key: a time in seconds from the clip's start and a value (Euler degrees for rotations).
struct ClipKey {
    float time = 0.0f;  ///< s, 0..length, increasing along a track
    Vector3 value;
};

struct ClipTrack {
    std::string node;  ///< path below the model's root, "" for the root
    ClipChannel channel = ClipChannel::Rotation;
    ClipInterpolation interpolation = ClipInterpolation::Linear;
    std::vector<ClipKey> keys;
};

class AnimationClip : public Asset {
  public:
    // ---- authored ----
    float length = 1.0f;    ///< s, > 0
    bool loop = true;       ///< wraps past the end; otherwise holds the last key
    bool additive = false;  ///< values are offsets from the rest pose (see above)
    std::vector<ClipTrack> tracks;

    /// Builds the sampling tables (quaternions of the rotation keys). Idempotent; call before
    /// sampling (the Animator does so when it binds).
    void Prepare();
    bool prepared() const { return prepared_; }

    /// Time within the clip for a playing time `t` (s): wrapped when looping, else clamped.
    float LocalTime(float t) const;
    /// Value of a position or scale track at clip time `t` (`fallback` for a track without keys).
    Vector3 SampleVector(size_t track, float t, Vector3 fallback) const;
    /// Value of a rotation track at clip time `t`.
    Quaternion SampleRotation(size_t track, float t, Quaternion fallback) const;

  private:
    /// Index of the key at or before `t` and the blend weight towards the next one.
    bool Locate(const ClipTrack& track, float t, size_t& index, float& weight) const;
    std::vector<std::vector<Quaternion>> rotations_;  ///< per track, one per key (rotation tracks)
    bool prepared_ = false;
};

/// Registers the clip's records and enumerations and the clip data asset type.
void RegisterAnimationClipType();

}  // namespace eng
