#pragma once
/// The one-shot sounds of the game by name, and the authored record that gives each its clips.
#include <cstdint>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace game {

/// Fixed values: callers pass them by name and value, scenes store them.
enum class Sound : int32_t {
    PlayerWalk = 0,
    PlayerPickUpProp = 1,
    PlayerDropProp = 2,
    LevelWin = 3,
    LevelLose = 4,
    UITap = 5,
    UIWin = 6,
    UICoin = 7,
    TutorialComplete = 8,
    UIOffer = 9,
    UIScale = 10,
    PlayerBump = 11,
    GlassShattered = 12,
    WoodShattered = 13,
    MetalShattered = 14,
    GenericShattered = 15,
};
constexpr int kSoundCount = 16;

/// The enumerator's name ("UIOffer"), or "Sound(<n>)" for a value outside the list.
const char* SoundName(Sound sound);

/// Authored: the clips of one sound; one is picked at random per play.
struct SoundAudioClip {
    Sound sound = Sound::PlayerWalk;
    std::vector<eng::AssetPtr<eng::AudioClip>> audioClips;  ///< at least one
};

}  // namespace game
