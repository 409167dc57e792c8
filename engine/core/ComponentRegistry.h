#pragma once
/// Component types known by name: how to make one and how to copy one (Instantiate).
/// The data layer registers authored fields and replaces `copy` with a field-driven copy that
/// also redirects references into the copied hierarchy.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/core/Component.h"

namespace eng {

/// Maps an object of the original hierarchy to its copy (or returns it unchanged).
using ObjectRemap = std::function<Object*(Object*)>;

struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    /// Copies the state of src onto dst (both of this type).
    std::function<void(const Component& src, Component& dst, const ObjectRemap& remap)> copy;
};

class ComponentRegistry {
public:
    /// Registers T under `name`; by default copies with T's copy assignment.
    template <class T>
    static ComponentType& Register(std::string name) {
        ComponentType t;
        t.name = std::move(name);
        t.type = typeid(T);
        t.create = [] { return std::make_unique<T>(); };
        if constexpr (std::is_copy_assignable_v<T>) {
            t.copy = [](const Component& s, Component& d, const ObjectRemap&) {
                static_cast<T&>(d) = static_cast<const T&>(s);
            };
        }
        return Add(std::move(t));
    }
    static ComponentType& Add(ComponentType type);
    static const ComponentType* Find(std::string_view name);
    static const ComponentType* Find(std::type_index type);
    static std::vector<const ComponentType*> All();
};

}  // namespace eng
