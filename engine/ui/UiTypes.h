#pragma once
/// Registers the canvas components, their enumerations and records with the data layer, and
/// the loaders of sprites (".png"), sprite sheets (".png") and fonts (".ttf"). Call once at
/// start-up with the other modules' Register...Types(); repeated calls do nothing.
namespace eng {
void RegisterUiTypes();
}
