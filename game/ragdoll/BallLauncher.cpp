/*
 * Launches physics balls at a target, on a timer and on a key press, with both routes ending in
 * Fire. Start turns the delay into an absolute game time, and Update compares the clock with it,
 * then reschedules or disarms it; a negative time means disarmed.
 */
#include "game/ragdoll/BallLauncher.h"

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/MeshRenderer.h"

namespace game {

void BallLauncher::Start() {
    if (firstShotDelay >= 0.0f) nextShot_ = eng::Time::TimeSinceStart() + firstShotDelay;
}

void BallLauncher::Update() {
    if (!fireKey.empty() && eng::Input::GetKeyDown(fireKey)) Fire();
    if (nextShot_ >= 0.0f && eng::Time::TimeSinceStart() >= nextShot_) {
        Fire();
        // Adding to the due time instead of the current time keeps late frames from shifting the
        // schedule.
        nextShot_ = interval > 0.0f ? nextShot_ + interval : -1.0f;
    }
}

void BallLauncher::Fire() {
    if (!target) target = eng::GameObject::FindWithTag("Player");
    eng::GameObject* t = target.Get();
    if (!t) {
        eng::Log::Error("BallLauncher: nothing to aim at (no object tagged \"Player\")");
        return;
    }
    const eng::Vector3 from = transform()->position();
    eng::Vector3 aim = t->transform()->position() + aimOffset;
    // Aim above the target by the drop gravity gives the ball on its way there.
    const float flight = eng::Vector3::Distance(aim, from) / eng::Mathf::Max(speed, 0.1f);
    // At 25 m and 25 m/s the flight lasts 1 s, so the aim rises by about 4.9 m.
    aim.y += 0.5f * 9.81f * flight * flight;
    const eng::Vector3 dir = (aim - from).Normalized();
    eng::GameObject* ball = eng::GameObject::Create("Launched Ball");
    ball->transform()->SetPosition(from);
    ball->transform()->SetLocalScale(eng::Vector3::One() * (2.0f * radius));
    // The collider radius is in local units: 0.5 times the scale of 2 * radius gives the wanted
    // radius.
    ball->AddComponent<eng::SphereCollider>()->radius = 0.5f;
    auto* renderer = ball->AddComponent<eng::MeshRenderer>();
    renderer->primitive = eng::PrimitiveType::Sphere;
    renderer->color = eng::Color(1.0f, 0.78f, 0.12f, 1.0f);
    auto* body = ball->AddComponent<eng::Rigidbody>();
    body->mass = mass;
    body->SetVelocity(dir * speed);
    eng::Object::Destroy(ball, ballLifetime);
    ++shots_;
}

}  // namespace game
