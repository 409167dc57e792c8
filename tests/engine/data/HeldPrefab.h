#pragma once
// A template built in code for tests: its root waits under an inactive holder, so nothing of it
// wakes, and copies keep the root's own active flag, as with templates read from files.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/data/Prefab.h"

namespace eng::testing {

class HeldPrefab : public Prefab {
public:
    explicit HeldPrefab(GameObject* r) : root_(r) {
        GameObject* holder = GameObject::Create(r->name() + " (template)");
        holder->SetActive(false);
        r->transform()->SetParent(holder->transform(), false);
    }
    GameObject* root() const override { return root_; }

private:
    GameObject* root_;
};

}  // namespace eng::testing
