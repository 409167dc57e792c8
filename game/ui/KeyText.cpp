/*
 * Looks up the text and its two anchors once in Awake, then on each fixed step moves and fades the
 * text by a fraction until it is close enough to end.
 */
#include "game/ui/KeyText.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace game {

void KeyText::Awake() {
    keyStartPosition = eng::GameObject::Find("KeyTextStartPosition");
    keyEndPosition = eng::GameObject::Find("KeyTextEndPosition");
    keyText = eng::GameObject::FindWithTag("KeyText");
    text = keyText ? keyText->GetComponent<eng::Text>() : nullptr;
    if (keyText && keyStartPosition) keyText->transform()->SetPosition(keyStartPosition->transform()->position());
    transform()->SetParent(nullptr, true);
    transperancy = 255.0f;
}

void KeyText::FixedUpdate() {
    eng::GameObject* moving = keyText.Get();
    eng::GameObject* start = keyStartPosition.Get();
    eng::GameObject* end = keyEndPosition.Get();
    // Anchors missing from the scene: the text has nowhere to go and stays as it is.
    if (!moving || !start || !end) return;
    eng::Transform* t = moving->transform();
    // Speed grows with distance from the start anchor; the 0.1 gets the text moving while that
    // distance is still 0. At 1000 units it is 1.6, so one step takes 0.56 of the remaining alpha.
    calculatedSpeed = eng::Vector3::Distance(t->position(), start->transform()->position()) * 0.0015f + 0.1f;
    transperancy = eng::Mathf::Lerp(transperancy, 0.0f, calculatedSpeed * 0.35f);
    t->SetPosition(eng::Vector3::Lerp(t->position(), end->transform()->position(), eng::Time::DeltaTime() * calculatedSpeed));
    // Each step closes only part of the gap, so a distance under 1 counts as arrival.
    if (eng::Vector3::Distance(t->position(), end->transform()->position()) < 1.0f) {
        if (eng::Text* label = text.Get()) label->color = eng::Color::White();
        eng::Object::Destroy(gameObject());
        return;
    }
    if (eng::Text* label = text.Get()) label->color = eng::Color(1, 1, 1, transperancy);
}

}  // namespace game
