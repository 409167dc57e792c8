#pragma once
/// Ready-made looks for the game's effects. A preset sets every module of a system; scenes and
/// code may then adjust single fields (start size, rate, colours) as usual.
///   Dust         soft beige puffs left behind a walking mover (looping, world space)
///   Sparkles     a short burst of twinkling stars (collection, highlights)
///   Confetti     a cheerful burst of spinning paper squares falling down (a win)
///   BoxPoof      a white puff with a few stars (a prop turning into a box)
///   CoinBurst    gold coins that jump out and settle on the floor (broken objects; local space)
///   CoinSparkle  a small gold twinkle (a coin collected)
///   Smoke        grey puffs drifting up (an engine exhaust; looping)
/// One-shot presets do not play on awake, except BoxPoof and CoinBurst, which exist to play
/// once where they are created.
#include <string>
#include <string_view>

#include "engine/render/ParticleSystem.h"

namespace eng {

class GameObject;
class Transform;

enum class ParticlePreset { Dust = 0, Sparkles = 1, Confetti = 2, BoxPoof = 3, CoinBurst = 4, CoinSparkle = 5, Smoke = 6 };

/// Replaces every module of `ps` with the preset's values.
void ApplyParticlePreset(ParticleSystem& ps, ParticlePreset preset);
/// A new object named after the preset carrying a ParticleSystem set to it (under `parent`
/// when given, at its origin).
GameObject* CreateParticleEffect(ParticlePreset preset, Transform* parent = nullptr);
bool ParseParticlePreset(std::string_view name, ParticlePreset& out);
const char* ParticlePresetName(ParticlePreset preset);

}  // namespace eng
