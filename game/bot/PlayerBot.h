#pragma once
/// `--autoplay`: a player bot that plays the real game through the input a person uses: the
/// on-screen joystick, the throw button and taps on screen elements. It looks at the scene to
/// decide (where the mover, the props and the throw zone are, which screen is open) but never
/// calls game logic. In a level it walks the mover (along a NavGrid path, over floors, ramps
/// and through doors) to the prop not yet delivered with the shortest walk, lets the hands grab
/// it, carries it into the throw zone and presses throw when the left hand (the one whose hold
/// is thrown) is inside, or walks a prop held only in the right hand into a delivery zone; it
/// lets go of the stick while the mover lies limp, so it can stand up. On the screens it taps to
/// play, to continue, to retry, and declines offers; between levels it buys an accessory it
/// can afford in the shop (ShopVisit.h); it waits out an ad, or taps its close
/// button once closing is allowed (a rewarded video once it has paid).
/// TUMBLE_BOT_TRACE=1 logs its decisions once a second; TUMBLE_BOT_TRACE=grid also draws the
/// walk grid's storeys each time it is made.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/ui/VirtualInput.h"
#include "game/bot/NavGrid.h"
#include "game/bot/ShopVisit.h"
#include "game/bot/WorldSense.h"
#include "engine/core/Runtime.h"
#include "engine/math/Random.h"

namespace eng {
class GameObject;
class Transform;
}  // namespace eng
namespace game {

class HandContact;
class LarkspinCharacterController;

class PlayerBot : public eng::EngineSystem {
public:
    PlayerBot(eng::VirtualInput& input, uint32_t seed);
    void BeforeFrame() override;

    /// What the bot is doing, for logs and tests.
    enum class Goal { Screens, FetchProp, CarryToThrowZone, Throw, Unstick, Wait, Recover, WatchAd };
    Goal goal() const { return goal_; }

private:
    bool HandleScreens();
    /// Winds up and strikes with the punch keys while `wanted`; releases them otherwise.
    void Punch(bool wanted, double now);
    std::string punchKey_;   ///< the punch key held down, if any
    double punchAt_ = 0.0;   ///< game seconds of the next wind-up or strike
    int punches_ = 0;
    double limpSince_ = -1.0;  ///< game seconds since the mover lies limp; negative when standing
    eng::Vector3 lastAim_;     ///< flat unit direction the mover was last steered in
    void PlayLevel();
    /// Taps the on-screen throw button, or presses its key while the button is off screen;
    /// false when the level has no throw button.
    bool PressThrowButton();
    /// Pushes the stick so the mover heads from `from` to `to`; `deflection` 0..1 sets the pace.
    void Steer(eng::Vector3 from, eng::Vector3 to, float deflection = 1.0f);
    eng::GameObject* HeldProp() const;
    /// The left hand when it holds a prop through its joint: the only hold a throw sends off.
    game::HandContact* ThrowingHand() const;
    /// The prop to fetch next: the one with the shortest walk among the nearest few.
    eng::GameObject* ChooseProp(eng::Vector3 from);
    /// (Re)builds the walk grid for this level, and again whenever a house shows another floor.
    void EnsureGrid();

    eng::VirtualInput& input_;
    eng::RandomStream random_;
    ShopVisit shop_;                ///< the visits to the shop between levels
    Goal goal_ = Goal::Wait;
    double nextTapAt_ = 0.0;        ///< real seconds: screens get one tap at a time
    double lastProgressAt_ = 0.0;   ///< game seconds when the mover last got closer to its goal
    float bestDistance_ = 1e9f;
    eng::ObjectId target_;
    double unstickUntil_ = 0.0;
    /// Where the mover has walked lately, a point every half metre: free floor to back out to.
    std::vector<eng::Vector3> trail_;
    bool retreating_ = false;        ///< the unsticking walks back along the trail
    eng::Vector3 retreatTo_;
    eng::Vector2 unstickDirection_;
    double throwCooldownUntil_ = 0.0;
    NavGrid grid_;
    eng::ObjectId gridLevel_;        ///< the level controller the grid was made for
    std::vector<int> gridFloors_;    ///< each house's floor being played when the grid was made
    std::vector<eng::ObjectId> houses_;
    eng::ObjectId fetch_;            ///< the prop being walked to; kept until it is held or done
    std::vector<eng::Vector3> path_;
    double replanAt_ = 0.0;
    eng::ObjectId pathTarget_;
    /// The level's mover, hands, throw button and counter, looked up once per level.
    void LookUpLevel();
    eng::ObjectId level_;
    eng::ObjectId mover_;
    eng::ObjectId throwButton_;
    eng::ObjectId props_;
    std::vector<eng::ObjectId> hands_;
    std::vector<eng::ObjectId> breakables_;  ///< the level's breakable objects
    WorldSense world_;                       ///< keys, doors, plates, hazards of the level
    std::string gridLayout_;                 ///< the doors' states when the grid was made
    /// When the prop to fetch cannot be walked to: the key, door or weight that opens the way
    /// (its object and the point to walk to), or none.
    eng::GameObject* WayOpener(eng::Vector3 at, eng::Vector3& point);
    /// Rides a lift or ferry when `goal` cannot be walked to from here but can from its other
    /// stop: walks to where one steps on, waits for the deck, steps on, stands still while it
    /// moves and steps off at the far stop. True when it steered the mover itself; `goal` may
    /// be changed to the place to walk to first.
    bool Ferry(eng::Vector3 at, eng::Vector3& goal, double now);
    /// The weight to put on a shut plate, when one is needed and can be walked to.
    eng::GameObject* WeightFor(eng::Vector3 at) const;
    /// Whether an intact breakable object is within punching reach ahead of the mover.
    bool BreakableAhead(eng::Vector3 at) const;
    /// A carrier's place to deliver the held prop: the nearest throw zone (the sensor throws
    /// by itself inside it), else the drop zone, else a delivery pad; `point` is where to walk.
    eng::GameObject* CarrierDeliveryPoint(eng::Vector3 at, eng::Vector3& point) const;
    /// Whether `prop` is loose and so low that a walking ragdoll's raised hands pass over it.
    bool IsLowProp(eng::GameObject* prop, eng::Vector3 at) const;
    /// A carrier cannot take a weight: it pushes it onto the shut plate, from the side away
    /// from the plate. Sets `point` to walk to; false while the weight is on the plate or slides
    /// onto it (the carrier stands still then).
    bool CarrierPush(eng::Vector3 at, eng::GameObject* weight, eng::Vector3& point) const;
    /// Whether the carrier stands inside a drop zone's box (seen from above).
    bool InsideDropZone(eng::GameObject* zone) const;
    /// Lets go of the carrier's prop as a player does: stick released, then a quick tap.
    void CarrierDrop(double now);
    eng::ObjectId weightFetch_;      ///< the weight being fetched for a plate, if any
    double weightFetchUntil_ = 0.0;  ///< game seconds until which it stays the goal
    eng::ObjectId carrier_;  ///< the level's carrier body, when the character is a carrier
    eng::ObjectId sensor_;   ///< its grab sensor
    int dropStep_ = 0;       ///< 1: the stick was let go for a drop's tap
    bool carrierStunned_ = false;  ///< the carrier was stunned at the last frame
    std::vector<eng::ObjectId> throwZones_;
    std::vector<eng::ObjectId> pads_;    ///< delivery zones
    std::vector<eng::ObjectId> tagged_;  ///< objects tagged "Prop" at the last look
    double propScanAt_ = 0.0;            ///< game seconds of the next look for props
    double nextScreenScanAt_ = 0.0;  ///< real seconds: screen buttons are looked for a few times a second
    double screenSeenAt_ = -1.0;     ///< real seconds: when the screen now shown was first seen (-1: none)
    static constexpr double kLookAtScreen = 2.5;  ///< real seconds a screen is looked at before its button is tapped
    int unsticks_ = 0;                                       ///< for the current target
    std::vector<std::pair<eng::ObjectId, double>> avoid_;   ///< props put aside until a game time
};

}  // namespace game
