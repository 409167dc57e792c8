#pragma once
/// The level's countdown: counts the time allowed for the level down on the game clock, shows
/// what is left as "m:ss" and raises OnCountdownFinished once when it runs out. The menus hide
/// the display object on the win and lose screens.
///
/// The clock holds while the player cannot act: while the truck flies the camera (its arrival
/// and departure shots), while a full-screen ad is on screen, and while a full-screen panel of
/// the level's screens covers the level (menus, settings, pause, end screens).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace eng {
class Text;
}

namespace game {

class Timer : public eng::Component {
public:
    float startingTime = 89.0f;        ///< seconds allowed for the level; tuned per level scene
    float currentTime = 0.0f;          ///< seconds left
    bool countDownFinished = false;    ///< the end of the countdown has been announced
    eng::Handle<eng::Text> countdownText;  ///< where the remaining time is shown (optional)

    /// Raised once per level when the time runs out.
    static eng::Event OnCountdownFinished;

    /// "m:ss" of the whole seconds in `seconds` (truncated toward zero): 89 -> "1:29",
    /// 5.5 -> "0:05". Negative values show "0:00".
    static std::string FormatTime(float seconds);

    /// Whether the countdown is held this frame (see above).
    bool IsHeld() const;

    void Start() override;
    void Update() override;

private:
    bool held_ = false;                    ///< last frame's hold, for the log line on a change
    eng::Handle<eng::Component> truck_;    ///< the level's truck, found at start (may be none)
    eng::Handle<eng::Component> screens_;  ///< the level's screen controller, found at start
};

}  // namespace game
