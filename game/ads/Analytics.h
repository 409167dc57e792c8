#pragma once
/// Starts the product analytics SDK once, when created: the custom user id is the device
/// identifier (PlayerID), then the SDK is initialised. Nothing else, ever. Sits in the first scene.
#include "engine/core/Component.h"

namespace game {

class Analytics : public eng::Component {
public:
    void Awake() override;
};

}  // namespace game
