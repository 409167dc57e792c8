#pragma once
// Small models and clips built in code for the animation tests.
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace animtest {

/// A clip moving one node's local x linearly from `from` to `to` over `length` seconds.
inline std::shared_ptr<eng::AnimationClip> SlideClip(const std::string& node, float from, float to,
                                                     float length = 1.0f, bool loop = false) {
    auto c = std::make_shared<eng::AnimationClip>();
    c->length = length;
    c->loop = loop;
    eng::ClipTrack t;
    t.node = node;
    t.channel = eng::ClipChannel::Position;
    t.keys = {{0.0f, {from, 0, 0}}, {length, {to, 0, 0}}};
    c->tracks.push_back(t);
    return c;
}

/// A clip holding one node's local x at `x`.
inline std::shared_ptr<eng::AnimationClip> HoldClip(const std::string& node, float x, float length = 1.0f,
                                                    bool loop = true) {
    return SlideClip(node, x, x, length, loop);
}

inline eng::AnimatorStateDef State(const std::string& name, std::shared_ptr<eng::AnimationClip> clip) {
    eng::AnimatorStateDef s;
    s.name = name;
    s.clip = std::move(clip);
    return s;
}

inline eng::AnimatorTransition To(const std::string& to, float duration,
                                  std::vector<eng::AnimatorCondition> conditions = {},
                                  bool hasExitTime = false, float exitTime = 1.0f) {
    eng::AnimatorTransition t;
    t.to = to;
    t.duration = duration;
    t.conditions = std::move(conditions);
    t.hasExitTime = hasExitTime;
    t.exitTime = exitTime;
    return t;
}

inline eng::AnimatorParameter Param(const std::string& name, eng::AnimatorParameterType type) {
    eng::AnimatorParameter p;
    p.name = name;
    p.type = type;
    return p;
}

/// "Model" with a child "Arm" that has a child "Hand".
struct Model {
    eng::GameObject* root = nullptr;
    eng::Transform* arm = nullptr;
    eng::Transform* hand = nullptr;
    eng::Animator* animator = nullptr;

    explicit Model(std::shared_ptr<eng::AnimatorController> controller) {
        root = eng::GameObject::Create("Model");
        root->SetActive(false);  // wakes once the controller is set
        arm = eng::GameObject::Create("Arm")->transform();
        arm->SetParent(root->transform(), false);
        arm->SetLocalPosition({0, 1, 0});
        hand = eng::GameObject::Create("Hand")->transform();
        hand->SetParent(arm, false);
        hand->SetLocalPosition({0, 0.5f, 0});
        animator = root->AddComponent<eng::Animator>();
        animator->controller = std::move(controller);
        root->SetActive(true);
    }
};

}  // namespace animtest
