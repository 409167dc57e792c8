#pragma once
/// A door's two-pose animation: parameters "Open" (bool) and "Blend" (float, 0 closed, 1 open)
/// and a local pose blended between the closed and the open one by "Blend" (clamped to 0..1)
/// after every update. Other parameter names are kept and read back but drive nothing.
#include <map>
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"
#include "game/ui/AnimatorParameters.h"

namespace game {

class DoorAnimator : public eng::Component, public AnimatorParameters {
public:
    eng::Vector3 closedPosition;       ///< local position at Blend 0
    eng::Vector3 openPosition;         ///< local position at Blend 1
    eng::Vector3 closedEulerAngles;    ///< local rotation at Blend 0, degrees
    eng::Vector3 openEulerAngles{0.0f, 90.0f, 0.0f};  ///< local rotation at Blend 1, degrees
    bool Open = false;
    float Blend = 0.0f;

    bool GetBool(std::string_view name) const override;
    void SetBool(std::string_view name, bool value) override;
    float GetFloat(std::string_view name) const override;
    void SetFloat(std::string_view name, float value) override;
    /// Puts the door in the pose of the current Blend.
    void ApplyPose();
    void LateUpdate() override { ApplyPose(); }

private:
    std::map<std::string, bool, std::less<>> bools_;
    std::map<std::string, float, std::less<>> floats_;
};

}  // namespace game
