#pragma once
/// Whether the player is steering the mover right now: the on-screen joystick (tagged
/// "Joystick"), which also carries the keyboard and a gamepad's stick, or the engine's
/// "Horizontal" and "Vertical" axes where a scene has no joystick. Cinematic camera shots give
/// the view back while this holds, so the player never steers a mover out of sight.
namespace game {

/// Deflection (0..1) beyond which the stick counts as steering.
constexpr float kSteeringDeadZone = 0.1f;

bool PlayerIsSteering();

}  // namespace game
