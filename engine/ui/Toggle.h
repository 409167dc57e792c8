#pragma once
/// An on/off control: a click flips `isOn` (within a group, turns the others off) and fires
/// `onValueChanged` with the new value (calls with a Dynamic argument receive it). The mark
/// graphic is shown while on. A group's members are the active toggles whose `group` is it.
#include <vector>

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvents.h"

namespace eng {

class ToggleGroup;

class Toggle : public Selectable {
public:
    bool isOn = true;
    Handle<Graphic> graphic;      ///< the mark shown while on
    Handle<ToggleGroup> group;
    UiEventList onValueChanged;   ///< fired with UiArgument::Bool(isOn)

    void SetIsOn(bool on);
    /// Changes the value and the mark without firing the event (a screen syncing to settings).
    void SetIsOnWithoutNotify(bool on);
    void OnPointerClick(const PointerEvent& e) override;
    void Submit() override { OnPointerClick({}); }
    void Awake() override;
    void Start() override;

private:
    void Set(bool on, bool notify);
    void ShowMark();
    friend class ToggleGroup;
};

class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;  ///< false: one toggle stays on

    /// Turns every other member off (their events fire).
    void NotifyToggleOn(Toggle* toggle, bool notify = true);
    bool AnyTogglesOn() const;
    bool AnyTogglesOnExcept(const Toggle* except) const;
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool notify = true);
    /// Active and enabled toggles whose group is this one, in creation order.
    std::vector<Toggle*> Members() const;
    /// Makes sure one member is on when switching off is not allowed.
    void EnsureValidState();
    void Start() override { EnsureValidState(); }
};

}  // namespace eng
