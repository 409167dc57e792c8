/*
 * Starts tweens on an element and hands them back without waiting; a null element gives a null
 * tween. Opening and closing share one id per transform, so whichever is called last replaces the
 * other.
 */
#include "game/ui/UIHelper.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/fx/Tweens.h"

namespace game {

eng::TweenPtr UIHelper::PlayScaleUpEffect(eng::GameObject* element) {
    if (!element) return nullptr;
    eng::Tweens::SetDefaultIgnoreTimeScale(true);
    eng::Transform* t = element->transform();
    // A close started just before would hide the element when it ends: the newer call wins.
    eng::Tweens::KillById(t, kScaleId);
    // Restarts from nothing even if the element was already partly or fully grown.
    t->SetLocalScale({0, 0, 0});
    eng::TweenPtr tw = eng::Tweens::Scale(t, {1, 1, 1}, 0.5f);
    tw->SetId(kScaleId);
    return tw;
}

eng::TweenPtr UIHelper::ScaleDownAndCloseAsync(eng::GameObject* element) {
    if (!element) return nullptr;
    eng::Tweens::SetDefaultIgnoreTimeScale(true);
    eng::Transform* t = element->transform();
    eng::Tweens::KillById(t, kScaleId);
    t->SetLocalScale({1, 1, 1});
    // The callback keeps a handle, not the raw pointer, because the element may be destroyed
    // during the half second.
    eng::Handle<eng::GameObject> h(element);
    eng::TweenPtr tw = eng::Tweens::Scale(t, {0, 0, 0}, 0.5f);
    tw->SetId(kScaleId).OnComplete([h] {
        if (eng::GameObject* g = h.Get()) g->SetActive(false);
    });
    return tw;
}

eng::TweenPtr UIHelper::PlaySuccesfulPurchaseAnimation(eng::GameObject* element) {
    if (!element) return nullptr;
    eng::TweenPtr tw = eng::Tweens::LocalRotate(element->transform(), {0, 180, 0}, 0.7f, eng::RotateMode::Fast);
    tw->SetLoops(2, eng::LoopType::Incremental);
    return tw;
}

// Carries no scale id, so opening or closing the panel does not cancel the shake.
eng::TweenPtr UIHelper::PlayFailedPurchaseAnimation(eng::GameObject* element) {
    if (!element) return nullptr;
    return eng::Tweens::ShakePosition(element->transform(), 1.0f, 6.0f, 15, 0.0f, false, true);
}

}  // namespace game
