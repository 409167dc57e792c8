#pragma once
/// Registers the authored fields of the physics components, records and enumerations with the
/// data layer (scene files, templates, Instantiate). Safe to call more than once.
namespace eng {
void RegisterPhysicsTypes();
}  // namespace eng
