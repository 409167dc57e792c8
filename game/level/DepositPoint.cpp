/*
 * Takes delivered props out of play and stacks them. Entering counts and freezes a prop at once,
 * then puts it in a queue and schedules a delayed call; that call takes the oldest waiting prop
 * and gives it the next free height. Update is independent of this and only drives the pulsing
 * opacity.
 */
#include "game/level/DepositPoint.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Renderer.h"
#include "game/audio/VibrationManager.h"
#include "game/level/ColliderTags.h"
#include "game/level/PropsManager.h"
#include "game/ragdoll/UIButtonThrown.h"

namespace game {

void DepositPoint::Start() {
    vibrationManager = eng::FindObjectOfType<VibrationManager>();
    uiThrowButton = eng::FindObjectOfType<UIButtonThrown>();
    tempColor = eng::Color::White();
    block = eng::MaterialPropertyBlock();
    renderer = GetComponent<eng::Renderer>();
    if (!propsManager) {
        propsManager = eng::FindObjectOfType<PropsManager>();
        if (!propsManager)
            eng::Log::Errorf("DepositPoint '{}': no PropsManager in the scene; deliveries here are not counted",
                             gameObject()->name());
    }
}

void DepositPoint::OnTriggerEnter(eng::Collider* other) {
    eng::GameObject* prop = TaggedObjectOf(other, PropsManager::kPropTag);
    if (!prop) return;
    // Counting comes before the re-tagging, while the prop still carries its tag. Afterwards the
    // prop's other colliders no longer lead to it by that tag, so it is not counted once per
    // collider.
    if (PropsManager* counter = propsManager.Get()) counter->boxScoreAdded(prop);
    prop->SetTag("Untagged");
    if (auto* body = prop->GetComponent<eng::Rigidbody>()) body->isKinematic = true;
    if (UIButtonThrown* button = uiThrowButton.Get()) button->ThrowObject();
    // The delayed call carries no argument, so waiting_ tells it which prop is due.
    Invoke(&DepositPoint::placeObjectOnDipositPoint, kPlacementDelay);
    latestObject = prop->transform();
    waiting_.emplace_back(prop->transform());
    const int yaw = eng::Random::Range(0, 360);
    prop->transform()->SetRotation(eng::Quaternion::Euler(0.0f, static_cast<float>(yaw), 0.0f));
    if (VibrationManager* vibration = vibrationManager.Get()) vibration->RunVibrationMedium(vibrationType::HeavyVibration);
}

void DepositPoint::placeObjectOnDipositPoint() {
    eng::Transform* target = nullptr;
    // Props destroyed while waiting are skipped and take no slot. If A is gone and B follows, the
    // first call places B and the second finds the queue empty and returns.
    while (!waiting_.empty() && !target) {
        target = waiting_.front().Get();
        waiting_.pop_front();
    }
    if (!target) return;
    // The first prop lands at the zone's own position, the third, with deposited at 2, two metres
    // above it.
    target->SetPosition(transform()->position() + eng::Vector3::Up() * (kStackStep * static_cast<float>(deposited)));
    if (auto* col = target->gameObject()->GetComponent<eng::Collider>()) col->SetEnabled(false);
    ++deposited;
}

void DepositPoint::OnTriggerExit(eng::Collider* other) {
    // Entering re-tags a prop, so only props that never counted here can be uncounted.
    eng::GameObject* prop = TaggedObjectOf(other, PropsManager::kPropTag);
    if (!prop) return;
    if (PropsManager* counter = propsManager.Get()) counter->boxScoreRemoved(prop);
}

void DepositPoint::Update() {
    // PingPong swings between 0 and 0.7, so alpha runs from 0.3 to 1. At the default multiplier of
    // 1.5 a full cycle lasts 1.4 / 1.5, about 0.93 s.
    const float alpha = eng::Mathf::PingPong(eng::Time::TimeSinceStart() * fadeTimeMultiplier, 0.7f) + 0.3f;
    tempColor = eng::Color(1.0f, 1.0f, 1.0f, alpha);
    block.SetColor("_BaseColor", tempColor);
    if (eng::Renderer* r = renderer.Get()) r->SetPropertyBlock(block);
}

}  // namespace game
