#pragma once
/// Registers the audio module with the data layer: the clip loader for ".wav" and ".ogg"
/// resources and the authored fields of AudioSource and AudioListener. Call once at start-up
/// (safe to call again).
namespace eng {

void RegisterAudioTypes();

}  // namespace eng
