#pragma once
/// A joint that welds its body to the connected body (or to the world) in their pose at build
/// time. With `breakForce` 0 it breaks after the next physics step.
#include "engine/physics/Joint.h"

namespace eng {

class FixedJoint final : public Joint {
public:
    void Describe(detail::JointDesc& out) const override;
};

}  // namespace eng
