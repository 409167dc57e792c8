#pragma once
/// The on-screen frame-time and FPS readout: a small line at the top left, above every
/// screen, toggled with F2. It shows the mean cost of the frames of the last quarter second
/// (FrameTimes: the frame's CPU time without the pacing wait) and the frames per second of
/// wall time over the same frames. The text comes from the localisation term
/// "FRAME_TIME_READOUT", whose "{ms}" and "{fps}" are replaced by the two figures.
///
/// Ownership: Create() makes one persistent canvas object that lives as long as the runtime's
/// persistent scene; the component owns nothing else.
#include <string>

#include "engine/core/Component.h"

namespace eng {

class GameObject;
class Text;

class FrameTimeReadout : public Component {
public:
    static constexpr const char* kToggleKey = "f2";
    static constexpr const char* kTerm = "FRAME_TIME_READOUT";
    static constexpr int kSortingOrder = 32000;      ///< above the screens and the ad overlay
    static constexpr double kRefreshSeconds = 0.25;  ///< wall seconds between two figures

    /// The runtime's one readout, made (hidden) on the first call; nullptr without a runtime.
    static FrameTimeReadout* Create();

    bool IsShown() const;
    void SetShown(bool shown);
    /// The line for a mean frame cost and a frame rate, from the localised pattern.
    static std::string Format(double frameMilliseconds, double framesPerSecond);
    /// The line now on screen (empty until the first refresh while shown).
    const std::string& shownText() const;

    void Update() override;

private:
    void Build();
    GameObject* panel_ = nullptr;  ///< the strip, a child of this object; hidden while off
    Text* label_ = nullptr;
    double costSum_ = 0, wallSum_ = 0;
    int frames_ = 0;
};

}  // namespace eng
