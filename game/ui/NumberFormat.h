#pragma once
/// Numbers as the screens print them.
#include <string>

namespace game {

/// The general number format of a 32-bit float: up to 7 significant digits, no trailing zeros
/// and no decimal point for whole numbers (40, 33.33333, 0.5).
std::string GeneralNumber(float value);

}  // namespace game
