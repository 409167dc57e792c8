/*
 * Turns a key press, a pad press or a direct call into a throw request to every known hand. The
 * hands are searched at start and again each frame while the list is empty; once one is found the
 * list stays as it is.
 */
#include "game/ragdoll/UIButtonThrown.h"

#include "engine/core/Input.h"
#include "game/ragdoll/HandContact.h"

namespace game {

void UIButtonThrown::FindHands() {
    handContact.clear();
    for (HandContact* h : eng::FindObjectsOfType<HandContact>()) handContact.emplace_back(h);
}

void UIButtonThrown::Start() { FindHands(); }

void UIButtonThrown::Update() {
    // The mover may be spawned after the button.
    if (handContact.empty()) FindHands();
    // The empty check comes first, so an unbound name is never passed to Input.
    const bool key = !throwKey.empty() && eng::Input::GetKeyDown(throwKey);
    const bool pad = !throwButton.empty() && eng::Input::GetKeyDown(throwButton);
    if (key || pad) ThrowObject();
}

void UIButtonThrown::ThrowObject() {
    for (const auto& h : handContact)
        if (HandContact* hand = h.Get()) hand->ThrowObject(false);
}

void UIButtonThrown::allowThrowing() {
    for (const auto& h : handContact)
        if (HandContact* hand = h.Get()) hand->canPickUp = true;
}

}  // namespace game
