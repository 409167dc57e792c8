#pragma once
/// Registers the animation module's assets and components (clips, state machines, Animator,
/// TenticalArm) with the data layer, and the validator's checks of them.
namespace eng {
void RegisterAnimTypes();
}  // namespace eng
