/*
 * Sizes dust particles from one frame's travel while the stick is pushed. Update measures the
 * distance from lastPosition and writes the particle settings; LateUpdate then stores the new
 * position, so storing it any earlier would make the distance zero. Until a joystick is found,
 * Update returns before it touches the effect.
 */
#include "game/props/ParticleEmitController.h"

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Joystick.h"

namespace game {

float ParticleEmitController::ParticleSizeFor(float distance, float dt, float maxSize, bool steering) {
    if (!steering) return 0.0f;
    // With dt 0.02 and maxSize 0.5, 0.04 m gives 0.4, 0.01 m gives 0.1 and is raised to 0.25, and
    // 0.1 m gives 1.0 and is cut to 0.5.
    return eng::Mathf::Clamp(distance * dt * 500.0f, kMinParticleSize, maxSize);
}

void ParticleEmitController::Start() {
    myParticles = GetComponent<eng::ParticleSystem>();
    lastPosition = transform()->position();
    Invoke(&ParticleEmitController::FindJoystick, kJoystickLookupDelay);
}

void ParticleEmitController::FindJoystick() {
    if (eng::GameObject* g = eng::GameObject::FindWithTag("Joystick")) joystick = g->GetComponent<eng::Joystick>();
}

void ParticleEmitController::Update() {
    eng::Joystick* stick = joystick.Get();
    if (!stick) {
        // Until the delayed look-up has found one, keep asking every frame once it has run.
        if (!IsInvoking(&ParticleEmitController::FindJoystick)) FindJoystick();
        return;
    }
    Direction = eng::Vector3(stick->Horizontal(), 0.0f, stick->Vertical());
    const float d = eng::Vector3::Distance(transform()->position(), lastPosition);
    currentSpeed = ParticleSizeFor(d, eng::Time::DeltaTime(), MaxParticleSize, Direction.SqrMagnitude() > 0.0f);
    if (eng::ParticleSystem* ps = myParticles.Get()) {
        ps->main.startSize = eng::MinMaxCurve(currentSpeed);
        ps->emission.rateOverTime = eng::MinMaxCurve(static_cast<float>(AmountOfParticles));
        ps->main.startLifetime = eng::MinMaxCurve(ParticleLifeTime);
    }
}

void ParticleEmitController::LateUpdate() { lastPosition = transform()->position(); }

}  // namespace game
