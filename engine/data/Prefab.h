#pragma once
/// An object template loaded from a template file: a hierarchy kept inactive outside every
/// scene, copied into scenes with Instantiate(prefab->root()).
#include <memory>

#include "engine/core/GameObject.h"
#include "engine/data/Asset.h"

namespace eng {

class Prefab : public Asset {
public:
    /// The template's root object (inactive, in no loaded scene); never modify it.
    virtual GameObject* root() const = 0;
};

/// Copies a template into the active scene (or under `parent`): Instantiate of its root,
/// with the copy's active flag as authored in the template.
GameObject* InstantiatePrefab(const Prefab& prefab, Transform* parent = nullptr);
GameObject* InstantiatePrefab(const Prefab& prefab, Vector3 position, Quaternion rotation, Transform* parent = nullptr);

}  // namespace eng
