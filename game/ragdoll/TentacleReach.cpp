/*
 * Steers a set of target transforms each frame, either around the nearest tagged object in reach
 * or in an idle sway. Start records where the targets rest relative to the creature, Nearest picks
 * what to reach for, and Update eases every live target towards its goal. Start must run first,
 * since Update moves only targets that have an entry in rest_.
 */
#include "game/ragdoll/TentacleReach.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

void TentacleReach::Start() {
    rest_.clear();
    // An empty target still gets a zero entry, so that rest_[i] keeps belonging to targets[i].
    for (const auto& t : targets)
        rest_.push_back(t ? t->position() - transform()->position() : eng::Vector3());
}

eng::Transform* TentacleReach::Nearest() const {
    const eng::Vector3 here = transform()->position();
    eng::Transform* best = nullptr;
    // Starting from reach makes it the cut-off: something exactly that far away is not taken, and
    // the first of two equally near objects wins.
    float bestDistance = reach;
    for (const char* tag : {"CanBeGrabbed", "Prop", "Player"}) {
        for (eng::GameObject* g : eng::GameObject::FindGameObjectsWithTag(tag)) {
            const float d = eng::Vector3::Distance(g->transform()->position(), here);
            if (d < bestDistance) {
                bestDistance = d;
                best = g->transform();
            }
        }
    }
    return best;
}

void TentacleReach::Update() {
    eng::Transform* nearest = Nearest();
    if (nearest != reaching_.Get()) {
        reaching_ = nearest;
        if (nearest) eng::Log::Infof("TENTACLES REACH FOR {}", nearest->gameObject()->name());
    }
    const eng::Vector3 here = transform()->position();
    // Exponential easing closes the same share of the gap per second at any frame rate: with speed
    // 3 and a 1/60 s frame, k is about 0.049.
    const float k = 1.0f - std::exp(-speed * eng::Time::DeltaTime());
    const float t = eng::Time::TimeSinceStart();
    for (size_t i = 0; i < targets.size() && i < rest_.size(); ++i) {
        eng::Transform* target = targets[i].Get();
        if (!target) continue;
        eng::Vector3 goal;
        const float phase = static_cast<float>(i) * 2.1f;
        if (nearest) {
            // Each arm to its own side of the thing, in the plane across the line to it.
            eng::Vector3 to = nearest->position() - here;
            to.y = 0.0f;
            // With the height difference dropped, side is horizontal and the arms spread left and
            // right of the thing.
            const eng::Vector3 side = eng::Vector3::Cross(eng::Vector3::Up(), to.Normalized());
            // Centred on zero: three targets with spread 0.35 get offsets -0.35, 0 and 0.35.
            const float offset =
                (static_cast<float>(i) - 0.5f * static_cast<float>(targets.size() - 1)) * spread;
            goal =
                nearest->position() + side * offset + eng::Vector3(0, 0.15f * std::sin(t * 4.0f + phase), 0);
        } else {
            goal = here + rest_[i] +
                   eng::Vector3(std::sin(t * swayRate + phase), 0.5f * std::sin(t * swayRate * 1.7f + phase),
                                std::cos(t * swayRate * 0.8f + phase)) *
                       swayAmplitude;
        }
        target->SetPosition(eng::Vector3::Lerp(target->position(), goal, k));
    }
}

}  // namespace game
