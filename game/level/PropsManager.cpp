/*
 * Keeps the delivery count and the list of counted props in step and watches for the last one.
 * boxScoreAdded and boxScoreRemoved change both together, while Update compares the count with the
 * total taken at start, so the win is raised from the frame update and not from inside a delivery
 * call.
 */
#include "game/level/PropsManager.h"

#include <algorithm>
#include <string>

#include "engine/ui/Text.h"
#include "game/audio/SoundManager.h"

namespace game {

eng::Event PropsManager::OnAllItemsDeposited;
eng::Event PropsManager::OnItemDeposited;

void PropsManager::Start() {
    totalItemsToDeposit = static_cast<int32_t>(eng::GameObject::FindGameObjectsWithTag(kPropTag).size());
    if (eng::Text* total = totalPropsToDepositText.Get()) total->SetText(std::to_string(totalItemsToDeposit));
}

void PropsManager::Update() {
    // The non-zero test keeps a level without props, 0 of 0, from being won at once. completed
    // blocks a second raise when a prop is removed and added again.
    if (numberOfItemsDeposited == totalItemsToDeposit && numberOfItemsDeposited != 0 && !completed) {
        completed = true;
        OnAllItemsDeposited.Raise();
    }
    if (eng::Text* count = propsDepositedText.Get()) count->SetText(std::to_string(numberOfItemsDeposited) + "/");
}

bool PropsManager::Holds(const eng::GameObject* prop) const {
    return std::any_of(itemsDeposited.begin(), itemsDeposited.end(),
                       [prop](const eng::Handle<eng::GameObject>& h) { return h.Get() == prop; });
}

void PropsManager::boxScoreAdded(eng::GameObject* prop) {
    // Null is refused before Holds runs, because a handle whose prop is gone also yields null and
    // would match it.
    if (!prop || Holds(prop)) return;
    itemsDeposited.emplace_back(prop);
    ++numberOfItemsDeposited;
    // The last prop is announced by the win sound instead.
    if (numberOfItemsDeposited != totalItemsToDeposit)
        if (SoundManager* sound = SoundManager::Instance.Get()) sound->PlaySound(Sound::TutorialComplete);
    OnItemDeposited.Raise();
}

void PropsManager::boxScoreRemoved(eng::GameObject* prop) {
    auto it = std::find_if(itemsDeposited.begin(), itemsDeposited.end(),
                           [prop](const eng::Handle<eng::GameObject>& h) { return prop && h.Get() == prop; });
    if (it == itemsDeposited.end()) return;
    itemsDeposited.erase(it);
    --numberOfItemsDeposited;
}

}  // namespace game
