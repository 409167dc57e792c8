#pragma once
/// Animates one scene object (the asset: a door, a gate, a platform, a flap) between two poses,
/// "activated" and "deactivated". Scene event lists switch it (Activate, DeActivate,
/// KeyCollected; usually from a trigger volume, see UniversalTriggerActivation). It may stay
/// locked until enough keys are collected, show a locked or an unlocked marker, stay open once
/// opened, and ping-pong between its poses by itself with a pause at each end.
///
/// Every frame the asset moves towards the goal of `Activated` (r = frame time x Speed):
///   rotateObject  rotation nlerps towards the goal node's rotation by r (clamped); local
///                 position (0, 0, 0), local scale (1, 1, 1); no ping-pong
///   moveObject    position: Lerp by r, MoveTowards by at most r metres, or Instant; local
///                 scale (1, 1, 1), rotation kept at the one it had at creation
///   scaleObject   local scale towards (0.01, 1, 1) (activated) or (1, 1, 1); rotation kept,
///                 local position (0, 0, 0)
///   useAnimation  plays ActivatedAnimationName or DeActivatedAnimationName every frame
/// While LoopOnActivation and Looping are set and the asset is within LoopActivationThreshold
/// of its goal, a pause timer runs; past LoopDelay the goal flips. The timer is not reset when
/// the asset leaves the threshold.
///
/// Owns nothing: the asset, goal nodes and markers are scene objects it only moves or shows.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"

namespace game {

/// What the asset changes. Values are stored in scene files.
enum class assetMovementType_ : int32_t { rotateObject = 0, moveObject = 1, scaleObject = 2, useAnimation = 3 };
/// How it changes. Values are stored in scene files.
enum class movementType : int32_t { Lerp = 0, MoveTowards = 1, Instant = 2 };

/// An animation state machine as this system drives it: one named state played at a time.
class AnimationStatePlayer {
public:
    virtual ~AnimationStatePlayer() = default;
    virtual void Play(std::string_view state) = 0;
};

class DynamicInteractionSystem : public eng::Component {
public:
    bool Activated = false;             ///< current goal: true = activated pose
    float Speed = 0.0f;                 ///< rate of the movement, per second (m/s for MoveTowards)
    bool UseKey = false;                ///< locked until KeyCount keys are collected
    int32_t KeyCount = 0;               ///< keys needed (> 0 when UseKey or ActiveWhenKeyCollected)
    int32_t KeyCollectedCount = 0;      ///< keys collected so far
    eng::Handle<eng::GameObject> ShowOnDoorUnlocked;  ///< marker shown once unlocked (may be none)
    eng::Handle<eng::GameObject> ShowOnDoorlocked;    ///< marker shown while locked (may be none)
    bool ActiveWhenKeyCollected = false;  ///< opens by itself on the last key; ignores Activate/DeActivate
    bool StayActivated = false;           ///< ignores DeActivate
    bool LoopOnActivation = false;        ///< the first Activate or DeActivate starts the ping-pong
    bool Looping = false;                 ///< (run time) the ping-pong is running
    float LoopActivationThreshold = 0.01f;  ///< metres (or scale units) from the goal where the pause runs, 0.01 to 1
    float LoopDelay = 0.01f;                ///< seconds of pause at each end, 0.01 to 10
    eng::Handle<eng::GameObject> animator;  ///< object with an AnimationStatePlayer, for useAnimation
    std::string ActivatedAnimationName;
    std::string DeActivatedAnimationName;
    assetMovementType_ assetMovementType = assetMovementType_::rotateObject;
    movementType MovementType = movementType::Lerp;
    eng::Handle<eng::GameObject> Asset;  ///< the moving object
    eng::Handle<eng::GameObject> AssetActivatedPosition;
    eng::Handle<eng::GameObject> AssetDeActivatedPosition;
    eng::Handle<eng::GameObject> AssetActivatedRotation;
    eng::Handle<eng::GameObject> AssetDeActivatedRotation;

    eng::Quaternion AssetStartRotation;  ///< (run time) the asset's rotation at creation
    bool activationSet = false;          ///< (run time) the pose the pause timer switches to
    float count = 0.0f;                  ///< (run time) the pause timer, seconds

    /// Scene-event entry points.
    void Activate();
    void DeActivate();
    void KeyCollected();

    /// True while keys still lock it (for the bot and the markers).
    bool IsLocked() const { return (UseKey || ActiveWhenKeyCollected) && KeyCollectedCount < KeyCount; }
    /// Whether the asset is within LoopActivationThreshold of the current goal (false for
    /// rotations and animations, which have no such measure).
    bool AtGoal() const;
    /// The goal position of a moveObject asset for `activated` (the asset's own when unset).
    eng::Vector3 GoalPosition(bool activated) const;

    void Awake() override;
    void Start() override;
    void Update() override;

    /// Whether the authored values can work; `why` says what is wrong. A broken system logs
    /// one line at start and stays still.
    bool Check(std::string* why) const;

private:
    void PingPong(float dt);
    bool inert_ = false;
};

}  // namespace game
