#pragma once
/// A floor button that opens doors while something stands on its trigger volume: every door's
/// "Open" is set while a collider stays inside and cleared when one leaves, and each frame
/// every door's "Blend" moves 0.02 towards open or closed (per frame, not per second; it may
/// overshoot 0 or 1 by less than one step).
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "game/ui/AnimatorParameters.h"

namespace game {

class ButtonActivate : public eng::Component {
public:
    /// Door objects; each needs a component implementing AnimatorParameters (a DoorAnimator).
    std::vector<eng::Handle<eng::GameObject>> door;

    static constexpr float kBlendStep = 0.02f;

    void OnTriggerStay(eng::Collider* other) override;
    void OnTriggerExit(eng::Collider* other) override;
    void Update() override;

    /// The parameters of a door object, or nullptr.
    static AnimatorParameters* ParametersOf(eng::GameObject* doorObject);

private:
    template <class F>
    void ForEachDoor(F&& f);
};

}  // namespace game
