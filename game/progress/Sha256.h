#pragma once
/// SHA-256 (FIPS 180-4) of a byte string; internal to game/progress (the device identifier).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace game {

std::array<uint8_t, 32> Sha256(std::string_view data);
/// Lowercase hexadecimal of the digest.
std::string Sha256Hex(std::string_view data);

}  // namespace game
