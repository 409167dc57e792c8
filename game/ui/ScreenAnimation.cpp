#include "game/ui/ScreenAnimation.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "game/ui/UIHelper.h"

namespace game {

void ScreenAnimation::OnEnable() {
    for (const ScreenAnimationStep& step : steps)
        if (eng::GameObject* g = step.popIn.Get()) g->transform()->SetLocalScale({0, 0, 0});
    running_ = StartCoroutine(Run());
}

void ScreenAnimation::OnDisable() {
    // Deactivation has stopped the routine already; a later show starts from the first step.
    running_ = 0;
}

eng::Routine ScreenAnimation::Run() {
    for (size_t i = 0; i < steps.size(); ++i) {
        // Copied: a call made by one step may change the list.
        ScreenAnimationStep step = steps[i];
        if (step.delay > 0.0f) co_await eng::WaitForSecondsRealtime(std::max(0.0f, step.delay));
        if (eng::GameObject* g = step.popIn.Get()) UIHelper::PlayScaleUpEffect(g);
        step.onStep.Invoke();
    }
    running_ = 0;
}

}  // namespace game
