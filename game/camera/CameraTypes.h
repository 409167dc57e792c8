#pragma once
namespace game {
/// Registers the camera controllers' authored fields (idempotent).
void RegisterCameraTypes();
}  // namespace game
