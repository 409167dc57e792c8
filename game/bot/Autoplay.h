#pragma once
/// The player bot's whole surface for the program (`--autoplay`): an engine system that plays
/// the real game through `input`, the path a person's touches and keys take. How it decides is
/// the module's own business (PlayerBot.h, its walk grid in NavGrid.h).
///
/// Ownership: the caller owns the system and `input`; `input` must outlive it, and both are
/// added to the runtime by the caller (input first, so the bot's events land in a fresh frame).
#include <cstdint>
#include <memory>

#include "engine/core/Runtime.h"

namespace eng {
class VirtualInput;
}

namespace game {

/// A bot whose random choices all come from `seed`: the same seed plays the same game.
std::unique_ptr<eng::EngineSystem> MakePlayerBot(eng::VirtualInput& input, uint32_t seed);

}  // namespace game
