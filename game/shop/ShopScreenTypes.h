#pragma once

namespace game {

/// Registers the shop screen's components and their button operations with the data layer (once).
void RegisterShopScreenTypes();

}  // namespace game
