#include "game/level/Timer.h"

#include <fmt/format.h>

#include "engine/core/Time.h"
#include "engine/ui/Text.h"

namespace game {

eng::Event Timer::OnCountdownFinished;

std::string Timer::FormatTime(float seconds) {
    // Truncation toward zero, as the countdown shows whole seconds left; a frame that carries
    // the time past zero must not show a negative clock before it is clamped.
    const int s = seconds > 0.0f ? static_cast<int>(seconds) : 0;
    return fmt::format("{}:{:02}", s / 60, s % 60);
}

void Timer::Start() { currentTime = startingTime; }

void Timer::Update() {
    // The frame time is taken off before the display, so an 89 s level shows 1:28 on its first
    // frame.
    currentTime -= eng::Time::DeltaTime();
    if (eng::Text* text = countdownText.Get()) text->SetText(FormatTime(currentTime));
    if (currentTime <= 0.0f) {
        currentTime = 0.0f;
        if (!countDownFinished) {
            countDownFinished = true;
            OnCountdownFinished.Raise();
        }
    }
}

}  // namespace game
