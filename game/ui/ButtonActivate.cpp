/*
 * Looks up each door's parameters afresh on every call, so doors that are gone or have none are
 * skipped. The trigger callbacks change only "Open", and Update alone moves "Blend" after it.
 */
#include "game/ui/ButtonActivate.h"

namespace game {

AnimatorParameters* ButtonActivate::ParametersOf(eng::GameObject* g) {
    if (!g) return nullptr;
    // The first component that implements the interface and is not being destroyed wins.
    for (const auto& c : g->Components())
        if (auto* p = dynamic_cast<AnimatorParameters*>(c.get()); p && !c->IsDestroyRequested()) return p;
    return nullptr;
}

template <class F>
void ButtonActivate::ForEachDoor(F&& f) {
    for (auto& h : door)
        if (AnimatorParameters* p = ParametersOf(h.Get())) f(*p);
}

void ButtonActivate::OnTriggerStay(eng::Collider*) {
    ForEachDoor([](AnimatorParameters& d) {
        if (!d.GetBool("Open")) d.SetBool("Open", true);
    });
}

void ButtonActivate::OnTriggerExit(eng::Collider*) {
    ForEachDoor([](AnimatorParameters& d) {
        if (d.GetBool("Open")) d.SetBool("Open", false);
    });
}

void ButtonActivate::Update() {
    ForEachDoor([](AnimatorParameters& d) {
        float blend = d.GetFloat("Blend");
        // An open door at 0.99 steps to 1.01 and then stays there, since the test fails from 1
        // upwards.
        if (d.GetBool("Open") && blend < 1.0f) d.SetFloat("Blend", blend + kBlendStep);
        if (!d.GetBool("Open") && blend > 0.0f) d.SetFloat("Blend", blend - kBlendStep);
    });
}

}  // namespace game
