/*
 * Resolves a collider to the object carrying a tag, trying the two direct candidates before
 * climbing any parents.
 */
#include "game/level/ColliderTags.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace game {

namespace {
eng::GameObject* SelfOrAncestor(eng::GameObject* g, std::string_view tag) {
    for (eng::Transform* t = g ? g->transform() : nullptr; t; t = t->parent())
        if (t->gameObject()->CompareTag(tag)) return t->gameObject();
    return nullptr;
}
}  // namespace

eng::GameObject* TaggedObjectOf(eng::Collider* collider, std::string_view tag) {
    if (!collider) return nullptr;
    if (collider->gameObject()->CompareTag(tag)) return collider->gameObject();
    eng::Rigidbody* body = collider->attachedRigidbody();
    if (body && body->gameObject()->CompareTag(tag)) return body->gameObject();
    // For an untagged limb under a root tagged "Player" both direct tests fail, and this climb
    // from the limb reaches the root. The body's ancestors come last.
    if (eng::GameObject* g = SelfOrAncestor(collider->gameObject(), tag)) return g;
    return body ? SelfOrAncestor(body->gameObject(), tag) : nullptr;
}

}  // namespace game
