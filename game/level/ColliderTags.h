#pragma once
/// Which tagged object a collider stands for. Movers and props are compounds: the tag may sit
/// on the collider's own object, on the object of the body it belongs to, or on an ancestor
/// (a mover's root carries "Player" while its limbs carry the colliders).
#include <string_view>

namespace eng {
class Collider;
class GameObject;
}

namespace game {

/// The first of: the collider's object, its body's object, their ancestors, that has `tag`;
/// else nullptr.
eng::GameObject* TaggedObjectOf(eng::Collider* collider, std::string_view tag);

}  // namespace game
