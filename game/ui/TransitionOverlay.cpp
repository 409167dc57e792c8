/*
 * Passes trigger names to an Animator, taken from its own object at Awake unless one was already
 * assigned.
 */
#include "game/ui/TransitionOverlay.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace game {

void TransitionOverlay::Awake() {
    if (!animator) animator = GetComponent<eng::Animator>();
}

void TransitionOverlay::SetTrigger(const std::string& name) {
    eng::Animator* a = animator.Get();
    if (!a) {
        // One report per component; later triggers are dropped silently.
        if (!reportedMissing_)
            eng::Log::Error("TransitionOverlay on " + gameObject()->name() + " has no Animator: no transition plays");
        reportedMissing_ = true;
        return;
    }
    eng::Log::Info("TRANSITION: " + name);
    a->SetTrigger(name);
}

}  // namespace game
