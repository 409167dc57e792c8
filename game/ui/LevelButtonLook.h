#pragma once
/// The look of a level button of the level list beyond its sprite: locked levels grey with a
/// padlock, unlocked ones in the accent colour, the level being played highlighted with a
/// marker. Follows the button's Level record every frame, as the pooled list rebinds it.
#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace game {

class LevelButtonLook : public eng::Component {
public:
    eng::Handle<eng::GameObject> lockIcon;       ///< shown on locked levels
    eng::Handle<eng::GameObject> currentMarker;  ///< shown on the level being played
    eng::Color unlockedColor = eng::Color::FromBytes(255, 176, 32);
    eng::Color currentColor = eng::Color::FromBytes(76, 217, 100);
    eng::Color lockedColor = eng::Color::FromBytes(120, 128, 150);

    void LateUpdate() override;
};

}  // namespace game
