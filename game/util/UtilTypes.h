#pragma once
namespace game {
/// Registers the object pool and its item record (idempotent).
void RegisterUtilTypes();
}  // namespace game
