/*
 * Clones a GameObject with its children and components in two passes. CopyTree first builds the
 * hierarchy, creates blank components and records original-to-copy pairs in a map; Instantiate
 * then copies component fields through a remap built on that map, and places the root. The order
 * matters, because a field may refer to an object that is created later in the walk.
 */
#include <map>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"

namespace eng {

namespace {
// One pending field copy. The pointers are borrowed: the GameObjects own both components, so a job
// is only good within the Instantiate call that made it.
struct CopyJob {
    const Component* source;
    Component* copy;
    const ComponentType* type;
};

// Recursively copies src and its children, adding to map and jobs as it goes. Component fields
// stay at their created values here; only names, tags, layers, active flags and local transforms
// are final.
GameObject* CopyTree(const GameObject* src, Scene* scene, Transform* parent, std::map<const Object*, Object*>& map,
                     std::vector<CopyJob>& jobs) {
    GameObject* dst = GameObject::Create(src->name(), scene);
    // Parent first: the copy's place in the hierarchy (and so its active state) is final
    // before any component is attached.
    if (parent) dst->transform()->SetParent(parent, false);
    dst->SetTag(src->tag());
    dst->SetLayer(src->layer());
    dst->SetActive(src->activeSelf());
    Transform* st = src->transform();
    Transform* dt = dst->transform();
    dt->SetLocalPosition(st->localPosition());
    dt->SetLocalRotation(st->localRotation());
    dt->SetLocalScale(st->localScale());
    map[src] = dst;
    map[st] = dt;
    for (const auto& c : src->Components()) {
        // The transform is skipped because Create already gave the copy its own, mapped above.
        if (c.get() == st || c->IsDestroyRequested()) continue;
        const ComponentType* type = ComponentRegistry::Find(typeid(*c));
        if (!type || !type->create) {
            Log::Errorf("Cannot copy component {} of '{}': its type is not registered", typeid(*c).name(), src->name());
            continue;
        }
        std::unique_ptr<Component> made = type->create();
        // Taken before the move below, which leaves made empty.
        Component* raw = made.get();
        dst->AttachComponent(std::move(made));
        map[c.get()] = raw;
        jobs.push_back({c.get(), raw, type});
    }
    for (Transform* child : st->children()) CopyTree(child->gameObject(), scene, dt, map, jobs);
    return dst;
}
}  // namespace

GameObject* Instantiate(const GameObject* original, Transform* parent, bool worldPositionStays) {
    Runtime* rt = Runtime::Current();
    if (!original || !rt) return nullptr;
    GameObject* root = nullptr;
    {
        // Awake and OnEnable of the copies wait until every field has been copied.
        ActivationBatch batch;
        std::map<const Object*, Object*> map;
        std::vector<CopyJob> jobs;
        Scene* scene = parent ? parent->gameObject()->scene() : &rt->ActiveScene();
        // Built without a parent, so the walk never meets its own output even when parent lies
        // inside original.
        root = CopyTree(original, scene, nullptr, map, jobs);
        root->SetName(original->name() + "(Clone)");
        // Pointers into the copied tree are redirected to their copies; a pointer to anything
        // outside it, or to a skipped component, is returned unchanged.
        ObjectRemap remap = [&map](Object* o) -> Object* {
            auto it = map.find(o);
            return it == map.end() ? o : it->second;
        };
        for (const CopyJob& j : jobs) {
            // A type without a copy function keeps its created values but still receives the
            // enabled flag.
            if (j.type->copy) j.type->copy(*j.source, *j.copy, remap);
            j.copy->SetEnabled(j.source->enabled());
        }
        Transform* ot = original->transform();
        if (parent) {
            if (worldPositionStays) {
                root->transform()->SetPosition(ot->position());
                root->transform()->SetRotation(ot->rotation());
                root->transform()->SetParent(parent, true);
            } else {
                root->transform()->SetParent(parent, false);
            }
        } else {
            // With no parent, world values become the local ones: an original at local (1,0,0)
            // under an unrotated, unscaled parent at (10,0,0) gives a copy at (11,0,0).
            root->transform()->SetPosition(ot->position());
            root->transform()->SetRotation(ot->rotation());
            root->transform()->SetLocalScale(ot->lossyScale());
        }
    }
    return root;
}

GameObject* Instantiate(const GameObject* original, Vector3 position, Quaternion rotation, Transform* parent) {
    GameObject* g = Instantiate(original, parent, false);
    if (g) {
        // The pose is in world space, so it is set after parenting and replaces the local pose
        // copied from the original.
        g->transform()->SetPosition(position);
        g->transform()->SetRotation(rotation);
    }
    return g;
}

}  // namespace eng
