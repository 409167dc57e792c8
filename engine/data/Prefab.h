#pragma once
/// An object template loaded from a template file ("Characters/Hero" ->
/// `resources/Characters/Hero.prefab.json`): a hierarchy kept outside every loaded scene, under
/// an inactive holder so that none of its components ever wakes. Copy it into a scene with
/// InstantiatePrefab(*prefab) or Instantiate(prefab->root()); the copy keeps the root's
/// authored active flag.
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/data/Asset.h"

namespace eng {

class Prefab : public Asset {
public:
    /// The template's root object (inactive in the hierarchy, in no loaded scene); never modify it.
    virtual GameObject* root() const = 0;
};

/// Copies a template into the active scene (or under `parent`): Instantiate of its root,
/// with the copy's active flag as authored in the template.
GameObject* InstantiatePrefab(const Prefab& prefab, Transform* parent = nullptr);
GameObject* InstantiatePrefab(const Prefab& prefab, Vector3 position, Quaternion rotation, Transform* parent = nullptr);

/// Reads a template file into a Prefab; nullptr (with `error`) if it fails outright. Problems
/// in single values are logged and the rest is loaded. Registered with Resources for
/// ".prefab.json" by RegisterDataTypes().
AssetPtr<Prefab> LoadPrefabFile(const std::filesystem::path& file, std::string* error);

}  // namespace eng
