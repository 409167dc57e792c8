#pragma once
/// The player's own zoom of the follow cameras: the mouse wheel (a notch away from the user
/// brings the camera closer) and a two-finger pinch on the screen outside the controls (fingers
/// apart bring it closer) scale the distance the level authored, between kMinFactor and
/// kMaxFactor. It is the same for every level of a run. The follow cameras ask for Factor()
/// each frame; the first ask of a frame reads that frame's wheel and touches.
namespace eng {
class InputState;
}

namespace game {

class PlayerZoom {
public:
    static constexpr float kMinFactor = 0.6f;    ///< closest: 60 % of the authored distance
    static constexpr float kMaxFactor = 1.5f;    ///< furthest
    static constexpr float kNotchFactor = 0.9f;  ///< one wheel notch away from the user

    /// The share of the authored distance to stand at, up to date for this frame.
    static float Factor();
    /// Back to the authored distance (1).
    static void Reset();

    /// One frame of zoom on `factor`: `notches` of wheel (> 0 closer) and a pinch whose finger
    /// gap went from `gapBefore` to `gapNow` pixels (0 for no pinch); clamped to the limits.
    static float Step(float factor, float notches, float gapBefore, float gapNow);
    /// Reads `input` for this frame: the wheel, and two touches that both began off the
    /// canvas controls (a pinch); updates the factor.
    static void Read(const eng::InputState& input);
};

}  // namespace game
