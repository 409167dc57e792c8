#include "tools/animgen/ClipRecipes.h"

#include <cmath>
#include <map>
#include <utility>

namespace animgen {

namespace {

using Json = nlohmann::ordered_json;
using eng::Vector3;

const std::string R = "Root", B = "Root/Body", H = "Root/Body/Head";
const std::string URA = "Root/Body/UpperRightArm", LRA = URA + "/LowerRightArm";
const std::string ULA = "Root/Body/UpperLeftArm", LLA = ULA + "/LowerLeftArm";
const std::string URL = "Root/UpperRightLeg", LRL = URL + "/LowerRightLeg", RF = LRL + "/RightFoot";
const std::string ULL = "Root/UpperLeftLeg", LLL = ULL + "/LowerLeftLeg", LF = LLL + "/LeftFoot";

constexpr float kTau = 6.28318531f;

float Round4(float v) {
    const float r = std::round(v * 10000.0f) / 10000.0f;
    return r == 0.0f ? 0.0f : r;
}
Json V(Vector3 v) {
    return Json::array({Round4(v.x), Round4(v.y), Round4(v.z)});
}

Json Header(float length, bool loop, const std::string& what) {
    Json c = Json::object();
    c["// "] = what + ", written by tumble_animgen.";
    c["type"] = "AnimationClip";
    c["length"] = Round4(length);
    c["loop"] = loop;
    c["additive"] = true;
    c["tracks"] = Json::array();
    return c;
}

Joint J(const std::string& node, float x, float y = 0.0f, float z = 0.0f) {
    return {node, Vector3(x, y, z), false};
}
Joint P(const std::string& node, float x, float y, float z) {
    return {node, Vector3(x, y, z), true};
}

}  // namespace

Json MakeClip(const Cycle& cycle) {
    Json clip = Header(cycle.length, true, "The looping cycle \"" + cycle.name + "\"");
    // One track per node and channel, in the order the swings name them.
    std::vector<std::pair<std::string, bool>> order;
    for (const Swing& s : cycle.swings) {
        std::pair<std::string, bool> key{s.node, s.position};
        bool seen = false;
        for (const auto& o : order) seen = seen || o == key;
        if (!seen) order.push_back(key);
    }
    for (const auto& [node, position] : order) {
        Json track = Json::object();
        track["node"] = node;
        track["channel"] = position ? "Position" : "Rotation";
        Json keys = Json::array();
        for (int k = 0; k <= cycle.keys; ++k) {
            const float u = static_cast<float>(k) / static_cast<float>(cycle.keys);
            Vector3 v;
            for (const Swing& s : cycle.swings) {
                if (s.node != node || s.position != position) continue;
                float f = std::sin(kTau * (s.harmonic * u + s.phase));
                if (s.rectified) f = std::fmax(f, 0.0f);
                const float value = s.offset + s.amplitude * f;
                (s.axis == 0 ? v.x : s.axis == 1 ? v.y : v.z) += value;
            }
            Json key = Json::object();
            key["time"] = Round4(cycle.length * u);
            key["value"] = V(v);
            keys.push_back(key);
        }
        track["keys"] = keys;
        clip["tracks"].push_back(track);
    }
    return clip;
}

Json MakeClip(const Routine& routine) {
    Json clip = Header(routine.length, routine.loop, "The routine \"" + routine.name + "\"");
    std::vector<std::pair<std::string, bool>> order;
    for (const KeyPose& p : routine.poses)
        for (const Joint& j : p.joints) {
            std::pair<std::string, bool> key{j.node, j.position};
            bool seen = false;
            for (const auto& o : order) seen = seen || o == key;
            if (!seen) order.push_back(key);
        }
    for (const auto& [node, position] : order) {
        Json track = Json::object();
        track["node"] = node;
        track["channel"] = position ? "Position" : "Rotation";
        if (routine.step) track["interpolation"] = "Step";
        Json keys = Json::array();
        for (const KeyPose& p : routine.poses) {
            Vector3 v;  // a joint a pose leaves out is at rest in it
            for (const Joint& j : p.joints)
                if (j.node == node && j.position == position) v = j.value;
            Json key = Json::object();
            key["time"] = Round4(p.time);
            key["value"] = V(v);
            keys.push_back(key);
        }
        track["keys"] = keys;
        clip["tracks"].push_back(track);
    }
    return clip;
}

Cycle Idle(const std::string& name, float period, float breath) {
    Cycle c{name, period, 16, {}};
    c.swings = {
        {B, 0, breath, 0.0f},
        {H, 0, -breath * 0.6f, 0.1f},
        {URA, 2, 2.0f, 0.0f, 1.0f, 5.0f},
        {ULA, 2, -2.0f, 0.0f, 1.0f, -5.0f},
        {LRA, 0, 3.0f, 0.2f, 1.0f, -12.0f},
        {LLA, 0, 3.0f, 0.2f, 1.0f, -12.0f},
        {R, 1, 0.006f, 0.25f, 1.0f, 0.0f, false, true},
    };
    return c;
}

Cycle Gait(const std::string& name, float period, float stride, float swing, float bob, float lean) {
    Cycle c{name, period, 16, {}};
    c.swings = {
        // Legs in opposition; each knee bends while its leg swings forward.
        {URL, 0, -stride, 0.0f},
        {ULL, 0, stride, 0.0f},
        {LRL, 0, stride * 1.6f, 0.25f, 1.0f, 4.0f, true},
        {LLL, 0, stride * 1.6f, 0.75f, 1.0f, 4.0f, true},
        {RF, 0, stride * 0.4f, 0.1f},
        {LF, 0, -stride * 0.4f, 0.1f},
        // Arms against the legs, elbows a little bent.
        {URA, 0, swing, 0.0f},
        {ULA, 0, -swing, 0.0f},
        {URA, 2, 0.0f, 0.0f, 1.0f, 6.0f},
        {ULA, 2, 0.0f, 0.0f, 1.0f, -6.0f},
        {LRA, 0, swing * 0.3f, 0.25f, 1.0f, -20.0f - swing * 0.3f},
        {LLA, 0, swing * 0.3f, 0.75f, 1.0f, -20.0f - swing * 0.3f},
        // The torso leans and twists against the hips; the hips rise twice a loop.
        {B, 0, 0.0f, 0.0f, 1.0f, lean},
        {B, 1, 6.0f, 0.0f},
        {R, 1, -5.0f, 0.0f},
        {R, 1, bob, 0.75f, 2.0f, 0.0f, false, true},
    };
    return c;
}

// The descriptions are tables of poses: kept as laid out, one key pose to a line.
// clang-format off
std::vector<std::pair<std::string, Json>> AllClips() {
    std::vector<std::pair<std::string, Json>> out;
    out.emplace_back("Idle", MakeClip(Idle("Idle", 2.4f, 2.5f)));
    out.emplace_back("Walk", MakeClip(Gait("Walk", 0.9f, 28.0f, 22.0f, 0.025f, 4.0f)));
    out.emplace_back("Run", MakeClip(Gait("Run", 0.6f, 42.0f, 48.0f, 0.05f, 12.0f)));

    // Crouch, push off, tuck in the air; the last pose holds until the figure lands.
    out.emplace_back("Jump", MakeClip(Routine{"Jump", 0.55f, false, false,
        {{0.0f, {}},
         {0.12f, {J(URL, -35), J(ULL, -35), J(LRL, 60), J(LLL, 60), J(RF, -25), J(LF, -25), J(B, 20), J(URA, 40),
                  J(ULA, 40), P(R, 0, -0.12f, 0)}},
         {0.3f, {J(URL, 0), J(ULL, 0), J(LRL, 5), J(LLL, 5), J(B, -5), J(URA, -150, 0, 20), J(ULA, -150, 0, -20)}},
         {0.55f, {J(URL, -30), J(ULL, -10), J(LRL, 50), J(LLL, 30), J(URA, -40, 0, 70), J(ULA, -40, 0, -70)}}}}));

    // Both arms thrown forward and up from a lean back.
    out.emplace_back("Throw", MakeClip(Routine{"Throw", 0.5f, true, false,
        {{0.0f, {J(URA, -110, 0, 10), J(ULA, -110, 0, -10), J(LRA, -10), J(LLA, -10), J(B, -12), J(H, -10)}},
         {0.5f, {J(URA, -110, 0, 10), J(ULA, -110, 0, -10), J(LRA, -10), J(LLA, -10), J(B, -12), J(H, -10)}}}}));

    // The carrier's pull: leaning back with both arms reaching forward and low, stepping
    // backwards with short, heavy strides (the arms are put on the prop by the IK chains).
    {
        Cycle pull = Gait("PullHeavy", 1.1f, 18.0f, 0.0f, 0.02f, -14.0f);
        pull.swings.push_back({URA, 0, 0.0f, 0.0f, 1.0f, -70.0f});
        pull.swings.push_back({ULA, 0, 0.0f, 0.0f, 1.0f, -70.0f});
        pull.swings.push_back({R, 0, 3.0f, 0.0f, 2.0f, -6.0f});
        out.emplace_back("PullHeavy", MakeClip(pull));
    }

    // The carrier's throw: a wind-up over the shoulder, both arms swung forward and up as the
    // body steps into it, then back to rest by the end of the second.
    out.emplace_back("ThrowIn", MakeClip(Routine{"ThrowIn", 1.0f, false, false,
        {{0.0f, {}},
         {0.25f, {J(URA, -150, 0, 15), J(ULA, -150, 0, -15), J(LRA, -60), J(LLA, -60), J(B, -18), J(H, -8),
                  J(URL, 10), J(ULL, -20), J(LLL, 20)}},
         {0.45f, {J(URA, -80, 0, 8), J(ULA, -80, 0, -8), J(LRA, -5), J(LLA, -5), J(B, 22), J(H, 8),
                  J(URL, -25), J(ULL, 10), J(LRL, 25), P(R, 0, -0.05f, 0)}},
         {1.0f, {}}}}));

    // Five dances of 2.4 s, each starting and ending at rest so they leave to the idle cleanly.
    out.emplace_back("Dance1", MakeClip(Routine{"Dance1", 2.4f, false, false,  // both arms waving overhead
        {{0.0f, {}},
         {0.3f, {J(URA, 0, 0, 160), J(ULA, 0, 0, -30), J(B, 0, 0, -8)}},
         {0.6f, {J(URA, 0, 0, 150), J(ULA, 0, 0, -160), J(B, 0, 0, 0)}},
         {0.9f, {J(URA, 0, 0, 165), J(ULA, 0, 0, -145), J(B, 0, 0, 8), J(H, 0, 0, 10)}},
         {1.2f, {J(URA, 0, 0, 145), J(ULA, 0, 0, -165), J(B, 0, 0, -8), J(H, 0, 0, -10)}},
         {1.5f, {J(URA, 0, 0, 165), J(ULA, 0, 0, -145), J(B, 0, 0, 8), J(H, 0, 0, 10)}},
         {1.8f, {J(URA, 0, 0, 145), J(ULA, 0, 0, -165), J(B, 0, 0, -8), J(H, 0, 0, -10)}},
         {2.1f, {J(URA, 0, 0, 90), J(ULA, 0, 0, -90)}},
         {2.4f, {}}}}));
    out.emplace_back("Dance2", MakeClip(Routine{"Dance2", 2.4f, false, false,  // hip sway with pumping fists
        {{0.0f, {}},
         {0.3f, {J(R, 0, 0, 12), J(B, 0, 0, -16), J(URA, -60), J(LRA, -100), J(ULA, -20), J(LLA, -100), J(URL, 0, 0, -6),
                 P(R, 0.05f, 0, 0)}},
         {0.6f, {J(R, 0, 0, -12), J(B, 0, 0, 16), J(URA, -20), J(LRA, -100), J(ULA, -60), J(LLA, -100), J(ULL, 0, 0, 6),
                 P(R, -0.05f, 0, 0)}},
         {0.9f, {J(R, 0, 0, 12), J(B, 0, 0, -16), J(URA, -60), J(LRA, -100), J(ULA, -20), J(LLA, -100), J(URL, 0, 0, -6),
                 P(R, 0.05f, 0, 0)}},
         {1.2f, {J(R, 0, 0, -12), J(B, 0, 0, 16), J(URA, -20), J(LRA, -100), J(ULA, -60), J(LLA, -100), J(ULL, 0, 0, 6),
                 P(R, -0.05f, 0, 0)}},
         {1.5f, {J(R, 0, 0, 12), J(B, 0, 0, -16), J(URA, -60), J(LRA, -100), J(ULA, -20), J(LLA, -100), J(URL, 0, 0, -6),
                 P(R, 0.05f, 0, 0)}},
         {1.8f, {J(R, 0, 0, -12), J(B, 0, 0, 16), J(URA, -20), J(LRA, -100), J(ULA, -60), J(LLA, -100), J(ULL, 0, 0, 6),
                 P(R, -0.05f, 0, 0)}},
         {2.1f, {J(R, 0, 0, 0), J(URA, -30), J(LRA, -60), J(ULA, -30), J(LLA, -60)}},
         {2.4f, {}}}}));
    {
        Routine jacks{"Dance3", 2.4f, false, false, {{0.0f, {}}}};  // jumping jacks
        for (int i = 0; i < 6; ++i) {
            const float t = 0.4f * static_cast<float>(i);
            jacks.poses.push_back({t + 0.2f, {J(URA, 0, 0, 150), J(ULA, 0, 0, -150), J(URL, 0, 0, 14), J(ULL, 0, 0, -14),
                                              J(LRL, 10), J(LLL, 10), P(R, 0, 0.1f, 0)}});
            jacks.poses.push_back({t + 0.4f, {J(LRL, 25), J(LLL, 25), P(R, 0, -0.04f, 0)}});
        }
        jacks.poses.back().joints.clear();
        out.emplace_back("Dance3", MakeClip(jacks));
    }
    out.emplace_back("Dance4", MakeClip(Routine{"Dance4", 2.4f, false, true,  // the robot: poses held, then snapped
        {{0.0f, {J(URA, -90), J(LRA, 0), J(ULA, 0), J(LLA, -90)}},
         {0.3f, {J(URA, -90), J(LRA, -90), J(ULA, 0), J(LLA, -90), J(H, 0, 40)}},
         {0.6f, {J(URA, 0), J(LRA, -90), J(ULA, -90), J(LLA, -90), J(H, 0, 40), J(B, 0, 20)}},
         {0.9f, {J(URA, 0), J(LRA, -90), J(ULA, -90), J(LLA, 0), J(H, 0, -40), J(B, 0, 20)}},
         {1.2f, {J(URA, -90, 0, 30), J(LRA, -90), J(ULA, -90, 0, -30), J(LLA, -90), J(H, 0, -40), J(B, 0, -20)}},
         {1.5f, {J(URA, -90, 0, 30), J(LRA, 0), J(ULA, -90, 0, -30), J(LLA, 0), J(H, 0, 0), J(B, 0, -20)}},
         {1.8f, {J(URA, 0, 0, 90), J(LRA, 0), J(ULA, 0, 0, -90), J(LLA, 0), J(H, 15), J(B, 0, 0)}},
         {2.1f, {J(URA, 0, 0, 90), J(LRA, -90), J(ULA, 0, 0, -90), J(LLA, -90), J(H, -10)}},
         {2.4f, {}}}}));
    out.emplace_back("Dance5", MakeClip(Routine{"Dance5", 2.4f, false, false,  // a spin with the arms out, then a bow
        {{0.0f, {}},
         {0.3f, {J(R, 0, 0), J(URA, 0, 0, 90), J(ULA, 0, 0, -90), P(R, 0, 0.02f, 0)}},
         {0.6f, {J(R, 0, 90), J(URA, 0, 0, 95), J(ULA, 0, 0, -95), J(URL, 0, 0, 10)}},
         {0.9f, {J(R, 0, 180), J(URA, 0, 0, 90), J(ULA, 0, 0, -90)}},
         {1.2f, {J(R, 0, 270), J(URA, 0, 0, 95), J(ULA, 0, 0, -95), J(ULL, 0, 0, -10)}},
         {1.5f, {J(R, 0, 360), J(URA, 0, 0, 160), J(ULA, 0, 0, -160)}},
         {1.9f, {J(R, 0, 360), J(B, 45), J(H, 15), J(URA, -60), J(ULA, 40)}},
         {2.4f, {J(R, 0, 360)}}}}));

    // A speed curve rather than a pose: the node's position is read as a velocity (m/s) by the
    // obstacle's AnimationController. 12 m/s each way, turning in 0.1 s: 7.2 m of track.
    out.emplace_back("Sweep", MakeClip(Routine{"Sweep", 1.4f, true, false,
        {{0.0f, {P("Speed", 0, 0, 12)}},
         {0.6f, {P("Speed", 0, 0, 12)}},
         {0.7f, {P("Speed", 0, 0, -12)}},
         {1.3f, {P("Speed", 0, 0, -12)}},
         {1.4f, {P("Speed", 0, 0, 12)}}}}));
    return out;
}
// clang-format on

}  // namespace animgen
