#include "engine/core/GameObject.h"

#include <cassert>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"

namespace eng {

GameObject* GameObject::Create(std::string name, Scene* scene) {
    if (!scene) {
        Runtime* rt = Runtime::Current();
        assert(rt && "GameObject::Create needs a scene or a live Runtime");
        scene = &rt->ActiveScene();
    }
    return scene->Adopt(std::unique_ptr<GameObject>(new GameObject(std::move(name), scene)));
}

GameObject::GameObject(std::string name, Scene* scene) : name_(std::move(name)), scene_(scene) {
    auto t = std::make_unique<Transform>();
    t->gameObject_ = this;
    t->awoken_ = true;
    t->started_ = true;
    transform_ = t.get();
    components_.push_back(std::move(t));
}

GameObject::~GameObject() {
    // Children are owned by the scene; by now they have been detached or are going too.
    components_.clear();
}

bool GameObject::activeInHierarchy() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (!t->gameObject()->activeSelf_) return false;
    return true;
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->gameObject_ = this;
    components_.push_back(std::move(component));
    Runtime* rt = Runtime::Current();
    if (!rt) return c;
    rt->RegisterComponent(c);
    if (activeInHierarchy()) {
        if (rt->ActivationSuspended())
            rt->QueueActivation(this);
        else
            RunActivation();
    }
    return c;
}

void GameObject::RunActivation() {
    Runtime* rt = Runtime::Current();
    if (!rt || IsDestroyRequested()) return;
    // Index loop: Awake may add components to this object.
    for (size_t i = 0; i < components_.size(); ++i) {
        if (!activeInHierarchy()) return;
        Component* c = components_[i].get();
        if (c->IsDestroyRequested()) continue;
        if (!c->awoken_) {
            c->awoken_ = true;
            c->Awake();
        }
        if (c->enabled_ && !c->enabledCalled_ && activeInHierarchy() && !c->IsDestroyRequested()) {
            c->enabledCalled_ = true;
            c->OnEnable();
            if (!c->started_) rt->QueueStart(c);
        }
    }
}

namespace {
void ActivateTree(GameObject* g, GameObject* changed, Runtime* rt) {
    if (g != changed && !g->activeSelf()) return;
    if (rt->ActivationSuspended())
        rt->QueueActivation(g);
    else
        g->RunActivation();
    Transform* t = g->transform();
    for (size_t i = 0; i < t->children().size(); ++i) ActivateTree(t->children()[i]->gameObject(), changed, rt);
}
}  // namespace

void GameObject::ActivationChanged(bool nowActive) {
    Runtime* rt = Runtime::Current();
    if (!rt) return;
    if (nowActive) {
        ActivateTree(this, this, rt);
        return;
    }
    struct Walk {
        static void Deactivate(GameObject* g, GameObject* changed, Runtime* r) {
            if (g != changed && !g->activeSelf_) return;
            for (size_t i = 0; i < g->components_.size(); ++i) {
                Component* c = g->components_[i].get();
                r->scheduler().StopAll(c);
                if (c->enabledCalled_) {
                    c->enabledCalled_ = false;
                    c->OnDisable();
                }
            }
            Transform* t = g->transform_;
            for (size_t i = 0; i < t->children().size(); ++i) Deactivate(t->children()[i]->gameObject(), changed, r);
        }
    };
    Walk::Deactivate(this, this, rt);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    bool was = activeInHierarchy();
    activeSelf_ = active;
    bool now = activeInHierarchy();
    if (was != now) ActivationChanged(now);
}

void GameObject::CollectHierarchy(std::vector<GameObject*>& out) const {
    out.push_back(const_cast<GameObject*>(this));
    for (Transform* c : transform_->children()) c->gameObject()->CollectHierarchy(out);
}

std::vector<GameObject*> GameObject::AllObjects() {
    std::vector<GameObject*> out;
    Runtime* rt = Runtime::Current();
    if (!rt) return out;
    for (Scene* s : {&rt->PersistentScene(), &rt->ActiveScene()})
        for (const auto& g : s->Objects())
            if (!g->IsDestroyRequested()) out.push_back(g.get());
    return out;
}

GameObject* GameObject::Find(std::string_view name) {
    if (name.find('/') != std::string_view::npos) {
        std::string_view rootName = name.substr(0, name.find('/'));
        std::string_view rest = name.substr(name.find('/') + 1);
        for (GameObject* g : AllObjects()) {
            if (g->transform()->parent() || g->name_ != rootName || !g->activeInHierarchy()) continue;
            if (Transform* t = g->transform()->Find(rest); t && t->gameObject()->activeInHierarchy())
                return t->gameObject();
        }
        return nullptr;
    }
    for (GameObject* g : AllObjects())
        if (g->name_ == name && g->activeInHierarchy()) return g;
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    for (GameObject* g : AllObjects())
        if (g->tag_ == tag && g->activeInHierarchy()) return g;
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (GameObject* g : AllObjects())
        if (g->tag_ == tag && g->activeInHierarchy()) out.push_back(g);
    return out;
}

void DontDestroyOnLoad(GameObject* object) {
    Runtime* rt = Runtime::Current();
    if (!object || !rt) return;
    GameObject* root = object->transform()->root()->gameObject();
    Scene& target = rt->PersistentScene();
    if (root->scene() == &target) return;
    std::vector<GameObject*> tree;
    root->CollectHierarchy(tree);
    for (GameObject* g : tree) {
        Scene* from = g->scene_;
        if (!from) continue;
        target.Adopt(from->Release(g));
        g->scene_ = &target;
    }
}

}  // namespace eng
