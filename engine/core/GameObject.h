#pragma once
/// A named object in a scene with a Transform, a tag, a layer, an active flag and components.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/CachedCast.h"
#include "engine/core/Object.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace eng {

class Component;
class Transform;
class Scene;

class GameObject final : public Object {
public:
    /// A new active object at the origin in `scene` (default: the active scene).
    static GameObject* Create(std::string name = "GameObject", Scene* scene = nullptr);
    ~GameObject() override;

    const std::string& Name() const override { return name_; }
    const std::string& name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string t);
    bool CompareTag(std::string_view t) const { return tag_ == t; }
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    /// Active itself and every ancestor active.
    bool activeInHierarchy() const;
    /// Activating runs Awake (first time) and OnEnable of the object's and its children's
    /// components that are now active in the hierarchy; deactivating runs OnDisable and stops
    /// their routines.
    void SetActive(bool active);

    Transform* transform() const { return transform_; }
    Scene* scene() const { return scene_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    /// Takes a component made elsewhere (the scene loader); runs Awake/OnEnable if live.
    Component* AttachComponent(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

    /// First active object with this name in any loaded scene (or a path "a/b/c" from a root).
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
    /// Every live object of every loaded scene in creation order (active or not).
    static std::vector<GameObject*> AllObjects();
    /// Calls `visit(object, context)` for each object AllObjects would list, in the same order,
    /// until it returns false. The scenes must not change meanwhile.
    static void VisitLiveObjects(bool (*visit)(GameObject*, void*), void* context);

    /// Internal: awake/enable pass is suspended while a scene or a copy is being built.
    void RunActivation();
    /// This object and all its descendants, depth first, parents before children.
    void CollectHierarchy(std::vector<GameObject*>& out) const;

    /// Changes whenever any object gains or loses a component, a parent or a child, moves among
    /// its siblings or is marked for destruction: what a cache of a hierarchy's shape (the
    /// objects under a root and their components) compares. Activation and enabling do not
    /// change it; such caches check those as they go.
    static uint64_t HierarchyVersion() { return hierarchyVersion_; }
    /// Internal: records a change of shape (see HierarchyVersion).
    static void HierarchyChanged() {
        ++hierarchyVersion_;
        ++activationVersion_;
    }

private:
    friend class Scene;
    friend class Transform;
    friend class Runtime;
    friend class Component;
    GameObject(std::string name, Scene* scene);
    friend void DontDestroyOnLoad(GameObject*);
    void ActivationChanged(bool nowActive);
    /// FindWithTag by a walk over every live object (the order that decides between several).
    static GameObject* FindWithTagInOrder(std::string_view tag);

    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    static inline uint64_t hierarchyVersion_ = 1;
    // activeInHierarchy is asked for every component every frame; the answer is kept until an
    // object is activated or deactivated or the hierarchy changes shape anywhere.
    static inline uint64_t activationVersion_ = 1;
    mutable uint64_t activeKnownAt_ = 0;
    mutable bool activeKnown_ = false;
};

/// Moves a root object (with its children) to the scene that survives scene loads.
void DontDestroyOnLoad(GameObject* object);

/// Deep copy of `original` and its children with every component and field; references inside
/// the copied hierarchy point at the copies. The copy's Awake and OnEnable run at once if it is
/// active; Start comes before its first update.
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr, bool worldPositionStays = false);
GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation,
                        Transform* parent = nullptr);

/// First component of type T on any active object of the loaded scenes (creation order).
template <class T>
T* FindObjectOfType(bool includeInactive = false);
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false);

}  // namespace eng

#include "engine/core/Transform.h"

namespace eng {

template <class T>
T* GameObject::GetComponent() const {
    for (const auto& c : components_)
        if (auto* t = CachedCast<T>(c.get()); t && !c->IsDestroyRequested()) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (auto* t = CachedCast<T>(c.get()); t && !c->IsDestroyRequested()) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (int i = 0; i < transform_->childCount(); ++i)
        if (T* t = transform_->GetChild(i)->gameObject()->template GetComponentInChildren<T>(includeInactive))
            return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    std::vector<GameObject*> all;
    CollectHierarchy(all);
    for (GameObject* g : all) {
        if (!includeInactive && !g->activeInHierarchy()) continue;
        for (T* t : g->GetComponents<T>()) out.push_back(t);
    }
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (Transform* t = transform_; t; t = t->parent())
        if (T* c = t->gameObject()->template GetComponent<T>()) return c;
    return nullptr;
}

template <class T>
T* FindObjectOfType(bool includeInactive) {
    struct Search {
        bool includeInactive;
        T* found = nullptr;
    } search{includeInactive};
    GameObject::VisitLiveObjects(
        [](GameObject* g, void* c) {
            auto& q = *static_cast<Search*>(c);
            if (!q.includeInactive && !g->activeInHierarchy()) return true;
            q.found = g->GetComponent<T>();
            return q.found == nullptr;
        },
        &search);
    return search.found;
}

template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
    struct Search {
        bool includeInactive;
        std::vector<T*> out;
    } search{includeInactive, {}};
    GameObject::VisitLiveObjects(
        [](GameObject* g, void* c) {
            auto& q = *static_cast<Search*>(c);
            if (!q.includeInactive && !g->activeInHierarchy()) return true;
            for (const auto& comp : g->Components())
                if (auto* t = CachedCast<T>(comp.get()); t && !comp->IsDestroyRequested()) q.out.push_back(t);
            return true;
        },
        &search);
    return std::move(search.out);
}

}  // namespace eng

namespace eng {
template <class T>
T* Component::GetComponent() const { return gameObject_->GetComponent<T>(); }
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const { return gameObject_->GetComponentInParent<T>(); }
}  // namespace eng
