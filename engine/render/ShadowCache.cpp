/*
 * Decides from frame to frame whether a shadow box can be kept and which casters are still enough
 * to be cached. Fit answers the first from the region a frame needs, IsSettled the second from a
 * pose hash such as PoseHash gives. EndFrame must follow a frame's IsSettled calls, because frame_
 * is what tells one frame's sightings from the next.
 */
#include "engine/render/ShadowCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {

namespace {
bool SameRotation(const Quaternion& a, const Quaternion& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
}
}  // namespace

const ShadowFitBox& ShadowCache::Fit(const Quaternion& sunRotation, Vector3 lo, Vector3 hi, int size) {
    const float needed = std::max(hi.x - lo.x, hi.y - lo.y);
    const ShadowFitBox& b = box_;
    const bool holds = b.version != 0 && b.size == size && SameRotation(b.rotation, sunRotation) &&
                       lo.x >= b.centreX - b.half && hi.x <= b.centreX + b.half && lo.y >= b.centreY - b.half &&
                       hi.y <= b.centreY + b.half && lo.z >= b.nearZ && hi.z <= b.farZ &&
                       needed >= loosest * 2.0f * b.half;
    if (holds) return box_;
    ShadowFitBox fit;
    fit.rotation = sunRotation;
    fit.size = size;
    // A needed width of 8 with 0.15 to spare gives 9.7, rounded up to a side of 10, so half is 5.
    // With loosest at 0.55 that box is refitted once the width falls below 5.5.
    fit.half = std::ceil(needed * (1.0f + std::max(0.0f, roomToSpare)) + 0.5f) * 0.5f;
    fit.centreX = (lo.x + hi.x) * 0.5f;
    fit.centreY = (lo.y + hi.y) * 0.5f;
    const float depthRoom = 1.0f + (hi.z - lo.z) * std::max(0.0f, roomToSpare);
    fit.nearZ = lo.z - depthRoom;
    fit.farZ = hi.z + depthRoom;
    fit.version = nextVersion_++;
    box_ = fit;
    return box_;
}

bool ShadowCache::IsSettled(int64_t id, uint64_t pose) {
    Track& t = casters_[id];
    if (t.seenFrame != 0 && t.pose == pose) {
        // A second call in the same frame does not count twice. The first sighting counts zero, so
        // 20 is reached on the 21st frame in a row.
        if (t.seenFrame != frame_) ++t.stillFrames;
    } else {
        t.pose = pose;
        t.stillFrames = 0;
    }
    t.seenFrame = frame_;
    return t.stillFrames >= settleFrames;
}

void ShadowCache::EndFrame() {
    std::erase_if(casters_, [&](const auto& entry) { return entry.second.seenFrame != frame_; });
    ++frame_;
}

void ShadowCache::Reset() {
    casters_.clear();
    // Version 0 forces the next Fit to refit; nextVersion_ runs on, so an old version number does
    // not come back.
    box_ = ShadowFitBox{};
}

uint64_t ShadowCache::Mix(uint64_t hash, uint64_t value) {
    // splitmix64's finaliser over the running value: cheap, and every input bit reaches every
    // output bit.
    uint64_t z = hash ^ (value + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2));
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

uint64_t ShadowCache::PoseHash(uint64_t meshId, uint64_t meshVersion, bool doubleSided, const Matrix4x4& model) {
    uint64_t h = Mix(Mix(Mix(0, meshId), meshVersion), doubleSided ? 1 : 0);
    for (int i = 0; i < 16; i += 2) {
        uint32_t a, b;
        std::memcpy(&a, &model.m[i], 4);
        std::memcpy(&b, &model.m[i + 1], 4);
        h = Mix(h, (static_cast<uint64_t>(a) << 32) | b);
    }
    return h;
}

}  // namespace eng
