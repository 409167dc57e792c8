#pragma once
/// Movement dust: drives the particle effect on the same object from the on-screen joystick
/// (the object tagged "Joystick") and from how far the object moved in the frame. With the
/// joystick at rest new particles have size 0; while steering their size lies between 0.25 and
/// MaxParticleSize, growing with the distance moved.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace eng {
class Joystick;
class ParticleSystem;
}  // namespace eng

namespace game {

class ParticleEmitController : public eng::Component {
public:
    eng::Handle<eng::ParticleSystem> myParticles;  ///< the effect on this object (set at start)
    eng::Vector3 lastPosition;        ///< the object's position at the end of the previous frame
    float currentSpeed = 0.0f;        ///< start size given to new particles, m
    float MaxParticleSize = 0.5f;     ///< 0.25..1, upper limit of currentSpeed, m
    int32_t AmountOfParticles = 10;   ///< 1..50, emission rate, particles per second
    float ParticleLifeTime = 0.5f;    ///< 0.1..2, start lifetime of new particles, s
    eng::Handle<eng::Joystick> joystick;  ///< found on the object tagged "Joystick"
    eng::Vector3 Direction;           ///< (joystick horizontal, 0, joystick vertical)

    static constexpr float kJoystickLookupDelay = 0.5f;  ///< s of game time after start
    static constexpr float kMinParticleSize = 0.25f;     ///< m, while steering

    /// The start size for a frame: clamp(distance x dt x 500, 0.25, maxSize), or 0 while the
    /// joystick is at rest.
    static float ParticleSizeFor(float distance, float dt, float maxSize, bool steering);

    void FindJoystick();

    void Start() override;
    void Update() override;
    void LateUpdate() override;
};

}  // namespace game
