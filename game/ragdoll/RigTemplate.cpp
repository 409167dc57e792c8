// Builds a character template from a style. Proportions follow an adult figure of 1.77 m
// scaled per character; masses follow the usual segment shares (hips and torso about 40 %,
// legs about 37 %, arms about 13 %, head 8 %). Joint frames are chosen so that the control
// law's poses read right: a positive x on a thigh target swings the leg forward, a negative x
// on a shin target bends the knee, a positive x on the torso target bends it forward, and the
// arm frames make the reach pose point the arms ahead at chest height.
#include "game/ragdoll/RigTemplate.h"

#include <cmath>
#include <fmt/format.h>

#include "engine/math/Vector3.h"
#include "game/ragdoll/APRController.h"

namespace game {

using Json = nlohmann::ordered_json;
using eng::Color;
using eng::Vector3;

namespace {

// Rounds to four decimals, which is a tenth of a millimetre for lengths: 0.12346 gives 0.1235. A
// tiny negative such as -0.00001 rounds to minus zero, which compares equal to zero and is swapped
// for plain zero.
float Round4(float v) {
    const float r = std::round(v * 10000.0f) / 10000.0f;
    return r == 0.0f ? 0.0f : r;  // no "-0.0" in the files
}

// Position is always written, rotation and scale only when they differ from zero and one, so
// whoever loads the file has to take a missing rotation as none and a missing scale as one. The
// comparison uses the values before rounding.
Json Transform(Vector3 position, Vector3 euler = {}, Vector3 scale = Vector3::One()) {
    Json t = Json::object();
    t["position"] = VectorJson(position);
    if (euler != Vector3()) t["rotation"] = VectorJson(euler);
    if (scale != Vector3::One()) t["scale"] = VectorJson(scale);
    return t;
}

}  // namespace

Json VectorJson(Vector3 v) { return Json::array({Round4(v.x), Round4(v.y), Round4(v.z)}); }

// Clamps each channel to 0..1 and rounds to the nearest of 256 steps; alpha is dropped. kGold (1,
// 0.78, 0.25) gives 255, 199 and 64, written "#ffc740". Without the clamp a channel above 1 would
// need three hex digits and spoil the format.
std::string HexColor(Color c) {
    auto b = [](float f) { return static_cast<int>(std::lround(std::fmin(std::fmax(f, 0.0f), 1.0f) * 255.0f)); };
    return fmt::format("#{:02x}{:02x}{:02x}", b(c.r), b(c.g), b(c.b));
}

// Makes a piece that is look and nothing else: one MeshRenderer, no collider and no body, so hats
// and faces never change how the figure collides. Position and euler angles (degrees) are local to
// the part the piece is appended to.
Json MakeVisual(const std::string& name, const char* primitive, Vector3 position, Vector3 scale, Color color,
                const char* material, Vector3 euler) {
    Json o = Json::object();
    o["name"] = name;
    o["layer"] = "Player_1";
    o["transform"] = Transform(position, euler, scale);
    Json r = Json::object();
    r["type"] = "MeshRenderer";
    r["primitive"] = primitive;
    r["material"] = material;
    r["color"] = HexColor(color);
    o["components"] = Json::array({r});
    return o;
}

namespace {

Json V(Vector3 v) { return VectorJson(v); }
// Scales the colour channels and keeps alpha. A factor above 1 may leave the 0..1 range; HexColor
// clamps that when the colour is written.
Color Shade(Color c, float k) { return Color(c.r * k, c.g * k, c.b * k, c.a); }

/// Half the fore-and-aft distance between the feet at rest, m.
constexpr float kStanceStagger = 0.07f;

const Color kWhite(0.97f, 0.97f, 0.97f, 1.0f);
const Color kBlack(0.07f, 0.07f, 0.08f, 1.0f);
const Color kEyeWhite(1.0f, 1.0f, 1.0f, 1.0f);
const Color kGold(1.0f, 0.78f, 0.25f, 1.0f);
const Color kSilver(0.78f, 0.80f, 0.84f, 1.0f);

constexpr const char* kCloth = kClothMaterial;
constexpr const char* kSkin = kSkinMaterial;
constexpr const char* kShiny = kShinyMaterial;
constexpr const char* kGlow = kGlowMaterial;

Json Visual(const std::string& name, const char* primitive, Vector3 position, Vector3 scale, Color color,
            const char* material = kCloth, Vector3 euler = {}) {
    return MakeVisual(name, primitive, position, scale, color, material, euler);
}

// The x axis has separate low and high ends, y and z one value each. {-20, 60, 15, 20} therefore
// lets x run from -20 to 60 and gives y 15 and z 20.
struct Limits {
    float lowX, highX, y, z;  ///< degrees
};

// Filled by position in the braces below, so the order of these members matters. `rest` is a
// quaternion in x, y, z, w order; a joint that leaves it out rests at the identity, which is a
// straight limb.
struct JointSpec {
    Vector3 axis = Vector3::Right();
    Vector3 secondary = Vector3::Up();
    Limits limits{0, 0, 0, 0};
    float spring = 0.0f;
    float rest[4] = {0, 0, 0, 1};  ///< authored target: the rest pose the controller stores
};

// A pure spring: damping is zero for every drive the builder writes.
Json Drive(float spring) {
    Json d = Json::object();
    d["positionSpring"] = spring;
    d["positionDamper"] = 0.0f;
    return d;
}

Json LimitJson(float degrees) {
    Json l = Json::object();
    l["limit"] = degrees;
    return l;
}

// Ties a part to `connectedPath` by a ball joint with limits: no sliding, limited turning on all
// three axes. The anchor is the part's own origin, so each part's origin must lie at its joint;
// that is why limbs hang from theirs with colliders centred at minus half their length. The same
// spring serves the x drive and the yz drive.
Json Joint(const std::string& connectedPath, const JointSpec& j) {
    Json c = Json::object();
    c["type"] = "ConfigurableJoint";
    c["connectedBody"] = connectedPath;
    c["anchor"] = V(Vector3());
    c["axis"] = V(j.axis);
    c["secondaryAxis"] = V(j.secondary);
    c["xMotion"] = "Locked";
    c["yMotion"] = "Locked";
    c["zMotion"] = "Locked";
    c["angularXMotion"] = "Limited";
    c["angularYMotion"] = "Limited";
    c["angularZMotion"] = "Limited";
    c["lowAngularXLimit"] = LimitJson(j.limits.lowX);
    c["highAngularXLimit"] = LimitJson(j.limits.highX);
    c["angularYLimit"] = LimitJson(j.limits.y);
    c["angularZLimit"] = LimitJson(j.limits.z);
    c["targetRotation"] = Json::array({j.rest[0], j.rest[1], j.rest[2], j.rest[3]});
    c["rotationDriveMode"] = "XYAndZ";
    c["angularXDrive"] = Drive(j.spring);
    c["angularYZDrive"] = Drive(j.spring);
    return c;
}

// Every body of the rig passes through here, so damping, spin limit and sleep rule are the same
// for all parts, and callers choose just the mass and whether fast motion is swept.
Json Body(float mass, bool swept = false) {
    Json b = Json::object();
    b["type"] = "Rigidbody";
    b["mass"] = Round4(mass);
    b["angularDrag"] = 0.05f;
    b["maxAngularVelocity"] = 20.0f;
    b["neverSleep"] = true;
    // The trunk and legs are held together by joints and never outrun their own size against
    // the house. A punching fist and forearm do: at full swing they cross more than a wall's
    // thickness in one step, and a fist left beyond a wall anchors the mover there for good,
    // so those get the swept test.
    b["collisionDetectionMode"] = swept ? "Continuous" : "Discrete";
    return b;
}

Json Friction(float f) {
    Json m = Json::object();
    m["dynamicFriction"] = f;
    m["staticFriction"] = f;
    m["bounciness"] = 0.0f;
    return m;
}

Json Box(Vector3 center, Vector3 size, float friction) {
    Json c = Json::object();
    c["type"] = "BoxCollider";
    c["material"] = Friction(friction);
    c["center"] = V(center);
    c["size"] = V(size);
    return c;
}

// The height is raised to at least the diameter, below which the shape would be less than a
// sphere: radius 0.06 with height 0.1 is written as height 0.12. This can matter for stout, short
// styles, whose radius grows with girth while the length follows height.
Json Capsule(Vector3 center, float radius, float height, float friction) {
    Json c = Json::object();
    c["type"] = "CapsuleCollider";
    c["material"] = Friction(friction);
    c["center"] = V(center);
    c["radius"] = Round4(radius);
    c["height"] = Round4(std::fmax(height, 2.0f * radius));
    c["direction"] = 1;
    return c;
}

Json Sphere(Vector3 center, float radius, float friction) {
    Json c = Json::object();
    c["type"] = "SphereCollider";
    c["material"] = Friction(friction);
    c["center"] = V(center);
    c["radius"] = Round4(radius);
    return c;
}

// Serves ImpactContact and FeetContact, which need nothing but the path of the mover. HandContact
// also needs its side and is written out in makeArm.
Json Sensor(const char* type, const std::string& moverPath) {
    Json c = Json::object();
    c["type"] = type;
    c["APR_Player"] = moverPath;
    return c;
}

// Both arrays are made up front. That fixes the key order in the file, and it lets callers hold a
// reference to one array while appending to the other: ordered_json keeps an object's keys in a
// vector, so adding a missing key later could move the values and leave such a reference dangling.
Json Part(const std::string& name, Vector3 localPosition) {
    Json o = Json::object();
    o["name"] = name;
    o["layer"] = "Player_1";
    o["transform"] = Transform(localPosition);
    o["components"] = Json::array();
    o["children"] = Json::array();
    return o;
}

/// The face every character without a helmet shows: eyes, nose and mouth on the head sphere.
void AddFace(Json& head, const CharacterStyle& s, float hs, bool mouth = true) {
    // All offsets are multiples of the head scale, measured from the neck joint. Depths are
    // stacked so that each layer shows: at scale 1 the eyeball's front is at 0.103 + 0.015 = 0.118
    // and the pupil's at 0.117 + 0.006 = 0.123, so the pupil stands out by 5 mm.
    auto& ch = head["children"];
    for (int side : {-1, 1}) {
        const float x = 0.045f * side * hs;
        ch.push_back(Visual(side < 0 ? "EyeRight" : "EyeLeft", "Sphere", Vector3(x, 0.16f * hs, 0.103f * hs),
                            Vector3(0.055f, 0.06f, 0.03f) * hs, kEyeWhite, kSkin));
        ch.push_back(Visual(side < 0 ? "PupilRight" : "PupilLeft", "Sphere", Vector3(x, 0.158f * hs, 0.117f * hs),
                            Vector3(0.028f, 0.034f, 0.012f) * hs, kBlack, kShiny));
    }
    ch.push_back(Visual("Nose", "Sphere", Vector3(0, 0.125f * hs, 0.122f * hs), Vector3(0.04f, 0.035f, 0.03f) * hs,
                        Shade(s.skin, 0.9f), kSkin));
    // The pirate passes false here, as his beard covers the place of the mouth.
    if (mouth)
        ch.push_back(Visual("Mouth", "Cube", Vector3(0, 0.08f * hs, 0.112f * hs), Vector3(0.055f, 0.012f, 0.01f) * hs,
                            Color(0.55f, 0.15f, 0.15f, 1.0f), kSkin));
}

void AddHair(Json& head, const CharacterStyle& s, float hs) {
    head["children"].push_back(Visual("Hair", "Sphere", Vector3(0, 0.175f * hs, -0.012f * hs),
                                      Vector3(0.262f, 0.22f, 0.262f) * hs, s.hair));
}

/// The distinctive feature, on the head (and some on the torso or arms).
void AddFeature(Json& head, Json& torso, Json& lowerArmR, Json& lowerArmL, const CharacterStyle& s, float hs,
                float h, float g) {
    // Head pieces scale with hs on all axes; torso and arm pieces take girth for width and depth
    // and height for length. The outer sizes of the headgear are repeated as numbers in
    // CharacterAnchorSizes, so a hat that is resized here has to be resized there, or accessories
    // will float or sink in.
    auto& hc = head["children"];
    auto& tc = torso["children"];
    switch (s.feature) {
        case CharacterFeature::Cap:
            AddFace(head, s, hs);
            hc.push_back(Visual("CapDome", "Sphere", Vector3(0, 0.195f * hs, -0.005f * hs),
                                Vector3(0.272f, 0.17f, 0.272f) * hs, s.accent));
            hc.push_back(Visual("CapBrim", "Cube", Vector3(0, 0.205f * hs, 0.13f * hs),
                                Vector3(0.2f, 0.016f, 0.13f) * hs, s.accent, kCloth, Vector3(-10, 0, 0)));
            // The quarter turn about z lays the capsule's long axis across the face.
            hc.push_back(Visual("Moustache", "Capsule", Vector3(0, 0.1f * hs, 0.12f * hs),
                                Vector3(0.035f, 0.05f, 0.025f) * hs, s.hair, kCloth, Vector3(0, 0, 90)));
            break;
        case CharacterFeature::Headband:
            AddFace(head, s, hs);
            AddHair(head, s, hs);
            hc.push_back(Visual("Sweatband", "Cylinder", Vector3(0, 0.2f * hs, 0), Vector3(0.272f, 0.022f, 0.272f) * hs,
                                s.accent));
            // At 0.22 of the 0.29 long forearm the band sits near the wrist, and its width of 0.1
            // is a little more than the forearm's 0.09, so it shows all round.
            for (Json* arm : {&lowerArmR, &lowerArmL})
                (*arm)["children"].push_back(Visual("Wristband", "Cylinder", Vector3(0, -0.22f * h, 0),
                                                    Vector3(0.1f * g, 0.025f * h, 0.1f * g), s.accent));
            break;
        case CharacterFeature::ChefHat:
            AddFace(head, s, hs);
            AddHair(head, s, hs);
            hc.push_back(Visual("HatBand", "Cylinder", Vector3(0, 0.27f * hs, 0), Vector3(0.22f, 0.08f, 0.22f) * hs,
                                kWhite));
            hc.push_back(Visual("HatPuff", "Sphere", Vector3(0, 0.4f * hs, 0), Vector3(0.3f, 0.2f, 0.3f) * hs, kWhite));
            tc.push_back(Visual("Neckerchief", "Cube", Vector3(0, 0.4f * h, 0.09f * g),
                                Vector3(0.16f * g, 0.07f * h, 0.04f * g), s.accent, kCloth, Vector3(15, 0, 0)));
            break;
        case CharacterFeature::Antenna:
            // No face and, in MakeCharacterTemplate, no skull either: the cube is the whole head.
            // The visor and grille are centred at 0.126, just beyond its front at 0.125.
            hc.push_back(Visual("RobotHead", "Cube", Vector3(0, 0.14f * hs, 0), Vector3(0.27f, 0.25f, 0.25f) * hs,
                                s.skin, kShiny));
            hc.push_back(Visual("Visor", "Cube", Vector3(0, 0.165f * hs, 0.126f * hs), Vector3(0.2f, 0.06f, 0.012f) * hs,
                                s.accent, kGlow));
            hc.push_back(Visual("Grille", "Cube", Vector3(0, 0.07f * hs, 0.126f * hs), Vector3(0.1f, 0.03f, 0.012f) * hs,
                                kBlack, kShiny));
            hc.push_back(Visual("AntennaRod", "Cylinder", Vector3(0, 0.31f * hs, 0), Vector3(0.016f, 0.05f, 0.016f) * hs,
                                kBlack, kShiny));
            hc.push_back(Visual("AntennaBall", "Sphere", Vector3(0, 0.37f * hs, 0), Vector3(0.055f, 0.055f, 0.055f) * hs,
                                Color(1.0f, 0.25f, 0.2f, 1.0f), kGlow));
            for (int side : {-1, 1})
                hc.push_back(Visual(side < 0 ? "BoltRight" : "BoltLeft", "Cylinder",
                                    Vector3(0.14f * side * hs, 0.14f * hs, 0), Vector3(0.05f, 0.012f, 0.05f) * hs,
                                    kSilver, kShiny, Vector3(0, 0, 90)));
            // The chest's front face is at 0.105 times girth; a centre at 0.107 keeps the thin
            // panel in front of it. The astronaut's badge and the knight's tabard use the same
            // depth.
            tc.push_back(Visual("ChestPanel", "Cube", Vector3(0, 0.25f * h, 0.107f * g),
                                Vector3(0.16f * g, 0.1f * h, 0.01f), s.accent, kGlow));
            break;
        case CharacterFeature::PirateHat:
            AddFace(head, s, hs, false);
            hc.push_back(Visual("Beard", "Sphere", Vector3(0, 0.065f * hs, 0.075f * hs), Vector3(0.19f, 0.14f, 0.13f) * hs,
                                s.hair));
            hc.push_back(Visual("EyePatch", "Cube", Vector3(-0.045f * hs, 0.16f * hs, 0.121f * hs),
                                Vector3(0.06f, 0.055f, 0.012f) * hs, kBlack));
            hc.push_back(Visual("PatchStrap", "Cube", Vector3(0, 0.19f * hs, 0.1f * hs), Vector3(0.25f, 0.012f, 0.012f) * hs,
                                kBlack, kCloth, Vector3(0, 0, -18)));
            hc.push_back(Visual("HatBrim", "Cylinder", Vector3(0, 0.235f * hs, 0), Vector3(0.38f, 0.018f, 0.32f) * hs,
                                kBlack));
            hc.push_back(Visual("HatCrown", "Cylinder", Vector3(0, 0.285f * hs, 0), Vector3(0.23f, 0.055f, 0.23f) * hs,
                                kBlack));
            // The band is 0.235 wide against the crown's 0.23, which is what makes it visible
            // around the crown.
            hc.push_back(Visual("HatBand", "Cylinder", Vector3(0, 0.255f * hs, 0), Vector3(0.235f, 0.014f, 0.235f) * hs,
                                kGold, kShiny));
            hc.push_back(Visual("Skull", "Sphere", Vector3(0, 0.29f * hs, 0.115f * hs), Vector3(0.045f, 0.045f, 0.01f) * hs,
                                kWhite));
            break;
        case CharacterFeature::Helmet:
            AddFace(head, s, hs);
            hc.push_back(Visual("HelmetShell", "Sphere", Vector3(0, 0.14f * hs, -0.01f * hs), Vector3(0.36f, 0.36f, 0.36f) * hs,
                                kWhite, kShiny));
            hc.push_back(Visual("Visor", "Sphere", Vector3(0, 0.15f * hs, 0.07f * hs), Vector3(0.27f, 0.21f, 0.24f) * hs,
                                kGold, kShiny));
            // Its back is at -0.16 - 0.05 = -0.21 times girth, the figure CharacterAnchorSizes
            // uses as this character's torso depth.
            tc.push_back(Visual("LifePack", "Cube", Vector3(0, 0.24f * h, -0.16f * g), Vector3(0.26f * g, 0.3f * h, 0.1f * g),
                                kSilver, kShiny));
            tc.push_back(Visual("Badge", "Cube", Vector3(0.08f * g, 0.3f * h, 0.107f * g), Vector3(0.07f * g, 0.05f * h, 0.01f),
                                s.accent));
            break;
        case CharacterFeature::KnightHelmet:
            // Like the robot, the knight has no face or skull of his own: the cylinder and the
            // sphere on top close the head entirely.
            hc.push_back(Visual("Helm", "Cylinder", Vector3(0, 0.14f * hs, 0), Vector3(0.285f, 0.14f, 0.285f) * hs, kSilver,
                                kShiny));
            hc.push_back(Visual("HelmTop", "Sphere", Vector3(0, 0.27f * hs, 0), Vector3(0.285f, 0.12f, 0.285f) * hs, kSilver,
                                kShiny));
            hc.push_back(Visual("VisorSlit", "Cube", Vector3(0, 0.17f * hs, 0.14f * hs), Vector3(0.18f, 0.022f, 0.012f) * hs,
                                kBlack));
            hc.push_back(Visual("Plume", "Capsule", Vector3(0, 0.38f * hs, -0.05f * hs), Vector3(0.06f, 0.1f, 0.06f) * hs,
                                s.accent, kCloth, Vector3(-35, 0, 0)));
            tc.push_back(Visual("Tabard", "Cube", Vector3(0, 0.17f * h, 0.107f * g), Vector3(0.22f * g, 0.3f * h, 0.012f),
                                s.accent));
            tc.push_back(Visual("Crest", "Sphere", Vector3(0, 0.25f * h, 0.115f * g), Vector3(0.08f * g, 0.08f * h, 0.01f),
                                kGold, kShiny));
            break;
        case CharacterFeature::NinjaMask:
            // The hood, in the shirt's colour, lies over the ordinary skull: radius 0.1325 against
            // 0.125.
            hc.push_back(Visual("Hood", "Sphere", Vector3(0, 0.14f * hs, -0.004f * hs), Vector3(0.265f, 0.265f, 0.265f) * hs,
                                s.shirt));
            hc.push_back(Visual("FaceSlit", "Cube", Vector3(0, 0.16f * hs, 0.108f * hs), Vector3(0.15f, 0.05f, 0.03f) * hs,
                                s.skin, kSkin));
            for (int side : {-1, 1})
                hc.push_back(Visual(side < 0 ? "EyeRight" : "EyeLeft", "Sphere", Vector3(0.04f * side * hs, 0.16f * hs, 0.125f * hs),
                                    Vector3(0.026f, 0.03f, 0.01f) * hs, kBlack, kShiny));
            hc.push_back(Visual("Headband", "Cylinder", Vector3(0, 0.215f * hs, 0), Vector3(0.272f, 0.025f, 0.272f) * hs,
                                s.accent));
            // The turn of 12 degrees takes the sign of the side, so the two ends of the knot
            // spread apart.
            for (int side : {-1, 1})
                hc.push_back(Visual(side < 0 ? "TailRight" : "TailLeft", "Cube",
                                    Vector3(0.03f * side * hs, 0.17f * hs, -0.17f * hs), Vector3(0.03f, 0.012f, 0.14f) * hs,
                                    s.accent, kCloth, Vector3(-30, 12.0f * side, 0)));
            tc.push_back(Visual("Sash", "Cube", Vector3(0, 0.05f * h, 0), Vector3(0.35f * g, 0.05f * h, 0.22f * g), s.accent));
            break;
    }
}

/// An empty object that accessories are attached to.
Json Anchor(const char* name, Vector3 position) {
    // It has a name and a transform but no renderer. LookOnly keeps both, so the anchors are also
    // there in the animated models and the equipment's paths find them.
    Json o = Json::object();
    o["name"] = name;
    o["layer"] = "Player_1";
    o["transform"] = Transform(position);
    return o;
}

}  // namespace

// Gives the sizes accessories are fitted to, in the frames of the parts that carry them: crown,
// eye height and face front from the neck joint, torso centre from the waist joint, pelvis as the
// height of Root above the soles. MakeCharacterTemplate places the anchors by these values, so the
// two agree by construction.
AnchorSizes CharacterAnchorSizes(const CharacterStyle& s) {
    const float h = s.height, g = s.girth, hs = s.headScale;
    // The head as drawn: a 0.25 sphere centred 0.14 above the neck, unless the feature's
    // headgear is wider or taller (the numbers are those of AddFeature's pieces).
    float radius = 0.125f, crown = 0.265f, front = 0.125f;
    switch (s.feature) {
        // How the numbers follow from the pieces: the cap's dome is 0.272 wide, so radius 0.136,
        // and its top is 0.195 + 0.17 / 2 = 0.28.
        case CharacterFeature::Cap: radius = 0.136f; crown = 0.28f; break;
        case CharacterFeature::Headband: radius = 0.136f; crown = 0.285f; break;
        case CharacterFeature::ChefHat: radius = 0.15f; crown = 0.5f; break;
        case CharacterFeature::Antenna: radius = 0.135f; crown = 0.265f; front = 0.135f; break;
        case CharacterFeature::PirateHat: radius = 0.16f; crown = 0.31f; break;
        // The front here is the visor's, 0.07 + 0.24 / 2 = 0.19, which lies beyond the shell.
        case CharacterFeature::Helmet: radius = 0.18f; crown = 0.32f; front = 0.19f; break;
        case CharacterFeature::KnightHelmet: radius = 0.1425f; crown = 0.33f; front = 0.145f; break;
        case CharacterFeature::NinjaMask: radius = 0.1325f; crown = 0.2725f; front = 0.135f; break;
    }
    AnchorSizes a;
    a.headRadius = radius * hs;
    a.crown = crown * hs;
    a.eyeHeight = 0.16f * hs;
    a.faceFront = front * hs;
    // The astronaut's life-support pack makes the back deeper than the front.
    const float depth = s.feature == CharacterFeature::Helmet ? 0.21f * g : 0.105f * g;
    // Half the drawn chest of 0.34 by 0.38, which starts at the waist joint, so its centre is also
    // 0.19 up.
    a.torsoHalf = Vector3(0.17f * g, 0.19f * h, depth);
    a.torsoCentre = 0.19f * h;
    a.hipHalfWidth = 0.15f * g;
    // Must equal the pelvis height in MakeCharacterTemplate: the movement anchor is put this far
    // below Root in order to land on the ground.
    a.pelvis = 0.98f * h;
    return a;
}

// Builds the full ragdoll. Lengths and joint frames come first, then the parts with their bodies,
// colliders, joints and sensors, then the nesting, and last the controller that refers to each
// part by path. The style's id is both the name of the top object and the first element of all
// these paths, so it has to be a usable object name.
nlohmann::ordered_json MakeCharacterTemplate(const CharacterStyle& s) {
    const float h = s.height, g = s.girth, hs = s.headScale, m = s.massScale;
    const std::string top = s.id;
    const std::string rootPath = top + "/Root";
    const std::string bodyPath = rootPath + "/Body";

    // Heights of the joints above the soles (m), at height 1.
    const float ankle = 0.085f * h, knee = 0.505f * h, hip = 0.925f * h, pelvis = 0.98f * h, waist = 1.07f * h;
    // These are heights above the ground, while a Part is placed relative to its parent, hence the
    // subtractions below: at height 1 the torso sits 1.07 - 0.98 = 0.09 above the root, the head
    // 1.5 - 1.07 = 0.43 above the waist and the hips 0.055 below the root.
    const float neck = 1.5f * h, shoulder = 1.43f * h;
    const float hipX = 0.095f * g, shoulderX = 0.235f * g;
    // At height 1 thigh and shin both come to 0.42. Lengths follow height and the sideways offsets
    // follow girth, so a stout style gets a wider stance but no longer legs.
    const float thigh = hip - knee, shin = knee - ankle, upperArm = 0.32f * h, foreArm = 0.29f * h;
    const float footFriction = 0.25f, bodyFriction = 0.5f;

    // Joint frames and limits (degrees). Legs and the right arm use +x; the torso and head use
    // -x so that a positive target x bends them forward; the left arm mirrors the right one.
    // The rest stance staggers the feet (right ahead, left behind) so that, facing along the
    // world's z axis, the centre of mass stands between them and step prediction (which
    // compares world z) leaves a still mover still. The ankles undo the thighs' tilt.
    const float stagger = std::asin(std::fmin(kStanceStagger / (hip - ankle), 0.5f)) * 0.5f;
    // `stagger` is already the half angle a quaternion needs. At height 1 the legs are 0.84 long,
    // asin(0.07 / 0.84) is 4.8 degrees and half of it gives qs 0.0417 and qc 0.9991. The distance
    // does not scale with height, so short legs tilt more; the cap of 0.5 stops the tilt at 30
    // degrees and keeps asin within its domain.
    const float qs = std::sin(stagger), qc = std::cos(stagger);
    const JointSpec thighRight{Vector3::Right(), Vector3::Up(), {-20, 60, 15, 20}, 500, {qs, 0, 0, qc}};
    const JointSpec thighLeft{Vector3::Right(), Vector3::Up(), {-20, 60, 15, 20}, 500, {-qs, 0, 0, qc}};
    // The upper end of zero keeps the knee from bending forwards. With no rest pose given the leg
    // is straight at rest, which the stagger angle relies on.
    const JointSpec kneeJoint{Vector3::Right(), Vector3::Up(), {-130, 0, 5, 5}, 500};
    const JointSpec ankleRight{Vector3::Right(), Vector3::Up(), {-30, 35, 10, 12}, 500, {-qs, 0, 0, qc}};
    const JointSpec ankleLeft{Vector3::Right(), Vector3::Up(), {-30, 35, 10, 12}, 500, {qs, 0, 0, qc}};
    const JointSpec torsoJoint{Vector3::Left(), Vector3::Up(), {-25, 55, 35, 20}, 500};
    const JointSpec neckJoint{Vector3::Left(), Vector3::Up(), {-35, 35, 55, 20}, 500};
    // The shoulder frames are turned (Euler 180, -15, 0 for the right arm) so that the reach
    // pose holds the arms straight ahead, hands together at chest height (a carried prop rides
    // there while walking), and the strike pose punches ahead. The rest pose holds the arms 20
    // degrees forward with the elbows a little bent, hands ahead of the thighs where props are
    // met: a mover's ready stance.
    const JointSpec upperRight{Vector3(0.9659f, 0, 0.2588f), Vector3::Down(), {-70, 160, 100, 100}, 500,
                               {0.1542f, 0.0091f, 0.0947f, 0.9835f}};
    // The mirror image of the right arm: x of the axis changes sign, the secondary axis points the
    // other way, the x range -70..160 turns into -160..70 and the rest quaternion's x and z are
    // negated. Any change to one arm has to be carried over in the same way. 0.9659 and 0.2588 are
    // the cosine and sine of 15 degrees.
    const JointSpec upperLeft{Vector3(-0.9659f, 0, 0.2588f), Vector3::Up(), {-160, 70, 100, 100}, 500,
                              {-0.1542f, 0.0091f, -0.0947f, 0.9835f}};
    // 0.2164 and 0.9763 are the sine and cosine of 12.5 degrees, so the elbow rests bent by 25
    // degrees.
    const JointSpec lowerRight{Vector3::Right(), Vector3::Up(), {-5, 140, 40, 10}, 500, {0.2164f, 0, 0, 0.9763f}};
    const JointSpec lowerLeft{Vector3::Left(), Vector3::Down(), {-140, 5, 40, 10}, 500, {-0.2164f, 0, 0, 0.9763f}};

    Json root = Part("Root", Vector3(0, pelvis, 0));
    root["tag"] = "Player";
    {
        // The tag is added before this reference is taken on purpose of order: a new key on root
        // while `c` is in use could move root's storage. Appending to "children" inside the block
        // is fine, since Part has already made that key.
        auto& c = root["components"];
        c.push_back(Body(10.0f * m));
        c.push_back(Box(Vector3(), Vector3(0.30f * g, 0.18f * h, 0.19f * g), bodyFriction));
        // With no connected body and all motions free, this joint holds nothing in place; just its
        // drives act, turning the root towards the identity. The spring is ten times that of the
        // other joints because it has to keep the whole figure upright.
        Json j = Json::object();
        j["type"] = "ConfigurableJoint";
        j["anchor"] = V(Vector3());
        j["axis"] = V(Vector3::Right());
        j["secondaryAxis"] = V(Vector3::Up());
        j["xMotion"] = "Free";
        j["yMotion"] = "Free";
        j["zMotion"] = "Free";
        j["angularXMotion"] = "Free";
        j["angularYMotion"] = "Free";
        j["angularZMotion"] = "Free";
        j["targetRotation"] = Json::array({0, 0, 0, 1});
        j["rotationDriveMode"] = "XYAndZ";
        j["angularXDrive"] = Drive(5000.0f);
        j["angularYZDrive"] = Drive(5000.0f);
        c.push_back(j);
        c.push_back(Sensor("ImpactContact", top));
        // The controller's SoundSource is the path of Root, so the source has to stay on this
        // object. It is silent until something plays on it.
        Json src = Json::object();
        src["type"] = "AudioSource";
        src["playOnAwake"] = false;
        src["spatialBlend"] = 0.0f;
        src["volume"] = 0.9f;
        c.push_back(src);
        root["children"].push_back(Visual("Pelvis", "Cube", Vector3(), Vector3(0.30f * g, 0.18f * h, 0.19f * g), s.trousers));
        // A centimetre wider and deeper than the pelvis at girth 1, so the belt shows around it.
        root["children"].push_back(Visual("Belt", "Cube", Vector3(0, 0.075f * h, 0), Vector3(0.31f * g, 0.035f * h, 0.2f * g),
                                          Shade(s.trousers, 0.45f)));
    }

    Json body = Part("Body", Vector3(0, waist - pelvis, 0));
    {
        auto& c = body["components"];
        c.push_back(Body(16.0f * m));
        // The collider starts at the waist joint and runs 0.42 up, a little further than the 0.38
        // of the drawn chest.
        c.push_back(Box(Vector3(0, 0.21f * h, 0), Vector3(0.34f * g, 0.42f * h, 0.21f * g), bodyFriction));
        c.push_back(Joint(rootPath, torsoJoint));
        c.push_back(Sensor("ImpactContact", top));
        auto& v = body["children"];
        v.push_back(Visual("Chest", "Cube", Vector3(0, 0.19f * h, 0), Vector3(0.34f * g, 0.38f * h, 0.21f * g), s.shirt));
        // Turned to lie across the chest, so its length is scaled by girth instead of height.
        v.push_back(Visual("Shoulders", "Capsule", Vector3(0, 0.37f * h, 0), Vector3(0.21f * g, 0.22f * g, 0.21f * g), s.shirt,
                           kCloth, Vector3(0, 0, 90)));
        v.push_back(Visual("Neck", "Cylinder", Vector3(0, 0.44f * h, 0), Vector3(0.09f * g, 0.03f * h, 0.09f * g), s.skin, kSkin));
    }

    Json head = Part("Head", Vector3(0, neck - waist, 0));
    {
        auto& c = head["components"];
        c.push_back(Body(5.0f * m));
        // The collider is the bare head whatever the headgear; hats and helmets pass through
        // things.
        c.push_back(Sphere(Vector3(0, 0.14f * hs, 0), 0.125f * hs, bodyFriction));
        c.push_back(Joint(bodyPath, neckJoint));
        c.push_back(Sensor("ImpactContact", top));
        // The robot's cube and the knight's helm enclose the head completely, so a skull inside
        // would never be seen.
        if (s.feature != CharacterFeature::Antenna && s.feature != CharacterFeature::KnightHelmet)
            head["children"].push_back(Visual("Skull", "Sphere", Vector3(0, 0.14f * hs, 0), Vector3(0.25f, 0.25f, 0.25f) * hs,
                                              s.skin, kSkin));
    }

    // The three segments stay separate until AddFeature has run, because wristbands are added to
    // the forearm and nesting stores a copy.
    struct ArmParts {
        Json upper, lower, hand;
    };
    auto makeArm = [&](bool right) {
        const float side = right ? 1.0f : -1.0f;
        const std::string upperName = right ? "UpperRightArm" : "UpperLeftArm";
        const std::string lowerName = right ? "LowerRightArm" : "LowerLeftArm";
        const std::string upperPath = bodyPath + "/" + upperName;
        // The hand's centre is one fist radius beyond the end of the forearm: 0.29 + 0.055 = 0.345
        // below the elbow at height and girth 1.
        ArmParts a{Part(upperName, Vector3(shoulderX * side, shoulder - waist, 0)), Part(lowerName, Vector3(0, -upperArm, 0)),
                   Part(right ? "RightHand" : "LeftHand", Vector3(0, -foreArm - 0.055f * g, 0))};
        a.upper["components"].push_back(Body(2.2f * m));
        // The extra 0.06 lets the capsule reach 0.03 past the shoulder and the elbow, so no gap
        // opens between the shapes when the arm bends.
        a.upper["components"].push_back(Capsule(Vector3(0, -upperArm * 0.5f, 0), 0.05f * g, upperArm + 0.06f * g, bodyFriction));
        a.upper["components"].push_back(Joint(bodyPath, right ? upperRight : upperLeft));
        a.upper["components"].push_back(Sensor("ImpactContact", top));
        a.upper["children"].push_back(Visual("Sleeve", "Capsule", Vector3(0, -upperArm * 0.5f, 0),
                                             Vector3(0.1f * g, upperArm * 0.5f + 0.025f, 0.1f * g), s.shirt));

        a.lower["components"].push_back(Body(1.4f * m, true));
        a.lower["components"].push_back(Capsule(Vector3(0, -foreArm * 0.5f, 0), 0.045f * g, foreArm, bodyFriction));
        a.lower["components"].push_back(Joint(upperPath, right ? lowerRight : lowerLeft));
        a.lower["children"].push_back(Visual("Forearm", "Capsule", Vector3(0, -foreArm * 0.5f, 0),
                                             Vector3(0.09f * g, foreArm * 0.5f + 0.02f, 0.09f * g), s.skin, kSkin));

        // The hand has its own body for the punch impulse and the grab joint; its link to the
        // forearm is a locked configurable joint, since a fixed joint on the hand is the grab.
        auto& hc = a.hand["components"];
        hc.push_back(Body(0.5f * m, true));
        hc.push_back(Sphere(Vector3(), 0.055f * g, bodyFriction));
        Json lock = Json::object();
        lock["type"] = "ConfigurableJoint";
        lock["connectedBody"] = upperPath + "/" + lowerName;
        // One radius up from the hand's centre is the end of the forearm, so the lock is made
        // where the two meet. If the hand's offset above changes, this has to change with it.
        lock["anchor"] = V(Vector3(0, 0.055f * g, 0));
        for (const char* k : {"xMotion", "yMotion", "zMotion", "angularXMotion", "angularYMotion", "angularZMotion"})
            lock[k] = "Locked";
        hc.push_back(lock);
        Json grab = Json::object();
        grab["type"] = "HandContact";
        grab["Left"] = !right;
        grab["APR_Player"] = top;
        hc.push_back(grab);
        a.hand["children"].push_back(
            Visual("Fist", "Sphere", Vector3(), Vector3(0.115f, 0.115f, 0.115f) * g, s.skin, kSkin));
        return a;
    };
    ArmParts armR = makeArm(true), armL = makeArm(false);

    // Nothing in AddFeature touches the legs, so unlike an arm a leg is nested here and returned
    // complete.
    auto makeLeg = [&](bool right) {
        const float side = right ? 1.0f : -1.0f;
        const std::string upperName = right ? "UpperRightLeg" : "UpperLeftLeg";
        const std::string lowerName = right ? "LowerRightLeg" : "LowerLeftLeg";
        const std::string upperPath = rootPath + "/" + upperName;
        const std::string lowerPath = upperPath + "/" + lowerName;
        Json upper = Part(upperName, Vector3(hipX * side, hip - pelvis, 0));
        Json lower = Part(lowerName, Vector3(0, -thigh, 0));
        Json foot = Part(right ? "RightFoot" : "LeftFoot", Vector3(0, -shin, 0));
        upper["components"].push_back(Body(7.5f * m));
        upper["components"].push_back(Capsule(Vector3(0, -thigh * 0.5f, 0), 0.075f * g, thigh + 0.06f * g, bodyFriction));
        upper["components"].push_back(Joint(rootPath, right ? thighRight : thighLeft));
        upper["components"].push_back(Sensor("ImpactContact", top));
        upper["children"].push_back(Visual("Thigh", "Capsule", Vector3(0, -thigh * 0.5f, 0),
                                           Vector3(0.15f * g, thigh * 0.5f + 0.04f, 0.15f * g), s.trousers));
        lower["components"].push_back(Body(3.8f * m));
        lower["components"].push_back(Capsule(Vector3(0, -shin * 0.5f, 0), 0.06f * g, shin, bodyFriction));
        lower["components"].push_back(Joint(upperPath, kneeJoint));
        lower["children"].push_back(Visual("Shin", "Capsule", Vector3(0, -shin * 0.5f, 0),
                                           Vector3(0.12f * g, shin * 0.5f + 0.03f, 0.12f * g), s.trousers));
        foot["components"].push_back(Body(1.2f * m));
        // The box is centred 0.045 below the ankle and 0.08 high, so its underside is at 0.085,
        // exactly the ankle's height above the soles: the figure starts standing on the ground.
        // The forward shift of 0.045 leaves 0.08 of heel and 0.17 of toe. Friction is half that of
        // the other parts.
        foot["components"].push_back(Box(Vector3(0, -0.045f * h, 0.045f), Vector3(0.11f * g, 0.08f * h, 0.25f), footFriction));
        foot["components"].push_back(Joint(lowerPath, right ? ankleRight : ankleLeft));
        foot["components"].push_back(Sensor("FeetContact", top));
        foot["children"].push_back(Visual("Shoe", "Cube", Vector3(0, -0.045f * h, 0.045f),
                                          Vector3(0.115f * g, 0.08f * h, 0.25f), s.shoes));
        foot["children"].push_back(Visual("Toe", "Sphere", Vector3(0, -0.045f * h, 0.165f),
                                          Vector3(0.115f * g, 0.08f * h, 0.08f), s.shoes));
        // Innermost first, since push_back stores a copy: the foot must be complete before it goes
        // into the shin, and the shin before it goes into the thigh.
        lower["children"].push_back(foot);
        upper["children"].push_back(lower);
        return upper;
    };

    // Has to come before the forearms, head and torso are nested below; pieces added afterwards
    // would go into the local objects and not into the finished tree.
    AddFeature(head, body, armR.lower, armL.lower, s, hs, h, g);

    // The accessory anchors ride on the parts they dress, so accessories follow the limbs.
    const AnchorSizes anchors = CharacterAnchorSizes(s);
    // The index picks the anchor: 0 head, 1 body, 2 face, 3 movement. The equipment paths further
    // down use the same indices, and the order in kAnchorNames must keep to it.
    head["children"].push_back(Anchor(kAnchorNames[0], Vector3(0, anchors.crown, 0)));
    head["children"].push_back(Anchor(kAnchorNames[2], Vector3(0, anchors.eyeHeight, anchors.faceFront)));
    body["children"].push_back(Anchor(kAnchorNames[1], Vector3(0, anchors.torsoCentre, 0)));
    root["children"].push_back(Anchor(kAnchorNames[3], Vector3(0, -anchors.pelvis, 0)));

    // Assembles from the hands inwards to the root for the same reason of copying. After each line
    // the local object on the right is no longer part of the result.
    armR.lower["children"].push_back(armR.hand);
    armR.upper["children"].push_back(armR.lower);
    armL.lower["children"].push_back(armL.hand);
    armL.upper["children"].push_back(armL.lower);
    body["children"].push_back(head);
    body["children"].push_back(armR.upper);
    body["children"].push_back(armL.upper);
    root["children"].push_back(body);
    root["children"].push_back(makeLeg(true));
    root["children"].push_back(makeLeg(false));

    // The controller on the top object, with every part referenced by its path in the file.
    const std::string armRPath = bodyPath + "/UpperRightArm", armLPath = bodyPath + "/UpperLeftArm";
    // The paths repeat the part names and the nesting made above as plain text, and nothing checks
    // them against the tree. Renaming a part or moving it to another parent means editing its path
    // here, in the joints and in MakeCarrierTemplate.
    const std::string legRPath = rootPath + "/UpperRightLeg", legLPath = rootPath + "/UpperLeftLeg";
    Json apr = Json::object();
    apr["type"] = "APRController";
    apr["Root"] = rootPath;
    apr["Body"] = bodyPath;
    apr["Head"] = bodyPath + "/Head";
    apr["UpperRightArm"] = armRPath;
    apr["LowerRightArm"] = armRPath + "/LowerRightArm";
    apr["UpperLeftArm"] = armLPath;
    apr["LowerLeftArm"] = armLPath + "/LowerLeftArm";
    apr["UpperRightLeg"] = legRPath;
    apr["LowerRightLeg"] = legRPath + "/LowerRightLeg";
    apr["UpperLeftLeg"] = legLPath;
    apr["LowerLeftLeg"] = legLPath + "/LowerLeftLeg";
    apr["RightFoot"] = legRPath + "/LowerRightLeg/RightFoot";
    apr["LeftFoot"] = legLPath + "/LowerLeftLeg/LeftFoot";
    apr["RightHand"] = armRPath + "/LowerRightArm/RightHand";
    apr["LeftHand"] = armLPath + "/LowerLeftArm/LeftHand";
    apr["COMP"] = top + "/COMP";
    // The grab points are the hands themselves, the objects that carry HandContact.
    apr["GrabRight"] = armRPath + "/LowerRightArm/RightHand";
    apr["GrabLeft"] = armLPath + "/LowerLeftArm/LeftHand";
    apr["Impacts"] = Json::array({"Audio/Impact1", "Audio/Impact2", "Audio/Impact3"});
    apr["Hits"] = Json::array({"Audio/Hit1", "Audio/Hit2", "Audio/Hit3"});
    apr["SoundSource"] = rootPath;
    // Speed, jump, step and punch come from the style and give each character its feel; the
    // strengths are the same for all. The 5000 and 500 repeat the springs written on the root's
    // joint and on the limbs' joints.
    apr["moveSpeed"] = s.moveSpeed;
    apr["turnSpeed"] = s.turnSpeed;
    apr["jumpForce"] = s.jumpForce;
    apr["balanceStrength"] = 5000.0f;
    apr["coreStrength"] = 1500.0f;
    apr["limbStrength"] = 500.0f;
    apr["StepDuration"] = s.StepDuration;
    apr["StepHeight"] = s.StepHeight;
    apr["FeetMountForce"] = 25.0f;
    apr["armReachStiffness"] = 2000.0f;
    apr["punchForce"] = s.punchForce;

    // A bare marker next to Root, starting at pelvis height. Being outside Root, it does not ride
    // along with the physics parts.
    Json comp = Json::object();
    comp["name"] = "COMP";
    comp["transform"] = Transform(Vector3(0, pelvis, 0));

    Json equipment = Json::object();
    equipment["type"] = "EquipmentSpawner";
    equipment["UniqueCharacterID"] = s.id;
    // Each path has to name the part its anchor was appended to: head and face under Head, body
    // under Body, movement directly under Root.
    equipment["HeadAnchor"] = bodyPath + "/Head/" + kAnchorNames[0];
    equipment["BodyAnchor"] = bodyPath + "/" + kAnchorNames[1];
    equipment["FaceAnchor"] = bodyPath + "/Head/" + kAnchorNames[2];
    equipment["MovementAnchor"] = rootPath + "/" + kAnchorNames[3];
    Json outline = Json::object();
    outline["type"] = "Outline";
    outline["outlineColor"] = "#1b2148";
    outline["outlineWidth"] = 3.0f;
    Json fixer = Json::object();
    fixer["type"] = "AccessoryOutlineFixer";

    Json mover = Json::object();
    mover["name"] = top;
    mover["components"] = Json::array({apr, equipment, outline, fixer});
    mover["children"] = Json::array({comp, root});

    Json file = Json::object();
    // JSON has no comments, so the note is stored as an ordinary key; ordered_json keeps it first
    // in the file.
    file["// "] = fmt::format("{} ({}): the playable ragdoll mover, written by tumble_make_characters.", s.name, s.id);
    file["root"] = mover;
    return file;
}

// Copies a tree but keeps just names, transforms and MeshRenderers; bodies, joints, colliders,
// sensors, tags and layers fall away. Objects left without a renderer stay, because the limbs are
// such objects and their names and offsets are what animation and paths go by. Each object must
// have a name, as it is read without a test. Empty arrays are not written.
Json LookOnly(const Json& object) {
    Json o = Json::object();
    o["name"] = object["name"];
    if (object.contains("transform")) o["transform"] = object["transform"];
    Json components = Json::array();
    if (object.contains("components"))
        for (const Json& c : object["components"])
            if (c.value("type", std::string()) == "MeshRenderer") components.push_back(c);
    if (!components.empty()) o["components"] = components;
    if (object.contains("children")) {
        Json children = Json::array();
        for (const Json& child : object["children"]) children.push_back(LookOnly(child));
        if (!children.empty()) o["children"] = children;
    }
    return o;
}

// Builds the whole ragdoll and then strips it, so the model has the same part names, offsets and
// looks as the physical figure without a second description to maintain. COMP is left out, and the
// Animator goes on the top object, above the parts it moves.
nlohmann::ordered_json MakeAnimatedModelTemplate(const CharacterStyle& s, const std::string& controller) {
    const Json rig = MakeCharacterTemplate(s);
    Json top = Json::object();
    top["name"] = s.id;
    Json animator = Json::object();
    animator["type"] = "Animator";
    animator["controller"] = controller;
    top["components"] = Json::array({animator});
    Json children = Json::array();
    for (const Json& child : rig["root"]["children"])
        if (child.value("name", std::string()) == "Root") children.push_back(LookOnly(child));
    top["children"] = children;
    Json file = Json::object();
    file["// "] = fmt::format("{} ({}): the animated model of the character, written by tumble_make_characters.", s.name, s.id);
    file["root"] = top;
    return file;
}

namespace {
/// Adds an IK chain reaching for `target` to the object named `hand` in the tree `o`.
void AddHandIK(Json& o, const std::string& hand, const std::string& target) {
    // Walks the tree depth first and stops descending at a match. If no object has the name,
    // nothing is added and nothing is reported, so a renamed hand would silently lose its reach.
    if (o.value("name", std::string()) == hand) {
        Json ik = Json::object();
        ik["type"] = "TenticalArm";
        ik["ChainLength"] = 2;
        ik["Target"] = target;
        ik["SnapBackStrength"] = 0.0;
        // LookOnly leaves the key out for a hand, whose renderer is on the child Fist, so the
        // array usually has to be made here.
        if (!o.contains("components")) o["components"] = Json::array();
        o["components"].push_back(ik);
        return;
    }
    if (o.contains("children"))
        for (Json& child : o["children"]) AddHandIK(child, hand, target);
}

/// `path` with the rig's "<id>/Root" moved under the model ("<id>/Model/Root").
std::string UnderModel(const std::string& id, const std::string& path) {
    // With id "hero", "hero/Root/Body/Head" becomes "hero/Model/Root/Body/Head". A path that does
    // not begin with the rig's root comes back unchanged.
    const std::string from = id + "/Root";
    if (path.rfind(from, 0) != 0) return path;
    return id + "/Model/Root" + path.substr(from.size());
}
}  // namespace

// Builds the other kind of player: one upright capsule moved as a whole, with the stripped rig as
// an animated model inside it, two targets for the hands and a sphere around the waist for
// grabbing. The ragdoll is generated first and serves as the source of the look and the equipment,
// so both bodies of a style match.
Json MakeCarrierTemplate(const CharacterStyle& s) {
    const Json rig = MakeCharacterTemplate(s);
    const float height = 1.8f * s.height;
    const std::string& id = s.id;

    Json top = Json::object();
    top["name"] = id;
    top["tag"] = "Player";
    top["layer"] = "Player_1";
    Json components = Json::array();
    Json body = Json::object();
    body["type"] = "Rigidbody";
    body["mass"] = 60.0 * s.massScale;
    // Gravity is off because the controller below brings its own value for the fall, and rotation
    // is frozen so that contacts cannot tip the capsule over.
    body["useGravity"] = false;
    body["constraints"] = "FreezeRotation";
    body["neverSleep"] = true;
    components.push_back(body);
    Json capsule = Json::object();
    capsule["type"] = "CapsuleCollider";
    // Half the height up puts the capsule's foot at the object's origin: at height 1 it is 1.8
    // tall, centred at 0.9, and stands on 0.
    capsule["center"] = VectorJson({0.0f, height * 0.5f, 0.0f});
    capsule["radius"] = std::round(0.33f * s.girth * 1000.0f) / 1000.0f;
    capsule["height"] = std::round(height * 1000.0f) / 1000.0f;
    // The walk sets the body's velocity while it is pressed down by the constant fall: it
    // slides, the floor's friction would hold it back.
    const Json slippery = Json{{"dynamicFriction", 0.0}, {"staticFriction", 0.0}, {"frictionCombine", "Minimum"}};
    // The grab sphere below shares this material, so neither shape brakes the walk. The combine
    // rule makes the zero count even against a rough floor.
    capsule["material"] = slippery;
    components.push_back(capsule);
    // MoveSpeed is the style's speed divided by 0.4 and rounded to two decimals: 3 m/s is written
    // as 7.5.
    Json carrier = Json::object();
    carrier["type"] = "LarkspinCharacterController";
    carrier["Gravity"] = 8.0;
    carrier["AnimatedMesh"] = id + "/Model";
    // The body walks at MoveSpeed × 0.4 m/s with the default step: the style's speed in m/s.
    carrier["MoveSpeed"] = std::round(s.moveSpeed / 0.4f * 100.0f) / 100.0f;
    carrier["LookSpeed"] = 10.0;
    carrier["HeavyObjectSpeed"] = 0.5;
    carrier["LiftHeight"] = 0.5;
    // Spelled out in full, these paths must follow the part names of MakeCharacterTemplate, with
    // "Model" put in before "Root".
    carrier["LeftHandIK"] = id + "/Model/Root/Body/UpperLeftArm/LowerLeftArm/LeftHand";
    carrier["RightHandIK"] = id + "/Model/Root/Body/UpperRightArm/LowerRightArm/RightHand";
    carrier["Hip"] = id + "/Model/Root";
    components.push_back(carrier);
    // The equipment of the ragdoll's top object, its anchor paths moved under the model.
    for (const Json& c : rig["root"]["components"]) {
        const std::string type = c.value("type", std::string());
        // That controller works on the bodies and joints which LookOnly removes, so it has no
        // place here. The equipment, the outline and its fixer are taken over.
        if (type == "APRController") continue;
        Json copy = c;
        if (type == "EquipmentSpawner")
            for (const char* anchor : kAnchorNames)
                if (copy.contains(anchor)) copy[anchor] = UnderModel(id, copy[anchor].get<std::string>());
        // The anchor names double as the keys of the spawner's fields in the loop above; an anchor
        // whose name is not a key of the component is passed over and would keep its old path.
        components.push_back(copy);
    }
    top["components"] = components;

    Json children = Json::array();
    Json model = Json::object();
    model["name"] = "Model";
    Json animator = Json::object();
    animator["type"] = "Animator";
    animator["controller"] = kCarrierController;
    model["components"] = Json::array({animator});
    Json modelChildren = Json::array();
    for (const Json& child : rig["root"]["children"])
        if (child.value("name", std::string()) == "Root") modelChildren.push_back(LookOnly(child));
    model["children"] = modelChildren;
    // Must follow LookOnly, which would strip these components again. The targets named here are
    // the objects created just below.
    AddHandIK(model, "LeftHand", id + "/LeftHandTarget");
    AddHandIK(model, "RightHand", id + "/RightHandTarget");
    children.push_back(model);
    // They hang on the top object and not on the model, so the animation does not move them. At
    // height 1 they start 0.3 to either side, 0.9 up and 0.6 ahead.
    for (const char* name : {"LeftHandTarget", "RightHandTarget"}) {
        Json t = Json::object();
        t["name"] = name;
        t["transform"] = Json{{"position", VectorJson({name[0] == 'L' ? -0.3f : 0.3f, height * 0.5f, 0.6f})}};
        children.push_back(t);
    }
    Json sensor = Json::object();
    sensor["name"] = "Grab Sensor";
    sensor["layer"] = "Player_1";
    sensor["transform"] = Json{{"position", VectorJson({0.0f, height * 0.5f, 0.0f})}};
    Json sphere = Json::object();
    sphere["type"] = "SphereCollider";
    // The sphere reaches 0.2 beyond the capsule's side. At girth and height 1 it is 0.53 around a
    // centre at 0.9, so its lowest point is 0.37 and it stays clear of the floor.
    sphere["radius"] = std::round((0.33f * s.girth + 0.2f) * 1000.0f) / 1000.0f;
    sphere["material"] = slippery;
    Json grab = Json::object();
    // HandCarrier gets the HandController; any other body that arrives here gets the
    // GrabController, together with the release distance that goes with it.
    grab["type"] = s.body == CharacterBody::HandCarrier ? "HandController" : "GrabController";
    grab["DragHand"] = id + "/Model/Root/Body/UpperRightArm/LowerRightArm/RightHand";
    if (s.body != CharacterBody::HandCarrier) grab["ReleaseDistance"] = 4.0;
    sensor["components"] = Json::array({sphere, grab});
    children.push_back(sensor);
    top["children"] = children;

    Json file = Json::object();
    file["// "] = fmt::format("{} ({}): the playable carrier, written by tumble_make_characters.", s.name, id);
    file["root"] = top;
    return file;
}

// Ragdoll is the one body with physical limbs. Every other value of CharacterBody, including one
// added later, becomes a carrier.
Json MakePlayableTemplate(const CharacterStyle& s) {
    return s.body == CharacterBody::Ragdoll ? MakeCharacterTemplate(s) : MakeCarrierTemplate(s);
}

}  // namespace game
