/*
 * Animates a short-lived object by recomputing its pose from its age each frame. Start records the
 * starting scale, the offset from the parent, the renderer alphas and the spinning children.
 * LateUpdate advances the age, destroys the object once its life is over and otherwise calls
 * Apply, which derives position, scale, rotation and alpha from the recorded values. Only the spin
 * accumulates from frame to frame, so a setting changed midway takes effect at the next Apply.
 */
#include "game/ragdoll/EmojiBillboard.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"

namespace game {

namespace {
/// Overshooting ease-out ("back" easing): a quick pop a little past full size, then settling.
float EaseOutBack(float t) {
    const float c1 = 1.70158f, c3 = c1 + 1.0f;
    const float u = t - 1.0f;
    // Gives 0 at t = 0 and 1 at t = 1, with a peak of about 1.1 near t = 0.58.
    return 1.0f + c3 * u * u * u + c1 * u * u;
}
}  // namespace

void EmojiBillboard::Start() {
    eng::Transform* t = transform();
    baseScale_ = t->localScale();
    // Without a parent the offset is the world position itself, which matches the zero anchor
    // Apply then uses.
    offset_ = t->parent() ? t->position() - t->parent()->position() : t->position();
    for (eng::Renderer* r : gameObject()->GetComponentsInChildren<eng::Renderer>(true)) {
        renderers_.emplace_back(r);
        // Shares its index with renderers_, so the two lists must grow together.
        baseAlpha_.push_back(r->color.a);
    }
    std::vector<eng::GameObject*> all;
    gameObject()->CollectHierarchy(all);
    for (eng::GameObject* g : all)
        if (g->name() == "Spin") spinners_.emplace_back(g);
    Apply();
}

void EmojiBillboard::LateUpdate() {
    age_ += eng::Time::DeltaTime();
    if (age_ >= lifetime) {
        eng::Object::Destroy(gameObject());
        return;
    }
    for (auto& s : spinners_)
        if (eng::GameObject* g = s.Get()) g->transform()->Rotate(eng::Vector3::Up(), spinSpeed * eng::Time::DeltaTime());
    Apply();
}

void EmojiBillboard::Apply() {
    eng::Transform* t = transform();
    const float life = eng::Mathf::Max(lifetime, 1e-3f);
    const float k = eng::Mathf::Clamp01(age_ / life);
    // Rise fast at first and slow down: 1 - (1 - k)^2.
    const float rise = riseHeight * (1.0f - (1.0f - k) * (1.0f - k));
    const eng::Vector3 anchor = t->parent() ? t->parent()->position() : eng::Vector3();
    t->SetPosition(anchor + offset_ + eng::Vector3(0.0f, rise, 0.0f));

    const float pop = popInTime > 0.0f ? EaseOutBack(eng::Mathf::Clamp01(age_ / popInTime)) : 1.0f;
    t->SetLocalScale(baseScale_ * eng::Mathf::Max(pop, 0.01f));

    // Face the camera: the emoji's faces are modelled looking along -z, towards a viewer.
    eng::Quaternion facing = eng::Quaternion::Identity();
    if (eng::Camera* cam = eng::Camera::main()) {
        eng::Transform* ct = cam->transform();
        facing = eng::Quaternion::LookRotation(ct->forward(), ct->up());
    }
    const float rock = wobble * std::sin(age_ * 9.0f) * (1.0f - k);
    t->SetRotation(facing * eng::Quaternion::AngleAxis(rock, eng::Vector3::Forward()));

    // With the defaults the fade starts at 1.6 - 0.5 = 1.1 s; at 1.35 s the opacity is 0.25 / 0.5
    // = 0.5.
    opacity_ = fadeOutTime > 0.0f ? eng::Mathf::Clamp01((lifetime - age_) / fadeOutTime) : 1.0f;
    for (size_t i = 0; i < renderers_.size(); ++i)
        if (eng::Renderer* r = renderers_[i].Get()) r->color.a = baseAlpha_[i] * opacity_;
}

}  // namespace game
