#pragma once
// The figures' clips, made from short descriptions instead of typed keys. Two kinds:
//   a cycle: looping sine swings of joints (degrees) and bobs of the hips (metres), sampled at
//            a fixed number of keys per loop (walks, runs, idling);
//   a routine: a few key poses at given times, the in-betweens interpolated by the player
//            (jumps, throws, dances).
// Every clip is additive: angles and offsets are added to the figure's rest pose, so one clip
// fits all the characters whatever their height. Node paths are those of the characters'
// part hierarchy ("Root", "Root/Body", "Root/Body/UpperRightArm", ...).
//
// Joint directions, for a figure facing +z: a hanging arm or leg swings forward with a
// negative x angle; a knee bends with a positive x angle on the shin; an elbow bends with a
// negative x angle on the forearm; a right arm rises sideways with a positive z angle, a left
// arm with a negative one.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math/Vector3.h"

namespace animgen {

/// One sine swing: value = offset + amplitude * f(2π (harmonic · t / length + phase)), with f
/// the sine, or the sine cut at zero when `rectified` (a knee that bends only one way).
struct Swing {
    std::string node;
    int axis = 0;  ///< 0 x, 1 y, 2 z
    float amplitude = 0.0f;
    float phase = 0.0f;  ///< in loops
    float harmonic = 1.0f;
    float offset = 0.0f;
    bool rectified = false;
    bool position = false;  ///< a bob of the node's position (metres) instead of a turn (degrees)
};

struct Cycle {
    std::string name;
    float length = 1.0f;  ///< s, one loop
    int keys = 16;        ///< keys per loop
    std::vector<Swing> swings;
};

/// A joint's angles (degrees) or, with `position`, an offset (metres) in one key pose.
struct Joint {
    std::string node;
    eng::Vector3 value;
    bool position = false;
};

struct KeyPose {
    float time = 0.0f;  ///< s
    std::vector<Joint> joints;
};

struct Routine {
    std::string name;
    float length = 1.0f;
    bool loop = false;
    bool step = false;  ///< hold each pose until the next (a robot's jerky moves)
    std::vector<KeyPose> poses;
};

// Short descriptions of the usual gaits.
/// Breathing and a slow sway of the arms.
Cycle Idle(const std::string& name, float period, float breath);
/// A walk or run: `stride` is the thighs' swing, `swing` the arms', `bob` the hips' rise (m),
/// `lean` the torso's forward tilt (degrees).
Cycle Gait(const std::string& name, float period, float stride, float swing, float bob, float lean);

/// A clip file's JSON ({"type": "AnimationClip", ...}).
nlohmann::ordered_json MakeClip(const Cycle& cycle);
nlohmann::ordered_json MakeClip(const Routine& routine);

/// Every clip of the game, by resource name under "Animations/".
std::vector<std::pair<std::string, nlohmann::ordered_json>> AllClips();

}  // namespace animgen
