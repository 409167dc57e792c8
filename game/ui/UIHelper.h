#pragma once
/// One-call panel and purchase animations on screen elements. Each works on the element's
/// Transform through the tweening library; the panel effects first make every later tween run
/// on real time (so they play at full speed behind menus that slow the game).
///
/// As a component, its operations act on its own object, so scene event lists can call them:
/// "PlayScaleUpEffect", "ScaleDownAndClose", "PlaySuccesfulPurchaseAnimation",
/// "PlayFailedPurchaseAnimation".
#include "engine/core/Component.h"
#include "engine/fx/Tween.h"

namespace game {

class UIHelper : public eng::Component {
public:
    /// Grows the element from scale 0 to 1 over 0.5 s. A close still running on it is
    /// cancelled, so it cannot hide the panel that is opening.
    static eng::TweenPtr PlayScaleUpEffect(eng::GameObject* element);
    /// Shrinks the element from 1 to 0 over 0.5 s, then hides it. The tween can be awaited
    /// (`co_await tween->WaitForCompletion()`); callers need not.
    static eng::TweenPtr ScaleDownAndCloseAsync(eng::GameObject* element);
    /// One full turn about the vertical axis in 1.4 s: two half turns of 0.7 s, the second
    /// continuing from the first.
    static eng::TweenPtr PlaySuccesfulPurchaseAnimation(eng::GameObject* element);
    /// Shakes the element's position for 1 s: strength 6, 15 shakes, randomness 0, no
    /// snapping, fading out.
    static eng::TweenPtr PlayFailedPurchaseAnimation(eng::GameObject* element);

    void PlayScaleUpEffect() { PlayScaleUpEffect(gameObject()); }
    void ScaleDownAndClose() { ScaleDownAndCloseAsync(gameObject()); }
    void PlaySuccesfulPurchaseAnimation() { PlaySuccesfulPurchaseAnimation(gameObject()); }
    void PlayFailedPurchaseAnimation() { PlayFailedPurchaseAnimation(gameObject()); }

    static constexpr const char* kScaleId = "UIHelper.Scale";
};

}  // namespace game
