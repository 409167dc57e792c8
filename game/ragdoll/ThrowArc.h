#pragma once
/// What a throwable prop offers the mover's hands: taking over its flight along a throw arc.
/// The prop's throw component (ObjectThrowing) implements it next to eng::Component, so the
/// hands can hand a thrown prop over without depending on the props module:
///
///     class ObjectThrowing : public eng::Component, public game::ThrowArc { ... };
#include "engine/math/Vector3.h"

namespace game {

class ThrowArc {
public:
    virtual ~ThrowArc() = default;
    /// Starts the flight from `startpos_` (the held body's position) towards `archpos_`.
    virtual void SetValues(eng::Vector3 startpos_, eng::Vector3 archpos_) = 0;
};

}  // namespace game
