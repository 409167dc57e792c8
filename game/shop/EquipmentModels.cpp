// The accessories' descriptions and the shop models built from the character styles. Head and
// face pieces are laid out around a head of radius 1 with the anchor at its crown or at eye
// height on the face; body pieces around a chest two units wide, high and deep with the anchor
// at its centre (front at z = 1, back at z = -1); trails in hip half widths.
#include "game/shop/EquipmentModels.h"

#include <cmath>
#include <fmt/format.h>

namespace game {

using Json = nlohmann::ordered_json;
using eng::Color;
using eng::Vector3;

namespace {

// Fixes alpha at 1, so the colours written with it are opaque; fading is left to the particle
// system's colour over lifetime.
Color C(float r, float g, float b) { return Color(r, g, b, 1.0f); }

const Color kBlack = C(0.07f, 0.07f, 0.08f);
const Color kGold = C(1.0f, 0.78f, 0.25f);
const Color kSilver = C(0.78f, 0.80f, 0.84f);

// Leaves trail unset, which is how MakeAccessoryTemplate knows to add no particle system.
AccessoryStyle Worn(std::string id, AccessoryType slot, std::vector<AccessoryPiece> pieces) {
    AccessoryStyle a;
    a.id = std::move(id);
    a.slot = slot;
    a.pieces = std::move(pieces);
    return a;
}

// Takes the trail by value and moves it into the style last, because the disc's colour is read
// from its palette first. An empty palette gives a white disc instead of reading a first colour
// that is not there.
AccessoryStyle Trail(std::string id, AccessoryTrail trail) {
    AccessoryStyle a;
    a.id = std::move(id);
    a.slot = AccessoryType::Movement;
    // A coloured disc under the feet in the trail's first colour, so the trail shows standing still.
    const Color ring = trail.palette.empty() ? Color::White() : trail.palette.front();
    // Measured in hip half widths like the rest of the slot: for a half width of 0.2 m the scale
    // 5.0 by 0.05 by 5.0 becomes 1.0 by 0.01 by 1.0.
    a.pieces = {{"Halo", "Cylinder", {0, 0.12f, 0}, {5.0f, 0.05f, 5.0f}, ring, kShinyMaterial, {}}};
    a.trail = std::move(trail);
    return a;
}

/// The five points of a crown around a band of radius 0.9.
std::vector<AccessoryPiece> CrownPieces() {
    // The sizes are in head radii, with the anchor at the crown of the head as the origin.
    std::vector<AccessoryPiece> p;
    p.push_back({"Band", "Cylinder", {0, 0.1f, 0}, {1.9f, 0.22f, 1.9f}, kGold, kShinyMaterial, {}});
    // Five steps of 72 degrees close the circle, so changing the number of points means changing
    // the angle as well.
    for (int i = 0; i < 5; ++i) {
        // Kept in degrees for the piece's euler angles, while sin and cos need the radians below.
        // Angle 0 lies at the front, on +z.
        const float a = static_cast<float>(i) * 72.0f;
        const float rad = a * 3.14159265f / 180.0f;
        // For i = 1 the angle is 72 degrees and the point sits at x = 0.86 * 0.951 = 0.818 and z =
        // 0.86 * 0.309 = 0.266. The turn about y uses the same angle as the place on the circle,
        // so the thin side follows the band, and the 45 degrees about z stand the square on its
        // corner.
        p.push_back({fmt::format("Point{}", i + 1), "Cube", {0.86f * std::sin(rad), 0.5f, 0.86f * std::cos(rad)},
                     {0.42f, 0.42f, 0.1f}, kGold, kShinyMaterial, {0, a, 45}});
        // The jewels share the points' angles but sit further out (0.97 against 0.86) and lower,
        // at about the band's height. Odd i gives blue and even i red, so Jewel2 and Jewel4 are
        // blue and the other three red.
        p.push_back({fmt::format("Jewel{}", i + 1), "Sphere", {0.97f * std::sin(rad), 0.12f, 0.97f * std::cos(rad)},
                     {0.2f, 0.2f, 0.2f}, i % 2 ? C(0.2f, 0.45f, 0.95f) : C(0.9f, 0.15f, 0.2f), kGlowMaterial, {}});
    }
    return p;
}

}  // namespace

// Returns a reference to one shared list that lives until the program ends, so callers may keep
// pointers to its entries. An id given here becomes the template's name and uniqueID, and is also
// the last part of the path the spawner loads, so it must change together with the catalogue.
const std::vector<AccessoryStyle>& AccessoryStyles() {
    using T = AccessoryType;
    // Built on the first call. The entries are filled by position, so the field order of the
    // structs matters: a piece is name, primitive, position, scale, colour, material, euler, and a
    // trail is particle, blend, palette, size, lifetime, rise, perSecond, perMetre. Swapping two
    // float fields in AccessoryTrail would still compile and quietly change every trail. An empty
    // last brace means no rotation.
    static const std::vector<AccessoryStyle> styles = {
        // Head: the anchor is the top of the head.
        Worn("hat_cap", T::Head,
             {{"Dome", "Sphere", {0, -0.3f, -0.05f}, {2.15f, 1.35f, 2.15f}, C(0.15f, 0.45f, 0.9f), kClothMaterial, {}},
              {"Brim", "Cube", {0, -0.28f, 0.95f}, {1.5f, 0.12f, 1.1f}, C(0.1f, 0.3f, 0.7f), kClothMaterial, {-8, 0, 0}},
              {"Button", "Sphere", {0, 0.38f, -0.05f}, {0.3f, 0.2f, 0.3f}, C(0.1f, 0.3f, 0.7f), kClothMaterial, {}}}),
        Worn("hat_hardhat", T::Head,
             {{"Shell", "Sphere", {0, -0.25f, 0}, {2.25f, 1.6f, 2.3f}, C(1.0f, 0.8f, 0.1f), kShinyMaterial, {}},
              {"Brim", "Cylinder", {0, -0.35f, 0.1f}, {2.7f, 0.06f, 2.8f}, C(1.0f, 0.8f, 0.1f), kShinyMaterial, {}},
              {"Ridge", "Cube", {0, 0.5f, 0}, {0.3f, 0.22f, 1.7f}, C(0.95f, 0.7f, 0.05f), kShinyMaterial, {}}}),
        Worn("hat_cowboy", T::Head,
             {{"Brim", "Cylinder", {0, -0.1f, 0}, {3.3f, 0.07f, 3.0f}, C(0.55f, 0.35f, 0.18f), kClothMaterial, {}},
              {"Crown", "Cylinder", {0, 0.35f, 0}, {1.75f, 0.45f, 1.6f}, C(0.55f, 0.35f, 0.18f), kClothMaterial, {}},
              {"Dent", "Cube", {0, 0.8f, 0}, {0.5f, 0.08f, 1.2f}, C(0.45f, 0.28f, 0.14f), kClothMaterial, {}},
              {"Band", "Cylinder", {0, 0.0f, 0}, {1.8f, 0.1f, 1.65f}, C(0.2f, 0.12f, 0.08f), kClothMaterial, {}}}),
        Worn("hat_crown", T::Head, CrownPieces()),
        // Body: the anchor is the centre of the chest.
        Worn("body_backpack", T::Body,
             {{"Pack", "Cube", {0, 0.0f, -1.75f}, {1.35f, 1.35f, 1.5f}, C(0.85f, 0.6f, 0.3f), kClothMaterial, {}},
              {"Flap", "Cube", {0, 0.55f, -1.75f}, {1.4f, 0.35f, 1.56f}, C(0.6f, 0.38f, 0.18f), kClothMaterial, {}},
              {"Pocket", "Cube", {0, -0.35f, -2.55f}, {0.95f, 0.5f, 0.25f}, C(0.6f, 0.38f, 0.18f), kClothMaterial, {}},
              {"StrapLeft", "Cube", {-0.5f, 0.2f, 0}, {0.2f, 1.85f, 2.12f}, C(0.35f, 0.22f, 0.12f), kClothMaterial, {}},
              {"StrapRight", "Cube", {0.5f, 0.2f, 0}, {0.2f, 1.85f, 2.12f}, C(0.35f, 0.22f, 0.12f), kClothMaterial, {}}}),
        Worn("body_toolbelt", T::Body,
             {{"Belt", "Cube", {0, -0.9f, 0}, {2.12f, 0.24f, 2.16f}, C(0.45f, 0.28f, 0.14f), kClothMaterial, {}},
              {"Buckle", "Cube", {0, -0.9f, 1.1f}, {0.34f, 0.22f, 0.06f}, kGold, kShinyMaterial, {}},
              {"Pouch", "Cube", {-1.12f, -1.05f, 0.35f}, {0.3f, 0.45f, 0.7f}, C(0.6f, 0.38f, 0.18f), kClothMaterial, {}},
              {"Handle", "Cylinder", {1.12f, -1.05f, 0.35f}, {0.12f, 0.3f, 0.2f}, C(0.55f, 0.35f, 0.18f), kClothMaterial, {}},
              {"Hammer", "Cube", {1.12f, -0.72f, 0.35f}, {0.2f, 0.14f, 0.6f}, kSilver, kShinyMaterial, {}}}),
        Worn("body_scarf", T::Body,
             {{"Wrap", "Cylinder", {0, 0.98f, 0}, {1.3f, 0.16f, 2.25f}, C(0.85f, 0.15f, 0.2f), kClothMaterial, {}},
              {"Stripe", "Cylinder", {0, 0.98f, 0}, {1.32f, 0.05f, 2.28f}, C(0.97f, 0.97f, 0.97f), kClothMaterial, {}},
              {"Tail", "Cube", {0.35f, 0.45f, 1.12f}, {0.34f, 1.0f, 0.12f}, C(0.85f, 0.15f, 0.2f), kClothMaterial, {0, 0, -6}},
              {"Fringe", "Cube", {0.38f, -0.08f, 1.12f}, {0.34f, 0.1f, 0.12f}, C(0.97f, 0.97f, 0.97f), kClothMaterial, {0, 0, -6}}}),
        Worn("body_cape", T::Body,
             {{"Cape", "Cube", {0, -0.25f, -1.2f}, {1.9f, 2.3f, 0.1f}, C(0.85f, 0.1f, 0.15f), kClothMaterial, {10, 0, 0}},
              {"Lining", "Cube", {0, -0.25f, -1.12f}, {1.8f, 2.2f, 0.06f}, kGold, kClothMaterial, {10, 0, 0}},
              {"Collar", "Cylinder", {0, 0.98f, 0}, {1.3f, 0.1f, 2.25f}, kGold, kShinyMaterial, {}},
              {"Clasp", "Sphere", {0, 0.95f, 1.12f}, {0.3f, 0.3f, 0.12f}, kGold, kShinyMaterial, {}}}),
        // Face: the anchor is at eye height on the front of the face.
        Worn("face_sunglasses", T::Face,
             {{"LensLeft", "Cube", {-0.37f, 0, 0.12f}, {0.62f, 0.42f, 0.08f}, kBlack, kShinyMaterial, {}},
              {"LensRight", "Cube", {0.37f, 0, 0.12f}, {0.62f, 0.42f, 0.08f}, kBlack, kShinyMaterial, {}},
              {"Bridge", "Cube", {0, 0.1f, 0.12f}, {0.2f, 0.08f, 0.08f}, kBlack, kShinyMaterial, {}},
              {"ArmLeft", "Cube", {-0.72f, 0.1f, -0.45f}, {0.06f, 0.08f, 1.1f}, kBlack, kShinyMaterial, {0, -12, 0}},
              {"ArmRight", "Cube", {0.72f, 0.1f, -0.45f}, {0.06f, 0.08f, 1.1f}, kBlack, kShinyMaterial, {0, 12, 0}}}),
        Worn("face_moustache", T::Face,
             {{"Left", "Capsule", {-0.24f, -0.5f, 0.05f}, {0.22f, 0.2f, 0.2f}, C(0.25f, 0.15f, 0.08f), kClothMaterial, {0, 0, 75}},
              {"Right", "Capsule", {0.24f, -0.5f, 0.05f}, {0.22f, 0.2f, 0.2f}, C(0.25f, 0.15f, 0.08f), kClothMaterial, {0, 0, -75}},
              {"CurlLeft", "Sphere", {-0.52f, -0.38f, 0.0f}, {0.18f, 0.18f, 0.18f}, C(0.25f, 0.15f, 0.08f), kClothMaterial, {}},
              {"CurlRight", "Sphere", {0.52f, -0.38f, 0.0f}, {0.18f, 0.18f, 0.18f}, C(0.25f, 0.15f, 0.08f), kClothMaterial, {}}}),
        Worn("face_goggles", T::Face,
             {{"Strap", "Cylinder", {0, 0, -0.95f}, {2.1f, 0.14f, 2.1f}, C(0.2f, 0.2f, 0.22f), kClothMaterial, {}},
              {"FrameLeft", "Cylinder", {-0.36f, 0, 0.08f}, {0.6f, 0.1f, 0.6f}, C(0.95f, 0.55f, 0.1f), kShinyMaterial, {90, 0, 0}},
              {"FrameRight", "Cylinder", {0.36f, 0, 0.08f}, {0.6f, 0.1f, 0.6f}, C(0.95f, 0.55f, 0.1f), kShinyMaterial, {90, 0, 0}},
              {"LensLeft", "Cylinder", {-0.36f, 0, 0.2f}, {0.46f, 0.03f, 0.46f}, C(0.55f, 0.85f, 1.0f), kGlowMaterial, {90, 0, 0}},
              {"LensRight", "Cylinder", {0.36f, 0, 0.2f}, {0.46f, 0.03f, 0.46f}, C(0.55f, 0.85f, 1.0f), kGlowMaterial, {90, 0, 0}}}),
        Worn("face_clownnose", T::Face,
             {{"Nose", "Sphere", {0, -0.28f, 0.12f}, {0.55f, 0.55f, 0.55f}, C(0.95f, 0.1f, 0.1f), kShinyMaterial, {}},
              {"Shine", "Sphere", {0.1f, -0.18f, 0.34f}, {0.12f, 0.12f, 0.06f}, C(1.0f, 0.8f, 0.8f), kGlowMaterial, {}}}),
        // Movement: trails behind the feet.
        Trail("move_dust", {"SoftCircle", "Alpha", {C(0.85f, 0.78f, 0.66f), C(0.7f, 0.62f, 0.5f)}, 2.2f, 0.9f, 0.35f, 5, 10}),
        Trail("move_sparkles", {"Star", "Additive", {kGold, C(1.0f, 1.0f, 0.85f)}, 1.6f, 1.0f, 0.6f, 8, 12}),
        Trail("move_hearts", {"Circle", "Alpha", {C(1.0f, 0.35f, 0.55f), C(0.95f, 0.15f, 0.3f), C(1.0f, 0.6f, 0.75f)}, 1.5f,
                              1.1f, 0.7f, 6, 10}),
        Trail("move_rainbow", {"SoftCircle", "Additive",
                               {C(1, 0.2f, 0.2f), C(1, 0.6f, 0.1f), C(1, 0.95f, 0.2f), C(0.3f, 0.9f, 0.3f), C(0.2f, 0.5f, 1),
                                C(0.6f, 0.3f, 0.9f)},
                               1.8f, 1.0f, 0.5f, 8, 14}),
    };
    return styles;
}

namespace {

// Writes the trail as a ParticleSystem component. Lengths scale with unit, the hips' half width in
// metres, while lifetimes, speeds and rates are the same for every character.
Json TrailSystem(const AccessoryTrail& t, float unit) {
    Json palette = Json::array();
    for (const Color& c : t.palette) palette.push_back(HexColor(c));
    // The largest start size; particles start between 0.6 of it and all of it. For move_dust and a
    // half width of 0.2 m it is 2.2 * 0.2 * 1.5 = 0.66 m, so the sizes run from about 0.4 to 0.66
    // m.
    const float size = t.size * unit * 1.5f;
    Json ps = Json::object();
    ps["type"] = "ParticleSystem";
    // World space leaves the particles where they were emitted while the character walks on, which
    // is what makes them a trail. The slightly negative gravity lets them drift upwards. For
    // move_dust the lifetime varies from 0.72 to 0.9 s and the speed from 0.175 to 0.35 m/s.
    ps["main"] = {{"duration", 1.0f},
                  {"looping", true},
                  {"startLifetime", {{"min", t.lifetime * 0.8f}, {"max", t.lifetime}}},
                  {"startSpeed", {{"min", t.rise * 0.5f}, {"max", t.rise}}},
                  {"startSize", {{"min", size * 0.6f}, {"max", size}}},
                  {"startColor", {{"palette", palette}}},
                  {"gravityModifier", -0.02f},
                  {"simulationSpace", "World"},
                  {"playOnAwake", true},
                  {"maxParticles", 200}};
    // Equal min and max make both rates constant. The time rate keeps the trail alive when
    // standing and the distance rate thickens it with speed: move_dust gives 5 particles a second
    // at rest, and walking at 2 m/s brings 20 more.
    ps["emission"] = {{"rateOverTime", {{"min", t.perSecond}, {"max", t.perSecond}}},
                      {"rateOverDistance", {{"min", t.perMetre}, {"max", t.perMetre}}}};
    // The quarter turn about x points the hemisphere upwards, so that the start speed acts as the
    // trail's rise.
    ps["shape"] = {{"shapeType", "Hemisphere"}, {"radius", 1.2f * unit}, {"rotation", VectorJson(Vector3(-90, 0, 0))}};
    ps["sizeOverLifetime"] = {{"enabled", true}, {"size", {{"start", 0.6f}, {"middle", 1.0f}, {"end", 0.3f}}}};
    // White at both ends leaves the palette colour alone; only the alpha falls to zero, so
    // particles fade out instead of vanishing.
    ps["colorOverLifetime"] = {{"enabled", true}, {"start", "#ffffff"}, {"end", "#ffffff00"}};
    ps["render"] = {{"shape", t.particle}, {"blend", t.blend}};
    return ps;
}

}  // namespace

// Scales the shared description to one character's anchor sizes and returns it as a template: a
// root with the Accessory marker, the particle system if there is a trail, and one child per
// piece.
nlohmann::ordered_json MakeAccessoryTemplate(const AccessoryStyle& a, const CharacterStyle& character) {
    const AnchorSizes s = CharacterAnchorSizes(character);
    Vector3 unit;
    // Head, face and movement pieces scale evenly and keep their proportions. Body pieces take the
    // chest's half width, height and depth separately, so a belt fits a flat chest as well as a
    // deep one, but a round piece may come out oval.
    switch (a.slot) {
        case AccessoryType::Head:
        case AccessoryType::Face: unit = Vector3(s.headRadius, s.headRadius, s.headRadius); break;
        case AccessoryType::Body: unit = s.torsoHalf; break;
        case AccessoryType::Movement: unit = Vector3(s.hipHalfWidth, s.hipHalfWidth, s.hipHalfWidth); break;
    }
    Json marker = Json::object();
    marker["type"] = "Accessory";
    marker["uniqueID"] = a.id;
    Json root = Json::object();
    root["name"] = a.id;
    root["layer"] = "Player_1";
    root["components"] = Json::array({marker});
    // The particle system sits on the root beside the marker, whereas the trail's disc is an
    // ordinary piece among the children.
    if (a.trail) root["components"].push_back(TrailSystem(*a.trail, s.hipHalfWidth));
    Json children = Json::array();
    for (const AccessoryPiece& p : a.pieces) {
        // Position and scale are multiplied axis by axis; the rotation is passed on unscaled. With
        // a head radius of 0.25 m the cap's dome moves from y = -0.3 to -0.075, and its scale goes
        // from 2.15 by 1.35 to about 0.54 by 0.34.
        const Vector3 at(p.position.x * unit.x, p.position.y * unit.y, p.position.z * unit.z);
        const Vector3 size(p.scale.x * unit.x, p.scale.y * unit.y, p.scale.z * unit.z);
        children.push_back(MakeVisual(p.name, p.primitive, at, size, p.color, p.material, p.euler));
    }
    // Without pieces the key is left out altogether rather than written as an empty list.
    if (!children.empty()) root["children"] = children;
    Json file = Json::object();
    // An ordered_json keeps its keys in the order they were added, so adding the note first puts
    // it at the top of the file.
    file["// "] = fmt::format("{} made for {}, written at build time from its description.", a.id, character.id);
    file["root"] = root;
    return file;
}

// Derives the shop figure from the playable template instead of describing it twice, so a change
// to the character's style reaches both.
nlohmann::ordered_json MakeShopCharacterTemplate(const CharacterStyle& character) {
    // The figure's look with its equipment: the spawner, outline and outline fixer of the top
    // object, whose anchor paths stay valid since the part hierarchy is kept whole.
    const Json rig = MakeCharacterTemplate(character);
    // A fresh root is filled rather than the rig's edited: only the name, the components and the
    // children are carried over, and any other key on the rig's root stays behind. The rig is
    // const, so reading a key with [] cannot add it; root, name, components and children must all
    // be there.
    Json top = Json::object();
    top["name"] = rig["root"]["name"];
    Json components = Json::array();
    // Every component of the top object but the controller is kept in its order; one without a
    // type compares as an empty string and is kept too.
    for (const Json& c : rig["root"]["components"])
        if (c.value("type", std::string()) != "APRController") components.push_back(c);
    // On show it idles and, every few seconds, dances one of its five dances.
    Json animator = Json::object();
    animator["type"] = "Animator";
    animator["controller"] = kShopModelController;
    components.push_back(animator);
    top["components"] = components;
    Json children = Json::array();
    // Only the direct child named Root, the figure itself, goes on show, reduced by LookOnly;
    // other children of the top object are dropped.
    for (const Json& child : rig["root"]["children"])
        if (child.value("name", std::string()) == "Root") children.push_back(LookOnly(child));
    top["children"] = children;
    Json file = Json::object();
    file["// "] = fmt::format("{} ({}) as the shop shows it, written at build time from its style.", character.name,
                              character.id);
    file["root"] = top;
    return file;
}

}  // namespace game
