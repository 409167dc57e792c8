#pragma once
/// Registers the interactive world's components, their scene-event operations (Activate,
/// DeActivate, KeyCollected, SetFloorActive) and their checks for `tumble validate` (once).
namespace game {
void RegisterWorldGameTypes();
}
