#pragma once
/// The carrier's simple grab sensor: takes a prop on contact, throws it to the level's throw
/// target inside a throw zone, and lets the carrier let go when the prop is more than 1.5 away.
/// It never drops a prop by itself and has no release delay.
#include "game/props/CarrierSensor.h"

namespace game {

class HandController : public CarrierSensor {
public:
    static constexpr float kPropLimit = 1.5f;  ///< m from the sensor to the held prop

    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const eng::Collision& collision) override;

private:
    void ThrowObject();
};

}  // namespace game
