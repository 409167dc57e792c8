#pragma once
/// A first-in first-out pool of copies of one element template. Idle copies wait switched off
/// under a root object named "[<type>] Pool"; handed-out copies live under the pool's parent
/// until returned. Copies are never destroyed while the pool lives; copies made because the
/// pool ran dry join it when returned.
#include <cxxabi.h>
#include <fmt/format.h>

#include <cstdlib>
#include <deque>
#include <string>
#include <typeinfo>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace game {

/// The registered component name of T, else its C++ name without namespaces.
template <class T>
std::string ElementTypeName() {
    if (const eng::ComponentType* ct = eng::ComponentRegistry::Find(typeid(T))) return ct->name;
    int status = 0;
    char* d = abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status);
    std::string s = status == 0 && d ? d : typeid(T).name();
    std::free(d);
    size_t colon = s.rfind("::");
    return colon == std::string::npos ? s : s.substr(colon + 2);
}

template <class T>
class Pool {
public:
    /// Creates the root under `parent` and `capacity` idle copies of `templateElement`.
    Pool(T* templateElement, eng::Transform* parent, int capacity) : _template(templateElement), _parentObject(parent) {
        eng::Scene* scene = parent ? parent->gameObject()->scene() : nullptr;
        eng::GameObject* root = eng::GameObject::Create(fmt::format("[{}] Pool", ElementTypeName<T>()), scene);
        if (parent) root->transform()->SetParent(parent, false);
        _poolRoot = root;
        for (int i = 0; i < capacity; ++i) {
            T* copy = MakeCopy(root->transform());
            if (!copy) break;
            copy->gameObject()->SetActive(false);
            _itemsQueue.push_back(copy);
        }
    }
    ~Pool() = default;
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    /// An element switched on under the pool's parent (a new copy when none is idle).
    T* GetNext() {
        while (!_itemsQueue.empty()) {
            T* e = _itemsQueue.front().Get();
            _itemsQueue.pop_front();
            if (!e) continue;  // destroyed from outside while idle
            e->transform()->SetParent(_parentObject.Get(), false);
            e->gameObject()->SetActive(true);
            return e;
        }
        T* e = MakeCopy(_parentObject.Get());
        // Switched on as a dequeued one would be, even when the template itself is kept hidden.
        if (e) e->gameObject()->SetActive(true);
        return e;
    }

    /// Switches the element off, resets its placement and queues it under the root.
    void Return(T* element) {
        if (!element) return;
        element->gameObject()->SetActive(false);
        element->transform()->SetPosition({0, 0, 0});
        element->transform()->SetLocalRotation(eng::Quaternion::Identity());
        if (eng::GameObject* root = _poolRoot.Get()) element->transform()->SetParent(root->transform(), false);
        _itemsQueue.push_back(element);
    }

    /// Destroys every idle element and the root, and forgets template, parent, root and queue.
    void Dispose() {
        for (auto& h : _itemsQueue)
            if (T* e = h.Get()) eng::Object::Destroy(e->gameObject());
        _itemsQueue.clear();
        if (eng::GameObject* root = _poolRoot.Get()) eng::Object::Destroy(root);
        _poolRoot.Reset();
        _template.Reset();
        _parentObject.Reset();
    }

    /// Idle elements.
    int Count() const { return static_cast<int>(_itemsQueue.size()); }
    eng::GameObject* Root() const { return _poolRoot.Get(); }

private:
    T* MakeCopy(eng::Transform* parent) {
        T* t = _template.Get();
        if (!t) return nullptr;
        eng::GameObject* g = eng::Instantiate(t->gameObject(), parent, false);
        return g ? g->GetComponent<T>() : nullptr;
    }

    eng::Handle<T> _template;
    eng::Handle<eng::Transform> _parentObject;
    eng::Handle<eng::GameObject> _poolRoot;
    std::deque<eng::Handle<T>> _itemsQueue;
};

}  // namespace game
