#pragma once
/// What the player bot sees of a level's interactive world, read from the scene as a player
/// reads it from the screen: the keys still lying about, the doors they unlock and the spots
/// that open them, the pressure plates that hold gates open and the loose weights that can be
/// put on them, the hazards sweeping a passage, the platforms that ferry the mover, and a key
/// of the layout (which doors stand open) so the walk grid is made again when it changes.
/// It keeps ids only; every question resolves them afresh, so a key taken or a door opened a
/// moment ago is seen at once.
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector3.h"

namespace game {
class DynamicInteractionSystem;
class UniversalTriggerActivation;
}  // namespace game

namespace game {

class WorldSense {
public:
    /// Looks the level over (once per level, after the mover has spawned).
    void Scan();

    /// A trigger volume the mover walks into, and the two-pose system it drives.
    struct Switch {
        eng::ObjectId volume;
        eng::ObjectId system;
    };
    /// Volumes whose enter collects a key of a door that is still locked.
    std::vector<Switch> Keys() const;
    /// Volumes whose enter opens an unlocked, closed door that stays open.
    std::vector<Switch> Openers() const;
    /// Plates that hold a gate open while something lies on them, whose gate is shut now.
    std::vector<Switch> ShutPlates() const;
    /// Plates whose gate is shut, and those held open by nothing but a body at `mover` (within
    /// the plate's box, seen from above): it closes again as soon as the mover steps off.
    std::vector<Switch> PlatesNeedingWeight(eng::Vector3 mover) const;
    /// Looping systems with a stun volume under their asset: the hazards.
    const std::vector<Switch>& Hazards() const { return hazards_; }
    /// Looping systems whose asset carries a ride-along volume: lifts and ferries. `volume`
    /// is the ride volume, `system` the system moving the deck.
    const std::vector<Switch>& Ferries() const { return ferries_; }

    /// A ferry's deck as it is now: its box, and the height of its floor.
    struct Deck {
        eng::Bounds box;
        float top = 0.0f;
    };
    static std::optional<Deck> DeckOf(const Switch& ferry);
    /// Height of the deck's floor when the deck rests at its activated (or deactivated) stop.
    static float DeckTopAt(const Switch& ferry, bool activatedStop);
    /// Where to step on or off a ferry's deck resting at that stop: beside the deck, on a free
    /// floor of the deck's height, on a side no railing closes; the one with the shortest walk
    /// to `towards` on `grid` (a path length function). None when no side will do.
    static std::optional<eng::Vector3> Landing(const Switch& ferry, bool activatedStop, eng::Vector3 towards,
                                               const class NavGrid& grid);
    /// Whether the deck rests at that stop now, with at least `seconds` before it leaves.
    static bool RestingAt(const Switch& ferry, bool activatedStop, float seconds);

    /// Whether walking from `from` towards `to` now, at `pace` m/s, would take the mover
    /// through a hazard that is not safely out of the way until it is past (never while the
    /// mover stands under one already: then the way on is the way out).
    bool HazardInTheWay(eng::Vector3 from, eng::Vector3 to, float pace) const;

    /// Which doors and gates stand open, or nullopt while one of them is still moving.
    std::optional<std::string> LayoutKey() const;

    static game::UniversalTriggerActivation* Volume(eng::ObjectId id);
    static game::DynamicInteractionSystem* System(eng::ObjectId id);
    /// Centre of a volume's trigger collider.
    static eng::Vector3 Centre(eng::ObjectId volume);
    /// Points a mover standing on is inside the volume: its centre, then a little in from the
    /// middle of each of its four sides.
    static std::vector<eng::Vector3> WalkInPoints(eng::ObjectId volume);

private:
    std::vector<Switch> keys_, openers_, plates_, hazards_, ferries_;
    std::vector<eng::ObjectId> doors_;  ///< non-looping systems, for the layout key
};

}  // namespace game
