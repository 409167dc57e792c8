#pragma once
/// A floating text that drifts from the scene anchor "KeyTextStartPosition" towards
/// "KeyTextEndPosition" and fades, slowing as it goes, then removes its own object. The moving
/// text is the object tagged "KeyText" (with a Text).
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"

namespace game {

class KeyText : public eng::Component {
public:
    eng::Handle<eng::GameObject> keyStartPosition;
    eng::Handle<eng::GameObject> keyEndPosition;
    eng::Handle<eng::GameObject> keyText;
    eng::Handle<eng::Text> text;
    float calculatedSpeed = 0.0f;
    float transperancy = 255.0f;  ///< alpha written to the text; above 1 shows opaque

    void Awake() override;
    void FixedUpdate() override;
};

}  // namespace game
