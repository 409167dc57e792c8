#include "game/ui/ToggleSwitchLook.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace game {

void ToggleSwitchLook::OnEnable() { placed_ = false; }

void ToggleSwitchLook::LateUpdate() {
    const eng::Toggle* toggle = GetComponent<eng::Toggle>();
    if (!toggle) return;
    const float target = toggle->isOn ? 1.0f : -1.0f;
    // Real time: the settings open behind menus where game time crawls. The first frame snaps,
    // so a screen opened on a stored setting does not show the knob travelling.
    if (!placed_ || slideSeconds <= 0.0f) {
        position_ = target;
        placed_ = true;
    } else {
        const float step = 2.0f * eng::Time::UnscaledDeltaTime() / slideSeconds;
        position_ = position_ < target ? std::min(target, position_ + step) : std::max(target, position_ - step);
    }
    if (eng::RectTransform* k = knob.Get()) {
        eng::Vector2 p = k->GetAnchoredPosition();
        k->SetAnchoredPosition({position_ * knobTravel, p.y});
    }
    eng::Image* image = track.Get();
    if (!image) image = GetComponent<eng::Image>();
    if (image) image->color = eng::Color::Lerp(offColor, onColor, (position_ + 1.0f) * 0.5f);
    if (eng::Text* label = stateLabel.Get()) label->SetText(toggle->isOn ? onText : offText);
}

}  // namespace game
