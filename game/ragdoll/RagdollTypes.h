#pragma once
/// Set-up of the ragdoll module for the data layer: the authored fields of APRController,
/// FeetContact, HandContact, ImpactContact, EmojiManager, EmojiBillboard and the sandbox
/// BallLauncher, and the `Reaction` enumeration, after the engine modules the mover's
/// templates use (data, animation, physics, render, audio, UI). game::RegisterAllTypes() calls
/// it; a test of the mover alone calls it directly. Repeated calls do nothing.
namespace game {

void RegisterRagdollTypes();

}  // namespace game
