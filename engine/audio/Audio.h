#pragma once
/// Process-wide audio switches: the global pause (every source, music included) and the
/// music source of a scene, which is the AudioSource on its main camera.
namespace eng {

class AudioSource;

class Audio {
public:
    /// Pauses or resumes every source at once, and holds new ones paused while on.
    static void SetPaused(bool paused);
    static bool IsPaused();
    /// The AudioSource on the object tagged "MainCamera", or nullptr.
    static AudioSource* MainCameraSource();
};

}  // namespace eng
