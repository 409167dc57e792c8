/*
 * Reads the joystick's deflection if the scene has one, on the tagged object or a child, and the
 * two raw axes otherwise.
 */
#include "game/camera/PlayerSteering.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/ui/Joystick.h"

namespace game {

bool PlayerIsSteering() {
    if (eng::GameObject* g = eng::GameObject::FindWithTag("Joystick")) {
        eng::Joystick* stick = g->GetComponent<eng::Joystick>();
        if (!stick) stick = g->GetComponentInChildren<eng::Joystick>();
        // A stick that is found decides alone; the axes are then not consulted.
        if (stick) return stick->Direction().Magnitude() > kSteeringDeadZone;
    }
    return std::fabs(eng::Input::GetAxisRaw("Horizontal")) > kSteeringDeadZone ||
           std::fabs(eng::Input::GetAxisRaw("Vertical")) > kSteeringDeadZone;
}

}  // namespace game
