#pragma once
/// The mover's rig as data: a character style (proportions, masses, colours, a distinctive
/// feature and the controller's tuned values) turned into a character template file
/// ("Characters/" + id + ".prefab.json"). The shipped templates were written by
/// `tumble_make_characters`; designers may edit the files directly afterwards.
///
/// Rig layout, facing +z with the feet on the template's origin: a top object with the
/// APRController and the centre-of-mass marker "COMP", and the part hierarchy under it
/// (Root > Body > Head and arms, Root > legs > feet, each hand under its forearm). Every part's
/// pivot is its joint with its parent, every part is on the layer "Player_1", the Root is
/// tagged "Player" and carries the sound source; the Root's joint links it to the world with a
/// world-aligned frame, so its target rotation is the inverse of a world facing.
///
/// Every character also carries its equipment: an EquipmentSpawner with the four accessory
/// anchors (see AnchorSizes), an Outline around the whole figure and an AccessoryOutlineFixer
/// that takes the accessories attached at start into the outline.
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace game {

/// The look that sets a character apart in the shop.
enum class CharacterFeature {
    Cap,          ///< a peaked cap
    Headband,     ///< a sweatband and wristbands
    ChefHat,      ///< a tall white chef's hat and a neckerchief
    Antenna,      ///< a boxy robot head with a glowing visor and an antenna
    PirateHat,    ///< a tricorn hat, an eye patch and a beard
    Helmet,       ///< a space helmet with a gold visor and a life-support pack
    KnightHelmet, ///< a bucket helmet with a visor slit and a plume
    NinjaMask,    ///< a hood with an eye slit and a headband with tails
};

/// What the playable character is: the physics ragdoll, or the animated carrier (a capsule body
/// with an animated model) with the full grab sensor (GrabController: throw zones, drop zones,
/// tap to drop) or the simple one (HandController: throw zones only).
enum class CharacterBody { Ragdoll, GrabCarrier, HandCarrier };

/// Everything that differs between characters.
struct CharacterStyle {
    std::string id;    ///< the catalogue's uniqueID; the template's resource name
    std::string name;  ///< the catalogue's display name (for the file's comment)
    CharacterFeature feature = CharacterFeature::Cap;
    CharacterBody body = CharacterBody::Ragdoll;

    float height = 1.0f;     ///< scale of lengths (1 = a 1.77 m figure)
    float girth = 1.0f;      ///< scale of widths and radii
    float headScale = 1.0f;  ///< scale of the head
    float massScale = 1.0f;  ///< scale of every part's mass (64 kg at 1)

    eng::Color skin{0.98f, 0.80f, 0.66f, 1.0f};
    eng::Color hair{0.35f, 0.22f, 0.12f, 1.0f};
    eng::Color shirt{0.95f, 0.55f, 0.15f, 1.0f};
    eng::Color trousers{0.20f, 0.35f, 0.70f, 1.0f};
    eng::Color shoes{0.25f, 0.18f, 0.14f, 1.0f};
    eng::Color accent{0.90f, 0.15f, 0.15f, 1.0f};

    // Tuned controller values of this character.
    float moveSpeed = 5.0f;   ///< m/s
    float turnSpeed = 6.0f;   ///< 1/s
    float jumpForce = 4.0f;   ///< m/s
    float StepDuration = 0.2f;  ///< s
    float StepHeight = 1.7f;
    float punchForce = 15.0f;  ///< N·s
};

/// Where a character's four accessory anchors sit and how big the body is there. Accessory
/// models are built to these sizes, so one description fits every character. Lengths in metres.
///   HeadAnchor      under Head, on the crown (the top of the head as drawn, headgear included)
///   FaceAnchor      under Head, at eye height on the front of the face
///   BodyAnchor      under Body, at the centre of the chest
///   MovementAnchor  under Root, on the ground below the hips
struct AnchorSizes {
    float headRadius = 0.0f;  ///< half the head's width as drawn, headgear included
    float crown = 0.0f;       ///< HeadAnchor's height above the head's pivot
    float eyeHeight = 0.0f;   ///< FaceAnchor's height above the head's pivot
    float faceFront = 0.0f;   ///< FaceAnchor's distance ahead of the head's pivot
    eng::Vector3 torsoHalf;   ///< half the chest's width, height and depth (depth: the deeper of front and back)
    float torsoCentre = 0.0f; ///< BodyAnchor's height above the Body pivot
    float hipHalfWidth = 0.0f;  ///< half the hips' width
    float pelvis = 0.0f;      ///< the Root's height above the soles (MovementAnchor sits that far below it)
};

/// The anchor sizes of a style.
AnchorSizes CharacterAnchorSizes(const CharacterStyle& style);

/// Names of the anchor objects, in slot order Head, Body, Face, Movement.
inline constexpr const char* kAnchorNames[4] = {"HeadAnchor", "BodyAnchor", "FaceAnchor", "MovementAnchor"};

/// Material resources shared by characters and their accessories (tinted per renderer).
inline constexpr const char* kClothMaterial = "Characters/Materials/Cloth";
inline constexpr const char* kSkinMaterial = "Characters/Materials/Skin";
inline constexpr const char* kShinyMaterial = "Characters/Materials/Shiny";
inline constexpr const char* kGlowMaterial = "Characters/Materials/Glow";

/// A child object that only draws a primitive ("Cube", "Sphere", "Capsule", "Cylinder"), on the
/// mover's layer, with lengths rounded to 0.1 mm.
nlohmann::ordered_json MakeVisual(const std::string& name, const char* primitive, eng::Vector3 position,
                                  eng::Vector3 scale, eng::Color color, const char* material = kClothMaterial,
                                  eng::Vector3 euler = {});
/// "#rrggbb".
std::string HexColor(eng::Color color);
/// [x, y, z] rounded to 0.1 mm.
nlohmann::ordered_json VectorJson(eng::Vector3 v);

/// The catalogue characters, in catalogue order.
const std::vector<CharacterStyle>& CharacterStyles();

/// The ragdoll template's JSON for a style ({"root": ...}); it also gives every character's look
/// (shop model, animated model, accessories), whatever its body.
nlohmann::ordered_json MakeCharacterTemplate(const CharacterStyle& style);

/// The carrier template's JSON for a style: the top object (tagged "Player", on the mover's
/// layer) with a rotation-locked rigid body, a capsule, the LarkspinCharacterController and the
/// equipment; under it the animated model "Model" (the look, an Animator playing
/// "Animations/Carrier", an IK chain on each hand), the hands' IK targets and "Grab Sensor",
/// a solid sphere round the chest with the style's grab sensor.
nlohmann::ordered_json MakeCarrierTemplate(const CharacterStyle& style);

/// The playable template ("Characters/" + id) of a style: the ragdoll or the carrier.
nlohmann::ordered_json MakePlayableTemplate(const CharacterStyle& style);

/// Resource path of the carrier's state machine.
inline constexpr const char* kCarrierController = "Animations/Carrier";

/// An object of a template with only its name, transform and drawing components (MeshRenderer),
/// and its children likewise: the look of a rig without its physics.
nlohmann::ordered_json LookOnly(const nlohmann::ordered_json& object);

/// The same figure as an animated model ("Characters/Animated/" + id): the ragdoll's part
/// hierarchy and look without bodies, joints, colliders or sensors, on the default layer,
/// with an Animator on the top object playing `controller` (a resource path).
nlohmann::ordered_json MakeAnimatedModelTemplate(const CharacterStyle& style, const std::string& controller);

}  // namespace game
