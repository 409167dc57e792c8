/*
 * Keeps "Open" and "Blend" in members and other parameter names in maps, and turns Blend into a
 * local pose between closed and open.
 */
#include "game/ui/DoorAnimator.h"

#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"

namespace game {

bool DoorAnimator::GetBool(std::string_view name) const {
    if (name == "Open") return Open;
    auto it = bools_.find(name);
    // A name that was never set reads as false and the lookup adds no entry; GetFloat gives 0
    // likewise.
    return it != bools_.end() && it->second;
}

void DoorAnimator::SetBool(std::string_view name, bool value) {
    if (name == "Open")
        Open = value;
    else
        bools_[std::string(name)] = value;
}

float DoorAnimator::GetFloat(std::string_view name) const {
    if (name == "Blend") return Blend;
    auto it = floats_.find(name);
    return it != floats_.end() ? it->second : 0.0f;
}

void DoorAnimator::SetFloat(std::string_view name, float value) {
    if (name == "Blend")
        Blend = value;
    else
        floats_[std::string(name)] = value;
}

void DoorAnimator::ApplyPose() {
    // Blend can run slightly past its ends, so 1.01 is posed as fully open.
    float t = eng::Mathf::Clamp01(Blend);
    transform()->SetLocalPosition(closedPosition + (openPosition - closedPosition) * t);
    transform()->SetLocalRotation(
        eng::Quaternion::Slerp(eng::Quaternion::Euler(closedEulerAngles), eng::Quaternion::Euler(openEulerAngles), t));
}

}  // namespace game
