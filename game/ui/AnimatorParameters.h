#pragma once
/// Named bool and float parameters of an animation state machine, as the floor button drives
/// its doors ("Open", "Blend"). DoorAnimator implements it; an animation component of the
/// engine can implement it too and the button drives it unchanged.
#include <string_view>

namespace game {

class AnimatorParameters {
public:
    virtual ~AnimatorParameters() = default;
    virtual bool GetBool(std::string_view name) const = 0;
    virtual void SetBool(std::string_view name, bool value) = 0;
    virtual float GetFloat(std::string_view name) const = 0;
    virtual void SetFloat(std::string_view name, float value) = 0;
};

}  // namespace game
