#pragma once
/// An authoring marker (a key's or a spawn's place) drawn as a sphere while a level is laid
/// out. With SnapToGound it drops onto the collider up to 10 m below it when created; at play
/// it removes itself and has no effect on the game.
#include "engine/core/Component.h"
#include "engine/math/Color.h"

namespace game {

class EditorSceneSphere : public eng::Component {
public:
    eng::Color color{1.0f, 1.0f, 1.0f, 1.0f};  ///< the marker's colour
    bool SnapToGound = false;                   ///< drop onto the ground at creation

    static constexpr float kSnapDistance = 10.0f;  ///< metres looked down

    void Awake() override;
    void Start() override;
};

}  // namespace game
