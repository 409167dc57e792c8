/*
 * Switches toggles on and off and keeps the members of a group consistent. A click goes through
 * SetIsOn to Set, which asks the group whether switching off is allowed and tells it when a toggle
 * goes on. The group stores no member list: it searches for its toggles on each query, so there is
 * nothing to register or unregister. When it switches members off it writes their state directly
 * instead of calling Set.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>

namespace eng {

void Toggle::ShowMark() {
    if (Graphic* g = graphic.Get()) g->SetFadeAlpha(isOn ? 1.0f : 0.0f);
}

void Toggle::Awake() { ShowMark(); }

void Toggle::Start() {
    Selectable::Start();
    ShowMark();
}

void Toggle::Set(bool on, bool notify) {
    ToggleGroup* g = group.Get();
    if (isOn == on) {
        ShowMark();
        return;
    }
    // A toggle that is not active and enabled may always go off, since it is not counted as a
    // member.
    if (!on && g && !g->allowSwitchOff && IsActiveAndEnabled() && !g->AnyTogglesOnExcept(this)) {
        ShowMark();
        return;  // the last toggle of a group that must keep one on stays on
    }
    isOn = on;
    ShowMark();
    // The state is already stored here, and the others go off and fire their events before this
    // toggle fires its own.
    if (on && g) g->NotifyToggleOn(this, notify);
    if (notify) onValueChanged.Invoke(UiArgument::Bool(isOn));
}

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::OnPointerClick(const PointerEvent&) {
    if (!IsInteractable()) return;
    SetIsOn(!isOn);
}

std::vector<Toggle*> ToggleGroup::Members() const {
    std::vector<Toggle*> out;
    for (Toggle* t : FindObjectsOfType<Toggle>())
        if (t->enabled() && t->group.Get() == this) out.push_back(t);
    return out;
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool notify) {
    for (Toggle* t : Members()) {
        if (t == toggle || !t->isOn) continue;
        t->isOn = false;
        t->ShowMark();
        if (notify) t->onValueChanged.Invoke(UiArgument::Bool(false));
    }
}

bool ToggleGroup::AnyTogglesOn() const { return AnyTogglesOnExcept(nullptr); }

bool ToggleGroup::AnyTogglesOnExcept(const Toggle* except) const {
    for (Toggle* t : Members())
        if (t != except && t->isOn) return true;
    return false;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (Toggle* t : Members())
        if (t->isOn) out.push_back(t);
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    for (Toggle* t : Members()) {
        if (t->isOn) {
            // Going through Set would refuse to switch off the last member while allowSwitchOff is
            // false.
            t->isOn = false;
            t->ShowMark();
            if (notify) t->onValueChanged.Invoke(UiArgument::Bool(false));
        }
    }
}

void ToggleGroup::EnsureValidState() {
    std::vector<Toggle*> members = Members();
    if (allowSwitchOff || members.empty()) return;
    std::vector<Toggle*> on = ActiveToggles();
    if (on.empty()) {
        // This fires the first member's event, unlike the branch below, which corrects the state
        // silently.
        members.front()->SetIsOn(true);
    } else {
        // The first toggle that is on wins: with members 2, 4 and 5 on, 4 and 5 go off.
        for (size_t i = 1; i < on.size(); ++i) {
            on[i]->isOn = false;
            on[i]->ShowMark();
        }
    }
}

}  // namespace eng
