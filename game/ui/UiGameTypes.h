#pragma once
/// Registers the screen components of the menus and HUD (progress bar, panel animations, the
/// pooled level list, scene buttons, floating text, doors) with the data layer, and their
/// operations with the event lists. Call once at start-up; repeated calls do nothing.
namespace game {
void RegisterUiGameTypes();
}
