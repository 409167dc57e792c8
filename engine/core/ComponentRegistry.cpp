/*
 * Keeps one process-wide list of component types, which the registration calls fill and the
 * look-ups by name or by C++ type scan in order. The list is built on first use, so a registration
 * made during static initialisation finds it ready.
 */
#include "engine/core/ComponentRegistry.h"

#include <map>
#include <memory>

namespace eng {

namespace {
struct Table {
    std::vector<std::unique_ptr<ComponentType>> types;  // registration order; stable addresses
};
Table& T() {
    static Table t;
    return t;
}
}  // namespace

ComponentType& ComponentRegistry::Add(ComponentType type) {
    for (auto& t : T().types) {
        if (t->type == type.type || t->name == type.name) {
            *t = std::move(type);  // re-registration replaces (idempotent module set-up)
            return *t;
        }
    }
    // Each entry has its own heap allocation, so the references and pointers handed out stay valid
    // when the vector grows.
    T().types.push_back(std::make_unique<ComponentType>(std::move(type)));
    return *T().types.back();
}

const ComponentType* ComponentRegistry::Find(std::string_view name) {
    for (auto& t : T().types)
        if (t->name == name) return t.get();
    return nullptr;
}

const ComponentType* ComponentRegistry::Find(std::type_index type) {
    for (auto& t : T().types)
        if (t->type == type) return t.get();
    return nullptr;
}

std::vector<const ComponentType*> ComponentRegistry::All() {
    std::vector<const ComponentType*> out;
    for (auto& t : T().types) out.push_back(t.get());
    return out;
}

}  // namespace eng
