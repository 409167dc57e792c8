/*
 * Turns a reaction into one randomly picked prefab instance. The manager claims the
 * single-instance slot in Awake and releases it in OnDestroy, so callers of Instance() must expect
 * null. The player handle is filled in Start and again on demand when it is empty. A request that
 * finds no usable list entry, or no player for Angry and Stunned, logs an error and shows nothing.
 */
#include "game/ragdoll/EmojiManager.h"

#include "engine/core/SingleInstance.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Random.h"
#include "engine/data/Prefab.h"

namespace game {

EmojiManager* EmojiManager::Instance() { return eng::SingleInstance<EmojiManager>::Get(); }

void EmojiManager::Awake() {
    if (!eng::SingleInstance<EmojiManager>::Claim(this)) eng::Object::Destroy(gameObject());
}

void EmojiManager::Start() { Player = eng::GameObject::FindWithTag("Player"); }

void EmojiManager::OnDestroy() {
    eng::SingleInstance<EmojiManager>::Release(this);
}

void EmojiManager::PlayReaction(Reaction React) {
    // The player may appear after Start or be replaced, so an empty handle starts a new search;
    // Happy does not use the result.
    if (!Player) Player = eng::GameObject::FindWithTag("Player");
    switch (React) {
        case Reaction::Angry:
        case Reaction::Stunned: {
            const auto& list = React == Reaction::Angry ? AngryEmojis : StunnedEmojis;
            const int index = eng::Random::Range(0, static_cast<int>(list.size()));
            // Covers both an empty list, where no index is below size 0, and a list slot with no
            // prefab assigned.
            const bool found = index < static_cast<int>(list.size()) && list[static_cast<size_t>(index)];
            if (!found) {
                eng::Log::Error("No emoji found in the emoji manager Angry Emojies at index: " + std::to_string(index));
                return;
            }
            eng::GameObject* player = Player.Get();
            if (!player) {
                eng::Log::Error("EmojiManager: no object tagged \"Player\" to show the emoji over");
                return;
            }
            eng::Transform* t = player->transform();
            eng::InstantiatePrefab(*list[static_cast<size_t>(index)],
                                   t->position() + eng::Vector3(0.0f, kPlayerOffset, 0.0f), eng::Quaternion::Identity(),
                                   t);
            return;
        }
        case Reaction::Happy: {
            const int index = eng::Random::Range(0, static_cast<int>(HappyEmojis.size()));
            const bool found = index < static_cast<int>(HappyEmojis.size()) && HappyEmojis[static_cast<size_t>(index)];
            if (!found) {
                eng::Log::Error("No emoji found in the emoji manager Happy Emojies at index: " + std::to_string(index));
                return;
            }
            eng::InstantiatePrefab(*HappyEmojis[static_cast<size_t>(index)], transform()->position(),
                                   eng::Quaternion::Identity(), transform());
            return;
        }
    }
}

}  // namespace game
