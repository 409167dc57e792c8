#pragma once
/// Process-wide audio switches: the global pause (every source, music included), the volume
/// of each mixer group (every source belongs to one: effects or music) and the music source of
/// a scene, which is the AudioSource on its main camera.
#include <cstdint>

namespace eng {

class AudioSource;

/// The mixer group of a source; each group has one volume that scales all of its sources.
enum class AudioGroup : int32_t { Effects = 0, Music = 1 };

class Audio {
public:
    /// Pauses or resumes every source at once, and holds new ones paused while on.
    static void SetPaused(bool paused);
    static bool IsPaused();
    /// Sets a group's volume, clamped to 0..1; 0 silences every source of the group, from the
    /// first sample of a sound started later on. Playing sources follow at the end of the frame.
    static void SetGroupVolume(AudioGroup group, float volume);
    static float GroupVolume(AudioGroup group);
    /// The AudioSource on the object tagged "MainCamera", or nullptr.
    static AudioSource* MainCameraSource();
};

}  // namespace eng
