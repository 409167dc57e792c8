#pragma once
// Builders for the props tests: a throwable prop, the cardboard box template in code, a carrier
// that records its throws.
#include <memory>
#include <string>
#include <vector>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/props/ObjectThrowing.h"
#include "game/props/PropCarrier.h"
#include "tests/game/level/LevelTestSupport.h"

namespace propstest {

/// The animated carrier as the props see it.
class RecordingCarrier : public eng::Component, public game::PropCarrier {
public:
    void Throw(int flag) override { flags.push_back(flag); }
    std::vector<int> flags;
};

/// A prop with body, box collider of `size` (before the 0.75 scaling), mesh and ObjectThrowing.
inline game::ObjectThrowing* MakeProp(const std::string& name, eng::Vector3 at, eng::Vector3 size = {1, 1, 1},
                                      eng::Vector3 scale = {1, 1, 1}, bool addThrowing = true) {
    eng::GameObject* g = eng::GameObject::Create(name);
    g->SetTag("Prop");
    g->transform()->SetPosition(at);
    g->transform()->SetLocalScale(scale);
    g->AddComponent<eng::Rigidbody>();
    g->AddComponent<eng::BoxCollider>()->size = size;
    g->AddComponent<eng::MeshRenderer>();
    return addThrowing ? g->AddComponent<game::ObjectThrowing>() : nullptr;
}

/// The cardboard box: the mesh on the first child, the particle effect on the second.
inline std::shared_ptr<leveltest::HeldPrefab> BoxTemplate() {
    eng::GameObject* root = eng::GameObject::Create("Cardboard Box");
    eng::GameObject* mesh = eng::GameObject::Create("Mesh");
    mesh->AddComponent<eng::MeshRenderer>();
    mesh->transform()->SetParent(root->transform(), false);
    eng::GameObject* fx = eng::GameObject::Create("Sparkles");
    fx->AddComponent<eng::ParticleSystem>();
    fx->transform()->SetParent(root->transform(), false);
    return std::make_shared<leveltest::HeldPrefab>(root);
}

}  // namespace propstest
