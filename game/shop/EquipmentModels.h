#pragma once
/// The shop's models, made from data at build time:
///   "Shop/Characters/" + character id   the character as the shop shows it: the playable
///                                       template's figure, anchors and equipment without its
///                                       bodies, joints, sensors and controller, idling and
///                                       dancing through the kShopModelController machine
///   "Accessories/" + character + "/" + accessory
///                                       one accessory made for one character
/// Each accessory has one description, in the units of its slot's anchor, and every character
/// gets its own copy scaled to its anchor sizes (AnchorSizes): head and face pieces in units of
/// the head's radius, body pieces in units of the chest's half width, height and depth, and
/// movement trails in units of the hips' half width.
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "game/progress/Unlockable.h"
#include "game/ragdoll/RigTemplate.h"

namespace game {

/// The state machine of the shop's models: an idle whose DanceBehavior starts a dance every
/// 2 to 5 s, and five dances.
inline constexpr const char* kShopModelController = "Animations/Dancer";

/// One primitive of an accessory, placed in the anchor's units.
struct AccessoryPiece {
    std::string name;
    const char* primitive = "Cube";
    eng::Vector3 position;
    eng::Vector3 scale = eng::Vector3::One();
    eng::Color color = eng::Color::White();
    const char* material = kClothMaterial;
    eng::Vector3 euler;  ///< degrees
};

/// A trail of particles left behind the feet (the movement slot).
struct AccessoryTrail {
    const char* particle = "SoftCircle";  ///< the particle's look (ParticleShape name)
    const char* blend = "Alpha";
    std::vector<eng::Color> palette;      ///< colours picked at random per particle
    float size = 1.0f;                    ///< particle size, in hip half widths
    float lifetime = 0.8f;                ///< seconds
    float rise = 0.5f;                    ///< upward speed, m/s
    float perSecond = 6.0f;               ///< particles per second when standing
    float perMetre = 10.0f;               ///< particles per metre walked
};

/// One accessory's description.
struct AccessoryStyle {
    std::string id;  ///< the catalogue's uniqueID
    AccessoryType slot = AccessoryType::Head;
    std::vector<AccessoryPiece> pieces;
    std::optional<AccessoryTrail> trail;
};

/// The catalogue's sixteen accessories.
const std::vector<AccessoryStyle>& AccessoryStyles();

/// The accessory model's template file ({"root": ...}) made for one character.
nlohmann::ordered_json MakeAccessoryTemplate(const AccessoryStyle& accessory, const CharacterStyle& character);
/// The shop model's template file of a character.
nlohmann::ordered_json MakeShopCharacterTemplate(const CharacterStyle& character);

}  // namespace game
