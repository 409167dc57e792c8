#pragma once
/// The carrier's full grab sensor: takes a prop on contact (not within 1 s of its last release),
/// throws it to the level's throw target inside a throw zone, and drops it on a quick tap
/// anywhere on the screen (shorter than 0.5 s), when its drag point falls more than
/// ReleaseDistance × 1.25 behind, when a dragged heavy prop's drag point is more than 1.5 away,
/// or in a drop zone of a level without a throw target. Any other contact thumps.
#include "game/props/CarrierSensor.h"

namespace eng {
class Collider;
}

namespace game {

class GrabController : public CarrierSensor {
public:
    eng::Handle<eng::Transform> dropTrigger;  ///< authored, else the object tagged "DropTrigger"
    bool throwReleased = true;                ///< false for 1 s after a throw or drop
    bool UseThrowPoint = true;                ///< authored; false in a level without a throw target
    float touchHoldCount = 0.0f;              ///< s the current touch has lasted
    float ReleaseDistance = 4.0f;             ///< m (0.5..10)
    bool dropped = false;                     ///< a drop happened this frame

    static constexpr float kTapTime = 0.5f;         ///< s; a shorter touch is a tap
    static constexpr float kReleaseDelay = 1.0f;    ///< s blocked after a throw or drop
    static constexpr float kHeavyDragLimit = 1.5f;  ///< m

    /// Releases the held prop where it is (towards the drop zone's position, if any).
    void DropObject();
    /// Also not during the second after a throw or drop.
    bool CanTake() const override { return !holding() && throwReleased; }
    void releaseThrow();
    /// The touch step: `touching` whether a finger is on the screen, `firstEnded` whether the
    /// first touch ended this frame, `dt` the frame time. True when it makes a tap (drop).
    bool TouchStep(bool touching, bool firstEnded, float dt);

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void LateUpdate() override;
    void OnCollisionEnter(const eng::Collision& collision) override;
    void OnTriggerEnter(eng::Collider* other) override;

private:
    void ThrowObject();
};

}  // namespace game
