#pragma once
/// A sandbox tool for watching knock-outs and get-ups: fires a heavy ball at the player (the
/// object tagged "Player", unless a target is set) after a delay, then every `interval`
/// seconds, and whenever `fireKey` is pressed. The ball removes itself after a few seconds.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Vector3.h"

namespace game {

class BallLauncher : public eng::Component {
public:
    float firstShotDelay = 4.0f;  ///< s after start; negative: only on the key
    float interval = 0.0f;        ///< s between shots; 0 fires once
    float speed = 25.0f;          ///< m/s
    float mass = 5.0f;            ///< kg
    float radius = 0.15f;         ///< m
    float ballLifetime = 6.0f;    ///< s
    std::string fireKey = "b";
    eng::Handle<eng::GameObject> target;  ///< aimed at; default: the object tagged "Player"
    eng::Vector3 aimOffset{0.0f, 0.35f, 0.0f};  ///< m above the target's position

    /// Balls fired so far.
    int shots() const { return shots_; }

    void Start() override;
    void Update() override;
    /// Fires one ball from this object's position at the target now.
    void Fire();

private:
    float nextShot_ = -1.0f;  ///< game time of the next timed shot, or negative
    int shots_ = 0;
};

}  // namespace game
