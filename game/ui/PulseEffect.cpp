/*
 * Runs one endless scale tween on the element while it is enabled, resetting the scale to 1 at
 * both ends.
 */
#include "game/ui/PulseEffect.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/fx/Tweens.h"

namespace game {

void PulseEffect::OnEnable() {
    eng::Transform* t = transform();
    t->SetLocalScale({1, 1, 1});
    // One leg of the yoyo: a period of 1.2 gives 0.6 s each way.
    const float half = std::max(0.05f, period * 0.5f);
    tween_ = eng::Tweens::Scale(t, std::clamp(scale, 1.0f, 2.0f), half);
    tween_->SetLoops(-1, eng::LoopType::Yoyo).SetEase(eng::Ease::InOutSine).SetIgnoreTimeScale(true);
}

void PulseEffect::OnDisable() {
    if (tween_) tween_->Kill();
    tween_.reset();
    transform()->SetLocalScale({1, 1, 1});
}

}  // namespace game
