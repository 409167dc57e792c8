#include "game/level/Timer.h"

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/services/Services.h"
#include "engine/ui/Text.h"
#include "game/level/LevelManager.h"
#include "game/level/LevelScreens.h"
#include "game/level/TruckController1.h"

namespace game {

eng::Event Timer::OnCountdownFinished;

std::string Timer::FormatTime(float seconds) {
    // Truncation toward zero, as the countdown shows whole seconds left; a frame that carries
    // the time past zero must not show a negative clock before it is clamped.
    const int s = seconds > 0.0f ? static_cast<int>(seconds) : 0;
    return fmt::format("{}:{:02}", s / 60, s % 60);
}

void Timer::Start() {
    currentTime = startingTime;
    truck_ = eng::FindObjectOfType<TruckController1>();
    // The screens are looked up once here, not every frame: the search walks the scene.
    const LevelManager* level = LevelManager::Instance();
    LevelScreens* screens = LevelScreens::Find(level ? level->UIManager.Get() : nullptr);
    screens_ = dynamic_cast<eng::Component*>(screens);
}

bool Timer::IsHeld() const {
    if (eng::Services::Ads().IsFullScreenAdShowing()) return true;
    if (auto* truck = static_cast<TruckController1*>(truck_.Get()); truck && truck->IsActiveAndEnabled() && truck->HoldsCamera())
        return true;
    if (auto* screens = dynamic_cast<LevelScreens*>(screens_.Get()); screens && screens->CoversLevel()) return true;
    return false;
}

void Timer::Update() {
    // The frame time is taken off before the display, so an 89 s level shows 1:28 on its first
    // frame (a held clock shows its time unchanged).
    const bool held = IsHeld();
    if (held != held_) {
        held_ = held;
        eng::Log::Infof("Countdown {} at {:.2f} s left", held ? "held" : "running", currentTime);
    }
    if (!held) currentTime -= eng::Time::DeltaTime();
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
