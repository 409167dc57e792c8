/*
 * Builds game objects, attaches their components and carries activation changes down the transform
 * tree. Creation hands each object to a scene, which owns it, while the object owns its
 * components. Attaching a component or calling SetActive leads to RunActivation, at once or
 * through the Runtime's queue, and that delivers Awake and OnEnable and queues Start. Look-ups by
 * name walk the persistent and active scenes; FindWithTag first tries an index that SetTag and the
 * destructor keep in step with tag_.
 */
#include "engine/core/GameObject.h"

#include <cassert>
#include <map>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"

namespace eng {

namespace {
constexpr std::string_view kUntagged = "Untagged";

// Objects by tag (all but the untagged majority), so that a look-up by tag, asked for every
// frame, need not compare the tag of every object. Never destroyed: objects may outlive
// statics at exit.
std::map<std::string, std::vector<GameObject*>, std::less<>>& TagIndex() {
    static auto* index = new std::map<std::string, std::vector<GameObject*>, std::less<>>();
    return *index;
}

// Erases a tag's entry along with its last object, so the index holds only tags in use.
void Unindex(GameObject* g, const std::string& tag) {
    if (tag == kUntagged) return;
    auto& index = TagIndex();
    auto it = index.find(tag);
    if (it == index.end()) return;
    std::erase(it->second, g);
    if (it->second.empty()) index.erase(it);
}
}  // namespace

void GameObject::SetTag(std::string t) {
    if (t == tag_) return;
    // Must run before tag_ changes, because the old tag is the key under which the object is
    // listed.
    Unindex(this, tag_);
    tag_ = std::move(t);
    if (tag_ != kUntagged) TagIndex()[tag_].push_back(this);
}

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
    // The Transform is marked as awoken and started, so RunActivation neither calls its Awake nor
    // queues its Start.
    t->awoken_ = true;
    t->started_ = true;
    transform_ = t.get();
    components_.push_back(std::move(t));
    HierarchyChanged();
}

GameObject::~GameObject() {
    // The index holds raw pointers, so the object has to leave it before its memory goes.
    Unindex(this, tag_);
    // Children are owned by the scene; by now they have been detached or are going too.
    components_.clear();
}

// The answer is cached until activationVersion_ moves on. A stale one is worked out from the
// object's own flag and its parent's answer, which refreshes the caches of the ancestors it asks
// on the way up.
bool GameObject::activeInHierarchy() const {
    if (activeKnownAt_ != activationVersion_) {
        const Transform* parent = transform_ ? transform_->parent() : nullptr;
        activeKnown_ = activeSelf_ && (!parent || parent->gameObject()->activeInHierarchy());
        activeKnownAt_ = activationVersion_;
    }
    return activeKnown_;
}

// The owner is set and the component registered before any callback runs, so Awake can already use
// its object and siblings. Without a Runtime the component is attached but not woken. While
// activation is suspended the object is queued instead of being run here.
Component* GameObject::AttachComponent(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->gameObject_ = this;
    components_.push_back(std::move(component));
    HierarchyChanged();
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
            // Set before the call: an Awake that attaches another component re-enters
            // RunActivation on this object, and must not be woken twice.
            c->awoken_ = true;
            c->Awake();
        }
        // Tested again after Awake, which may have disabled the component, deactivated the object
        // or asked for destruction.
        if (c->enabled_ && !c->enabledCalled_ && activeInHierarchy() && !c->IsDestroyRequested()) {
            c->enabledCalled_ = true;
            c->OnEnable();
            if (!c->started_) rt->QueueStart(c);
        }
    }
}

namespace {
// Visits an object before its children and stops at a descendant whose own flag is off, since it
// and everything below it stay inactive whatever happens above. The children are indexed afresh at
// each step because callbacks may change the list.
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
            // SetActive has already cleared the flag of the changed object, so without the
            // exemption the walk would end before it began. Other objects with the flag off were
            // inactive already and had their OnDisable then.
            if (g != changed && !g->activeSelf_) return;
            for (size_t i = 0; i < g->components_.size(); ++i) {
                Component* c = g->components_[i].get();
                // Routines stop for disabled components too, and before OnDisable runs.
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
    // Read before the flag changes, and the version is raised before the second reading, or the
    // cached answer would come back. Under an inactive parent both readings are false, so only the
    // flag changes and no callback runs.
    bool was = activeInHierarchy();
    activeSelf_ = active;
    ++activationVersion_;
    bool now = activeInHierarchy();
    if (was != now) ActivationChanged(now);
}

// Appends this object first, then each child's subtree, inactive ones included.
void GameObject::CollectHierarchy(std::vector<GameObject*>& out) const {
    out.push_back(const_cast<GameObject*>(this));
    for (Transform* c : transform_->children()) c->gameObject()->CollectHierarchy(out);
}

// Look-ups run every frame in game code, so they walk the scenes in place rather than copying
// the list of objects first.
void GameObject::VisitLiveObjects(bool (*visit)(GameObject*, void*), void* context) {
    Runtime* rt = Runtime::Current();
    if (!rt) return;
    // Persistent objects come first, so they win when a search stops at its first match. A visitor
    // that returns false ends the walk over both scenes.
    for (Scene* s : {&rt->PersistentScene(), &rt->ActiveScene()})
        for (const auto& g : s->Objects())
            if (!g->IsDestroyRequested() && !visit(g.get(), context)) return;
}

std::vector<GameObject*> GameObject::AllObjects() {
    std::vector<GameObject*> out;
    VisitLiveObjects(
        [](GameObject* g, void* o) {
            static_cast<std::vector<GameObject*>*>(o)->push_back(g);
            return true;
        },
        &out);
    return out;
}

GameObject* GameObject::Find(std::string_view name) {
    struct Search {
        std::string_view root, rest;
        bool path;
        GameObject* found = nullptr;
    } search{name, {}, name.find('/') != std::string_view::npos};
    if (search.path) {
        // "Canvas/Panel/Title" splits at the first slash into root "Canvas" and rest
        // "Panel/Title".
        search.root = name.substr(0, name.find('/'));
        search.rest = name.substr(name.find('/') + 1);
    }
    VisitLiveObjects(
        [](GameObject* g, void* c) {
            auto& q = *static_cast<Search*>(c);
            if (!q.path) {
                if (g->name_ != q.root || !g->activeInHierarchy()) return true;
                q.found = g;
                return false;
            }
            // For a path, only objects without a parent can match the first part. If the rest is
            // not found or is inactive below one root, the walk goes on to the next root of that
            // name.
            if (g->transform()->parent() || g->name_ != q.root || !g->activeInHierarchy()) return true;
            if (Transform* t = g->transform()->Find(q.rest); t && t->gameObject()->activeInHierarchy()) {
                q.found = t->gameObject();
                return false;
            }
            return true;
        },
        &search);
    return search.found;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    // Untagged objects are not in the index, so only the walk can find them.
    if (tag == kUntagged) return FindWithTagInOrder(tag);
    Runtime* rt = Runtime::Current();
    auto& index = TagIndex();
    auto it = index.find(tag);
    if (!rt || it == index.end()) return nullptr;
    // The one object that counts is the answer; with several, the order of the loaded scenes
    // decides, as the walk over them finds out.
    GameObject* only = nullptr;
    for (GameObject* g : it->second) {
        // The index covers tagged objects wherever they are, so those in other scenes, inactive or
        // about to be destroyed are left out here.
        if (g->IsDestroyRequested() || (g->scene_ != &rt->PersistentScene() && g->scene_ != &rt->ActiveScene()) ||
            !g->activeInHierarchy())
            continue;
        // With two live "Player" objects, list order only reflects when the tags were set, so the
        // scene walk picks the one that comes first.
        if (only) return FindWithTagInOrder(tag);
        only = g;
    }
    return only;
}

GameObject* GameObject::FindWithTagInOrder(std::string_view tag) {
    struct Search {
        std::string_view tag;
        GameObject* found = nullptr;
    } search{tag};
    VisitLiveObjects(
        [](GameObject* g, void* c) {
            auto& q = *static_cast<Search*>(c);
            if (g->tag_ != q.tag || !g->activeInHierarchy()) return true;
            q.found = g;
            return false;
        },
        &search);
    return search.found;
}

// Walks the scenes instead of the index, so results come in scene order and "Untagged" works as
// well; no match gives an empty list.
std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    struct Search {
        std::string_view tag;
        std::vector<GameObject*> out;
    } search{tag, {}};
    VisitLiveObjects(
        [](GameObject* g, void* c) {
            auto& q = *static_cast<Search*>(c);
            if (g->tag_ == q.tag && g->activeInHierarchy()) q.out.push_back(g);
            return true;
        },
        &search);
    // A member of a local is not moved implicitly on return; without std::move the vector would be
    // copied.
    return std::move(search.out);
}

// Moves the whole tree from its root, even when given a child, so that parents and children are
// not split between scenes.
void DontDestroyOnLoad(GameObject* object) {
    Runtime* rt = Runtime::Current();
    if (!object || !rt) return;
    GameObject* root = object->transform()->root()->gameObject();
    Scene& target = rt->PersistentScene();
    if (root->scene() == &target) return;
    std::vector<GameObject*> tree;
    // The tree is listed before the first object changes hands, so the moves cannot disturb the
    // walk.
    root->CollectHierarchy(tree);
    for (GameObject* g : tree) {
        Scene* from = g->scene_;
        if (!from) continue;
        // Ownership passes straight from the old scene to the persistent one, and the object
        // itself stays at the same address, so pointers to it remain valid.
        target.Adopt(from->Release(g));
        g->scene_ = &target;
    }
}

}  // namespace eng
