#pragma once
/// Internal to the renderer: what lets the sun's shadow map be reused from frame to frame.
///
/// The map is split in two: casters that have kept their pose for a while (walls, furniture at
/// rest) are drawn once into a cached depth map; each frame starts from a copy of it and only
/// the casters that move are drawn over it. Both need the map to keep its place, so the fit
/// holds while the region a frame needs stays inside it, and is redone with some room to spare
/// when it does not. GL-free, so the rules are tested without a display.
#include <cstdint>
#include <unordered_map>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace eng {

/// The box the shadow map covers, in the sun's frame (x, y across its rays, z along them).
struct ShadowFitBox {
    float centreX = 0.0f, centreY = 0.0f;  ///< metres
    float half = 0.0f;                     ///< half the side of the square, metres
    float nearZ = 0.0f, farZ = 0.0f;       ///< the depth range, metres
    Quaternion rotation;                   ///< the sun's rotation the box was fitted for
    int size = 0;                          ///< texels per side
    uint64_t version = 0;                  ///< changes whenever the box does
};

class ShadowCache {
public:
    int settleFrames = 20;   ///< frames a caster must keep its pose before it joins the cached map
    float roomToSpare = 0.15f;  ///< share of the needed width added on each refit (0..1)
    float loosest = 0.55f;   ///< refit when the needed width falls below this share of the box

    /// The box for a frame that needs [lo, hi] (sun frame) covered by a map of `size` texels:
    /// the last one while it still holds (shadow edges then keep still as the camera moves),
    /// else a new one with room to spare, its side in whole half-metres.
    const ShadowFitBox& Fit(const Quaternion& sunRotation, Vector3 lo, Vector3 hi, int size);
    const ShadowFitBox& box() const { return box_; }

    /// Records the pose of caster `id` this frame (any hash of what it draws and where); true
    /// once it has kept the same pose for `settleFrames` frames.
    bool IsSettled(int64_t id, uint64_t pose);
    /// Ends a frame: casters not seen since the last call are forgotten.
    void EndFrame();
    /// Forgets every caster and the fit (a new scene, a lost GL context).
    void Reset();

    /// Mixes `value` into a running hash (for poses and map signatures).
    static uint64_t Mix(uint64_t hash, uint64_t value);
    /// A hash of what a caster draws and where.
    static uint64_t PoseHash(uint64_t meshId, uint64_t meshVersion, bool doubleSided, const Matrix4x4& model);

private:
    struct Track {
        uint64_t pose = 0;
        int stillFrames = 0;
        uint64_t seenFrame = 0;
    };
    ShadowFitBox box_;
    uint64_t nextVersion_ = 1;
    uint64_t frame_ = 1;
    std::unordered_map<int64_t, Track> casters_;
};

}  // namespace eng
