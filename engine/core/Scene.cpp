/*
 * Keeps the owning list of a scene's objects and hands ownership in and out through Adopt and
 * Release. Clear empties it tree by tree, through the current runtime where there is one, so that
 * callbacks run.
 */
#include "engine/core/Scene.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace eng {

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() { Clear(); }

GameObject* Scene::Adopt(std::unique_ptr<GameObject> object) {
    GameObject* raw = object.get();
    raw->scene_ = this;
    objects_.push_back(std::move(object));
    return raw;
}

std::unique_ptr<GameObject> Scene::Release(GameObject* object) {
    auto it = std::find_if(objects_.begin(), objects_.end(), [&](const auto& p) { return p.get() == object; });
    // Null means the object is not in this scene. On success the caller owns it, while its scene_
    // pointer is left as it was.
    if (it == objects_.end()) return nullptr;
    std::unique_ptr<GameObject> out = std::move(*it);
    objects_.erase(it);
    return out;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    for (const auto& g : objects_)
        if (!g->transform()->parent()) out.push_back(g.get());
    return out;
}

void Scene::Clear() {
    Runtime* rt = Runtime::Current();
    // Roots first, each with its subtree, so every object gets its callbacks exactly once.
    while (!objects_.empty()) {
        GameObject* root = objects_.front()->transform()->root()->gameObject();
        if (rt && root->scene() == this) {
            // DestroyNow releases the tree from this list, which is what lets the loop end.
            // Objects that callbacks add to this scene are cleared in later rounds.
            rt->DestroyNow(root);
        } else {
            // No runtime (a template scene outliving it): drop without callbacks.
            std::vector<GameObject*> tree;
            root->CollectHierarchy(tree);
            // Children go before parents, so the parent pointer read below is still alive.
            for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
                GameObject* g = *it;
                if (g->transform()->parent()) std::erase(g->transform()->parent()->children_, g->transform());
                g->transform()->parent_ = nullptr;
                g->transform()->ForgetWorld();
                GameObject::HierarchyChanged();
                Release(g);
            }
        }
    }
}

}  // namespace eng
