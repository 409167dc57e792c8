#pragma once
/// Registers the authored fields of the sound and vibration managers (and the engine audio
/// types they use) with the data layer. Call once at start-up; safe to call again.
namespace game {

void RegisterGameAudioTypes();

}  // namespace game
