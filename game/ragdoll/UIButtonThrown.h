#pragma once
/// The on-screen throw button: pressing it makes every hand of the mover let go and, where a
/// hand is inside a throw zone, throw its prop. The delivery zone and the fall-out recovery of
/// props press it from code. On a keyboard `throwKey` presses it too, on a gamepad `throwButton`.
#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace game {

class HandContact;

class UIButtonThrown : public eng::Component {
public:
    std::vector<eng::Handle<HandContact>> handContact;  ///< every hand of the scene
    std::string throwKey = "f";  ///< keyboard key that presses the button ("" for none)
    std::string throwButton = "joystick button 1";  ///< gamepad button (B) that presses it ("" for none)

    /// Every hand lets go (breaking its hold) and throws where it can.
    void ThrowObject();
    /// Every hand may pick up again at once.
    void allowThrowing();

    void Start() override;
    void Update() override;

private:
    void FindHands();
};

}  // namespace game
