#pragma once
/// Set-up of the ragdoll module for the data layer: the authored fields of APRController,
/// FeetContact, HandContact, ImpactContact, EmojiManager, EmojiBillboard and the sandbox
/// BallLauncher, and the
/// `Reaction` enumeration. Call once at start-up with the other modules' Register...Types();
/// repeated calls do nothing.
namespace game {

void RegisterRagdollTypes();

}  // namespace game
