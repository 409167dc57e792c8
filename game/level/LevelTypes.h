#pragma once
/// Registers the level-play components (level controller, countdown, props counter, delivery
/// and cargo zones, spawner, death volume, house floors, truck) with the data layer and their
/// button operations with the canvas events. Safe to call more than once.
namespace game {
void RegisterLevelTypes();
}
