/*
 * Maps a Sound value to printable text.
 */
#include "game/audio/Sound.h"

#include <array>
#include <string>

namespace game {

const char* SoundName(Sound sound) {
    // Ordered by enumerator value: index 9 must be "UIOffer".
    static constexpr std::array<const char*, kSoundCount> names = {
        "PlayerWalk",       "PlayerPickUpProp", "PlayerDropProp", "LevelWin",      "LevelLose",    "UITap",
        "UIWin",            "UICoin",           "TutorialComplete", "UIOffer",     "UIScale",      "PlayerBump",
        "GlassShattered",   "WoodShattered",    "MetalShattered", "GenericShattered"};
    int i = static_cast<int>(sound);
    if (i >= 0 && i < kSoundCount) return names[static_cast<size_t>(i)];
    // Values come from data; an unknown one still gets a printable name.
    thread_local std::string other;
    // The returned pointer stays good only until the next unknown value is named on the same
    // thread; copy the text to keep it.
    other = "Sound(" + std::to_string(i) + ")";
    return other.c_str();
}

}  // namespace game
