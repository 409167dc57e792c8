#pragma once
/// A cargo zone: while the mover stands inside its trigger volume, the cargo object grows
/// towards `targetScale`.
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace game {

class VibrationManager;

class Deposit : public eng::Component {
public:
    eng::Handle<eng::GameObject> TruckCargo;        ///< the cargo object that grows
    eng::Vector3 targetScale = eng::Vector3::One(); ///< local scale the cargo grows towards
    float timeToScale = 5.0f;                       ///< growth rate multiplier, per second
    bool playerDepositingCargo = false;             ///< the mover is inside the zone
    eng::Handle<VibrationManager> vibrationManager; ///< found at start; not used further

    static constexpr const char* kPlayerTag = "Player";

    void Start() override;
    void Update() override;
    void OnTriggerEnter(eng::Collider* other) override;
    void OnTriggerExit(eng::Collider* other) override;
};

}  // namespace game
