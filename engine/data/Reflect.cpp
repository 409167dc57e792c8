/*
 * Keeps one TypeInfo per C++ type and copies, lists and names values through it. TypeSlot creates
 * an empty slot on first request, registration code fills it, and AddTypeName makes it findable by
 * name. The copy functions walk a type's fields recursively and pass each object or component
 * reference through an optional remap. Registration has to come before copying, since a field that
 * is not registered is skipped and keeps the destination's value.
 */
#include "engine/data/Reflect.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <unordered_map>

#include "engine/data/Resources.h"

namespace eng {

namespace {
struct TypeTable {
    // unique_ptr keeps every TypeInfo at a fixed address while the maps grow.
    std::unordered_map<std::type_index, std::unique_ptr<TypeInfo>> byType;
    // The transparent comparator std::less<> lets FindTypeByName search with a string_view without
    // building a std::string.
    std::map<std::string, const TypeInfo*, std::less<>> byName;
};
TypeTable& Table() {
    // Never destroyed: TypeInfos are referenced from other statics (cached assets, registries)
    // that may outlive this translation unit's statics at exit.
    static TypeTable* t = new TypeTable();
    return *t;
}

std::string Demangle(const char* name) {
    int status = 0;
    char* d = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string out = (status == 0 && d) ? d : name;
    // __cxa_demangle allocates with malloc, so the result must go to free; on failure it is null,
    // which free accepts.
    std::free(d);
    return out;
}

void CopyValueRemapped(const TypeInfo& type, void* dst, const void* src, const ObjectRemap& remap);

/// A component reference whose target the remap left alone may still point into the copied
/// hierarchy when the remap only knows GameObjects: find the same component on the copy.
Object* RemapComponent(Object* original, const ObjectRemap& remap) {
    if (!remap) return original;
    Object* mapped = remap(original);
    if (mapped != original) return mapped;
    auto* c = dynamic_cast<Component*>(original);
    if (!c || !c->gameObject()) return mapped;
    auto* copyObject = dynamic_cast<GameObject*>(remap(c->gameObject()));
    // If the owner maps to itself it lies outside the copied hierarchy, so the reference keeps its
    // original target.
    if (!copyObject || copyObject == c->gameObject()) return mapped;
    const auto& from = c->gameObject()->Components();
    const auto& to = copyObject->Components();
    // Components are paired by position, so with two of the same type at indices 1 and 3, a
    // reference to the one at 3 gets the copy's 3, not the first match. The exact type check
    // rejects a pair whose lists differ, and the original target is kept.
    for (size_t i = 0; i < from.size() && i < to.size(); ++i) {
        if (from[i].get() != c) continue;
        Component* candidate = to[i].get();
        if (typeid(*candidate) == typeid(*c)) return candidate;
        break;
    }
    return mapped;
}

void CopyFieldsRemapped(const TypeInfo& type, void* dst, const void* src, const ObjectRemap& remap) {
    if (type.base && type.baseCast) {
        CopyFieldsRemapped(*type.base, type.baseCast(dst), type.baseCast(const_cast<void*>(src)), remap);
    }
    for (const FieldInfo& f : type.fields) {
        void* d = f.address(dst);
        // `address` takes a non-const owner, hence the cast; the source is only read.
        const void* s = f.address(const_cast<void*>(src));
        CopyValueRemapped(*f.type, d, s, remap);
    }
}

void CopyValueRemapped(const TypeInfo& type, void* dst, const void* src, const ObjectRemap& remap) {
    switch (type.kind) {
        case FieldKind::ObjectRef: {
            Object* o = type.refGet(src);
            type.refSet(dst, o && remap ? remap(o) : o);
            return;
        }
        case FieldKind::ComponentRef: {
            Object* o = type.refGet(src);
            type.refSet(dst, o ? RemapComponent(o, remap) : nullptr);
            return;
        }
        case FieldKind::List: {
            size_t n = type.listSize(src);
            type.listResize(dst, n);
            // listResize does nothing on a fixed array, so the destination's own size limits the
            // loop.
            n = std::min(n, type.listSize(dst));
            for (size_t i = 0; i < n; ++i)
                CopyValueRemapped(*type.element, type.listAt(dst, i), type.listAt(const_cast<void*>(src), i), remap);
            return;
        }
        case FieldKind::Record:
            // Goes field by field instead of calling type.copy, because a registered record's copy
            // passes no remap and nested references would still point at the originals.
            CopyFieldsRemapped(type, dst, src, remap);
            return;
        default:
            // Component types have a null copy, and such a value is left untouched.
            if (type.copy) type.copy(dst, src);
            return;
    }
}
}  // namespace

TypeInfo& TypeSlot(std::type_index type) {
    // operator[] inserts a null pointer for a new type, which the next lines replace. The returned
    // reference stays valid as more types are added.
    auto& slot = Table().byType[type];
    if (!slot) {
        slot = std::make_unique<TypeInfo>();
        slot->cpp = type;
    }
    return *slot;
}

const TypeInfo* FindTypeByName(std::string_view name) {
    auto& m = Table().byName;
    auto it = m.find(name);
    return it == m.end() ? nullptr : it->second;
}

void AddTypeName(const TypeInfo* type) {
    // Adding a name again replaces the earlier entry, so the last type registered under it wins.
    if (type && !type->name.empty()) Table().byName[type->name] = type;
}

std::vector<const FieldInfo*> TypeInfo::AllFields() const {
    std::vector<const FieldInfo*> out;
    if (base) out = base->AllFields();
    for (const FieldInfo& f : fields) out.push_back(&f);
    return out;
}

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
    // Own fields are searched before the base, so a field that repeats a base field's name hides
    // it here, while AllFields returns both.
    for (const FieldInfo& f : fields)
        if (f.name == fieldName) return &f;
    return base ? base->FindField(fieldName) : nullptr;
}

void ForEachField(const TypeInfo& type, void* owner, const std::function<void(const FieldInfo&, void*)>& f) {
    if (type.base) {
        // Without a cast (a base slot filled by hand) the pointer is the same object.
        ForEachField(*type.base, type.baseCast ? type.baseCast(owner) : owner, f);
    }
    for (const FieldInfo& field : type.fields) f(field, field.address(owner));
}

void* ComponentOwner(const TypeInfo& type, Component& component) {
    return type.fromComponent ? type.fromComponent(&component) : static_cast<void*>(&component);
}

std::string TypeDisplayName(const TypeInfo& type) {
    switch (type.kind) {
        case FieldKind::List:
            if (type.element) {
                std::string e = TypeDisplayName(*type.element);
                // Built afresh from the element, because the stored name is fixed at first use: a
                // vector of an enum not yet registered stores "List<>".
                return type.fixedSize >= 0 ? "Array<" + e + "," + std::to_string(type.fixedSize) + ">"
                                           : "List<" + e + ">";
            }
            break;
        case FieldKind::ComponentRef: {
            if (type.refType != typeid(void)) {
                if (const ComponentType* ct = ComponentRegistry::Find(type.refType)) return "Ref<" + ct->name + ">";
                if (type.refType == typeid(Transform)) return "Ref<Transform>";
                return "Ref<" + Demangle(type.refType.name()) + ">";
            }
            break;
        }
        case FieldKind::Asset:
            if (type.assetType != typeid(void)) {
                std::string n = Demangle(type.assetType.name());
                // Drops the namespace, so "eng::Prefab" is shown as "Asset<Prefab>".
                if (auto pos = n.rfind("::"); pos != std::string::npos) n = n.substr(pos + 2);
                return "Asset<" + n + ">";
            }
            break;
        default:
            break;
    }
    if (!type.name.empty()) return type.name;
    return Demangle(type.cpp.name());
}

void CopyRecordFields(const TypeInfo& type, void* dst, const void* src) {
    // A by-value record copy keeps references as they are; only Instantiate remaps.
    CopyFieldsRemapped(type, dst, src, nullptr);
}

void CopyComponentFields(const TypeInfo& type, const Component& src, Component& dst, const ObjectRemap& remap) {
    auto& s = const_cast<Component&>(src);
    // Both sides go through ComponentOwner because field addresses expect a pointer to the
    // registered type, which can differ from the Component pointer under multiple inheritance.
    CopyFieldsRemapped(type, ComponentOwner(type, dst), ComponentOwner(type, s), remap);
}

std::shared_ptr<Asset> LoadAssetErased(std::type_index type, const std::string& path) {
    return Resources::LoadErased(type, path);
}

}  // namespace eng
