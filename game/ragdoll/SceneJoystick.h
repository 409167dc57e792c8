#pragma once
/// The scene's on-screen joystick: the Joystick on (or under) the object tagged "Joystick",
/// or nullptr.
namespace eng {
class Joystick;
}

namespace game {
eng::Joystick* FindSceneJoystick();
}  // namespace game
