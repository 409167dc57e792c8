#pragma once
/// The one way to keep the single live instance of a manager component (GameManager,
/// ShopManager, the level controller...). The current Runtime holds a weak handle per class, so
/// the instance reads as none once its object is destroyed, and a new runtime starts with none.
///
///   GameManager* GameManager::Instance() { return eng::SingleInstance<GameManager>::Get(); }
///   void GameManager::Awake() {
///       if (!eng::SingleInstance<GameManager>::Claim(this)) {  // a second copy: it goes
///           eng::Object::Destroy(gameObject());
///           return;
///       }
///       ...
///   }
///   void GameManager::OnDestroy() { eng::SingleInstance<GameManager>::Release(this); }
#include <typeindex>

#include "engine/core/Object.h"
#include "engine/core/Runtime.h"

namespace eng {

template <class T>
struct SingleInstance {
    /// The live instance, or nullptr (also without a runtime).
    static T* Get() {
        const Runtime* rt = Runtime::Current();
        return rt ? static_cast<T*>(Object::Resolve(rt->InstanceOf(typeid(T)))) : nullptr;
    }
    /// Makes `self` the instance unless another live one holds the place; true when `self` is
    /// the instance afterwards.
    static bool Claim(T* self) {
        if (T* current = Get(); current && current != self) return false;
        if (Runtime* rt = Runtime::Current()) rt->SetInstance(typeid(T), static_cast<const Object*>(self)->Id());
        return true;
    }
    /// Gives the place up if `self` holds it.
    static void Release(T* self) {
        if (Get() == self)
            if (Runtime* rt = Runtime::Current()) rt->SetInstance(typeid(T), ObjectId{});
    }
};

}  // namespace eng
