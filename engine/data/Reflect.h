#pragma once
/// Authored fields: each component, record and enumeration registers its fields once (name as
/// the designers spell it, member, type). One loader sets them from JSON, the validator checks
/// files against them and Instantiate copies through them.
///
///     void RegisterPhysicsTypes() {            // called once at start-up by the program/tests
///         static bool done = false; if (done) return; done = true;
///         eng::RegisterEnum<ForceMode>("ForceMode", {{"Force", 0}, {"Impulse", 1}});
///         eng::RegisterComponent<Rigidbody>("Rigidbody")
///             .Field("mass", &Rigidbody::mass)
///             .Field("useGravity", &Rigidbody::useGravity);
///         eng::RegisterRecord<JointDrive>("JointDrive").Field("positionSpring", &JointDrive::positionSpring);
///     }
///
/// Supported field types: bool, int32_t, float, std::string, registered enums, Vector2, Vector3,
/// Quaternion, Color, LayerMask, std::vector<X> and std::array<X, N> of these, registered
/// records, Handle<GameObject>, Handle<C> for any component C, and AssetPtr<A> for an Asset A
/// (object templates are AssetPtr<Prefab>).
#include <array>
#include <memory>
#include <type_traits>
#include <functional>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/data/Asset.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace eng {

enum class FieldKind {
    Bool, Int, Float, String, Enum, Vector2, Vector3, Quaternion, Color, LayerMask,
    List, Record, Component, ObjectRef, ComponentRef, Asset
};

struct TypeInfo;

struct FieldInfo {
    std::string name;
    const TypeInfo* type = nullptr;
    std::function<void*(void*)> address;  ///< owner object -> the field
};

/// Describes one value type. Stable address for the life of the process.
struct TypeInfo {
    FieldKind kind = FieldKind::Int;
    std::string name;  ///< "float", "Vector3", the record/enum/component name, "List<float>"
    std::type_index cpp = typeid(void);
    bool registered = false;  ///< records, components, enums: set once registered

    /// Copies one value (the whole value; lists and records recursively).
    std::function<void(void* dst, const void* src)> copy;

    // Enum
    std::vector<std::pair<std::string, int>> enumValues;
    std::function<int(const void*)> enumGet;
    std::function<void(void*, int)> enumSet;

    // List (std::vector) or fixed array (fixedSize >= 0)
    const TypeInfo* element = nullptr;
    int fixedSize = -1;
    std::function<size_t(const void*)> listSize;
    std::function<void(void*, size_t)> listResize;  ///< no-op for fixed arrays
    std::function<void*(void*, size_t)> listAt;

    // Record or component: own fields, then the registered base's fields
    std::vector<FieldInfo> fields;
    const TypeInfo* base = nullptr;
    /// Pointer to this type -> pointer to its registered base (exact under multiple inheritance).
    std::function<void*(void*)> baseCast;
    /// Components: Component* -> pointer to this type, the owner the field addresses expect.
    std::function<void*(Component*)> fromComponent;
    std::function<void*()> createRecord;  ///< records only (new T), for tools
    std::function<void(void*)> destroyRecord;

    // ObjectRef (Handle<GameObject>) and ComponentRef (Handle<C>)
    std::function<Object*(const void*)> refGet;
    std::function<void(void*, Object*)> refSet;
    /// For ComponentRef: the component of the referenced type on a GameObject, or nullptr.
    std::function<Object*(GameObject*)> refFromObject;
    std::string refTarget;  ///< component name referenced (may be unregistered: the C++ name)
    std::type_index refType = typeid(void);  ///< ComponentRef: the C++ component type referenced

    // Asset (AssetPtr<A>)
    std::function<std::string(const void*)> assetPath;  ///< "" when none
    /// Loads the asset at a resource path into the field; false if it could not be loaded.
    std::function<bool(void*, const std::string& path)> assetLoad;
    std::type_index assetType = typeid(void);

    /// Every field of a record/component including inherited ones, base first. Each field's
    /// `address` expects a pointer to the type that declared it (see ForEachField).
    std::vector<const FieldInfo*> AllFields() const;
    const FieldInfo* FindField(std::string_view fieldName) const;
};

/// The TypeInfo slot of a C++ type (created on first use, filled by registration).
TypeInfo& TypeSlot(std::type_index type);
/// A registered record, component or enum by name, or nullptr.
const TypeInfo* FindTypeByName(std::string_view name);
void AddTypeName(const TypeInfo* type);

/// Loads the asset of C++ type `type` at `path` through the resource layer (Resources.h).
std::shared_ptr<Asset> LoadAssetErased(std::type_index type, const std::string& path);

template <class T, class = void>
struct TypeTraits;

namespace detail {
template <class T>
struct IsContainerOrRef : std::false_type {};
template <class X>
struct IsContainerOrRef<std::vector<X>> : std::true_type {};
template <class X, size_t N>
struct IsContainerOrRef<std::array<X, N>> : std::true_type {};
template <class X>
struct IsContainerOrRef<Handle<X>> : std::true_type {};
template <class X>
struct IsContainerOrRef<std::shared_ptr<X>> : std::true_type {};
template <class T>
constexpr bool kIsPlainRecord = std::is_class_v<T> && !IsContainerOrRef<T>::value;
}  // namespace detail

template <class T>
const TypeInfo* TypeOf() { return TypeTraits<T>::Get(); }

namespace detail {
template <class T>
TypeInfo* Basic(FieldKind kind, const char* name) {
    TypeInfo& t = TypeSlot(typeid(T));
    if (t.name.empty()) {
        t.kind = kind;
        t.name = name;
        t.cpp = typeid(T);
        t.copy = [](void* d, const void* s) { *static_cast<T*>(d) = *static_cast<const T*>(s); };
    }
    return &t;
}
}  // namespace detail

#define TUMBLE_BASIC_TYPE(T, KIND, NAME) \
    template <>                          \
    struct TypeTraits<T> {               \
        static const TypeInfo* Get() { return detail::Basic<T>(FieldKind::KIND, NAME); } \
    };
TUMBLE_BASIC_TYPE(bool, Bool, "bool")
TUMBLE_BASIC_TYPE(int32_t, Int, "int")
TUMBLE_BASIC_TYPE(float, Float, "float")
TUMBLE_BASIC_TYPE(std::string, String, "string")
TUMBLE_BASIC_TYPE(Vector2, Vector2, "Vector2")
TUMBLE_BASIC_TYPE(Vector3, Vector3, "Vector3")
TUMBLE_BASIC_TYPE(Quaternion, Quaternion, "Quaternion")
TUMBLE_BASIC_TYPE(Color, Color, "Color")
TUMBLE_BASIC_TYPE(LayerMask, LayerMask, "LayerMask")
#undef TUMBLE_BASIC_TYPE

// Enumerations: registered with RegisterEnum before files are loaded.
template <class E>
struct TypeTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static const TypeInfo* Get() {
        TypeInfo& t = TypeSlot(typeid(E));
        if (!t.copy) {
            t.kind = FieldKind::Enum;
            t.cpp = typeid(E);
            t.copy = [](void* d, const void* s) { *static_cast<E*>(d) = *static_cast<const E*>(s); };
            t.enumGet = [](const void* v) { return static_cast<int>(*static_cast<const E*>(v)); };
            t.enumSet = [](void* v, int i) { *static_cast<E*>(v) = static_cast<E>(i); };
        }
        return &t;
    }
};

template <class X>
struct TypeTraits<std::vector<X>, void> {
    static const TypeInfo* Get() {
        TypeInfo& t = TypeSlot(typeid(std::vector<X>));
        if (!t.copy) {
            t.kind = FieldKind::List;
            t.cpp = typeid(std::vector<X>);
            t.element = TypeOf<X>();
            t.name = "List<" + t.element->name + ">";
            t.copy = [](void* d, const void* s) {
                auto& dv = *static_cast<std::vector<X>*>(d);
                const auto& sv = *static_cast<const std::vector<X>*>(s);
                dv.resize(sv.size());
                const TypeInfo* e = TypeOf<X>();
                for (size_t i = 0; i < sv.size(); ++i) e->copy(&dv[i], &sv[i]);
            };
            t.listSize = [](const void* v) { return static_cast<const std::vector<X>*>(v)->size(); };
            t.listResize = [](void* v, size_t n) { static_cast<std::vector<X>*>(v)->resize(n); };
            t.listAt = [](void* v, size_t i) -> void* { return &(*static_cast<std::vector<X>*>(v))[i]; };
        }
        return &t;
    }
};

template <class X, size_t N>
struct TypeTraits<std::array<X, N>, void> {
    static const TypeInfo* Get() {
        TypeInfo& t = TypeSlot(typeid(std::array<X, N>));
        if (!t.copy) {
            t.kind = FieldKind::List;
            t.cpp = typeid(std::array<X, N>);
            t.element = TypeOf<X>();
            t.fixedSize = static_cast<int>(N);
            t.name = "Array<" + t.element->name + "," + std::to_string(N) + ">";
            t.copy = [](void* d, const void* s) {
                const TypeInfo* e = TypeOf<X>();
                for (size_t i = 0; i < N; ++i)
                    e->copy(&(*static_cast<std::array<X, N>*>(d))[i], &(*static_cast<const std::array<X, N>*>(s))[i]);
            };
            t.listSize = [](const void*) { return N; };
            t.listResize = [](void*, size_t) {};
            t.listAt = [](void* v, size_t i) -> void* { return &(*static_cast<std::array<X, N>*>(v))[i]; };
        }
        return &t;
    }
};

template <>
struct TypeTraits<Handle<GameObject>, void> {
    static const TypeInfo* Get() {
        TypeInfo& t = TypeSlot(typeid(Handle<GameObject>));
        if (!t.copy) {
            t.kind = FieldKind::ObjectRef;
            t.name = "GameObject";
            t.cpp = typeid(Handle<GameObject>);
            t.copy = [](void* d, const void* s) {
                *static_cast<Handle<GameObject>*>(d) = *static_cast<const Handle<GameObject>*>(s);
            };
            t.refGet = [](const void* v) -> Object* { return static_cast<const Handle<GameObject>*>(v)->Get(); };
            t.refSet = [](void* v, Object* o) {
                *static_cast<Handle<GameObject>*>(v) = Handle<GameObject>(dynamic_cast<GameObject*>(o));
            };
            t.refFromObject = [](GameObject* g) -> Object* { return g; };
        }
        return &t;
    }
};

template <class C>
struct TypeTraits<Handle<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
    static const TypeInfo* Get() {
        TypeInfo& t = TypeSlot(typeid(Handle<C>));
        if (!t.copy) {
            t.kind = FieldKind::ComponentRef;
            t.cpp = typeid(Handle<C>);
            const ComponentType* ct = ComponentRegistry::Find(typeid(C));
            t.refTarget = ct ? ct->name : typeid(C).name();
            t.refType = typeid(C);
            t.name = "Ref<" + t.refTarget + ">";
            t.copy = [](void* d, const void* s) { *static_cast<Handle<C>*>(d) = *static_cast<const Handle<C>*>(s); };
            t.refGet = [](const void* v) -> Object* { return static_cast<const Handle<C>*>(v)->Get(); };
            t.refSet = [](void* v, Object* o) { *static_cast<Handle<C>*>(v) = Handle<C>(dynamic_cast<C*>(o)); };
            t.refFromObject = [](GameObject* g) -> Object* { return g ? g->GetComponent<C>() : nullptr; };
        }
        return &t;
    }
};

template <class A>
struct TypeTraits<AssetPtr<A>, std::enable_if_t<std::is_base_of_v<Asset, A>>> {
    static const TypeInfo* Get() {
        TypeInfo& t = TypeSlot(typeid(AssetPtr<A>));
        if (!t.copy) {
            t.kind = FieldKind::Asset;
            t.cpp = typeid(AssetPtr<A>);
            t.assetType = typeid(A);
            t.name = "Asset";
            t.copy = [](void* d, const void* s) { *static_cast<AssetPtr<A>*>(d) = *static_cast<const AssetPtr<A>*>(s); };
            t.assetPath = [](const void* v) -> std::string {
                const auto& p = *static_cast<const AssetPtr<A>*>(v);
                return p ? p->path : std::string();
            };
            t.assetLoad = [](void* v, const std::string& path) {
                auto a = std::dynamic_pointer_cast<A>(LoadAssetErased(typeid(A), path));
                *static_cast<AssetPtr<A>*>(v) = a;
                return a != nullptr;
            };
        }
        return &t;
    }
};

/// Records and components: looked up by C++ type; filled by RegisterRecord/RegisterComponent.
template <class R>
struct TypeTraits<R, std::enable_if_t<detail::kIsPlainRecord<R> && !std::is_same_v<R, std::string> &&
                                        !std::is_same_v<R, Vector2> && !std::is_same_v<R, Vector3> &&
                                        !std::is_same_v<R, Quaternion> && !std::is_same_v<R, Color> &&
                                        !std::is_same_v<R, LayerMask>>> {
    static const TypeInfo* Get() {
        TypeInfo& t = TypeSlot(typeid(R));
        if (!t.registered && t.kind != FieldKind::Component) {
            // Not registered (yet): known to be a record, so that a load reports it as such.
            t.kind = FieldKind::Record;
            t.cpp = typeid(R);
        }
        return &t;
    }
};

/// Adds fields to a registered record or component.
template <class T>
class Reflect {
public:
    explicit Reflect(TypeInfo& type) : type_(type) {}
    template <class F>
    Reflect& Field(std::string name, F T::*member) {
        FieldInfo f;
        f.name = std::move(name);
        f.type = TypeOf<F>();
        f.address = [member](void* owner) -> void* { return &(static_cast<T*>(owner)->*member); };
        // Registering again (a module set-up run twice) replaces the field instead of doubling it.
        for (FieldInfo& existing : type_.fields) {
            if (existing.name == f.name) {
                existing = std::move(f);
                return *this;
            }
        }
        type_.fields.push_back(std::move(f));
        return *this;
    }
    /// Inherit the fields registered for base class B (registered before T).
    template <class B>
    Reflect& Base() {
        static_assert(std::is_base_of_v<B, T>);
        type_.base = &TypeSlot(typeid(B));
        type_.baseCast = [](void* p) -> void* { return static_cast<B*>(static_cast<T*>(p)); };
        return *this;
    }
    TypeInfo& type() { return type_; }

private:
    TypeInfo& type_;
};

/// Field-by-field copy of a record or component value through its registration.
void CopyRecordFields(const TypeInfo& type, void* dst, const void* src);

/// Calls f(field, address of the field) for every registered field of `owner` (a pointer to
/// `type`), base fields first, adjusting the owner pointer for each registered base.
void ForEachField(const TypeInfo& type, void* owner, const std::function<void(const FieldInfo&, void*)>& f);
/// The owner pointer that `type`'s fields expect for this component.
void* ComponentOwner(const TypeInfo& type, Component& component);
/// Readable name of a value type for messages ("float", "List<Vector3>", "Ref<Rigidbody>").
std::string TypeDisplayName(const TypeInfo& type);

template <class R>
Reflect<R> RegisterRecord(std::string name) {
    TypeInfo& t = TypeSlot(typeid(R));
    t.kind = FieldKind::Record;
    t.name = std::move(name);
    t.cpp = typeid(R);
    t.registered = true;
    t.copy = [&t](void* d, const void* s) { CopyRecordFields(t, d, s); };
    t.createRecord = []() -> void* { return new R(); };
    t.destroyRecord = [](void* p) { delete static_cast<R*>(p); };
    AddTypeName(&t);
    return Reflect<R>(t);
}

/// Registers component C by name (also in ComponentRegistry, whose copy then goes field by
/// field through this registration and redirects references into the copied hierarchy).
template <class C>
Reflect<C> RegisterComponent(std::string name);

template <class E>
void RegisterEnum(std::string name, std::vector<std::pair<std::string, int>> values) {
    TypeInfo& t = const_cast<TypeInfo&>(*TypeOf<E>());
    t.name = std::move(name);
    t.enumValues = std::move(values);
    t.registered = true;
    AddTypeName(&t);
}

/// Copies every registered field of a component, redirecting object and component references
/// through `remap` (references into the copied hierarchy point at the copies).
void CopyComponentFields(const TypeInfo& type, const Component& src, Component& dst, const ObjectRemap& remap);

template <class C>
Reflect<C> RegisterComponent(std::string name) {
    static_assert(std::is_base_of_v<Component, C>);
    TypeInfo& t = TypeSlot(typeid(C));
    t.kind = FieldKind::Component;
    t.name = name;
    t.cpp = typeid(C);
    t.registered = true;
    t.copy = nullptr;  // components are copied with CopyComponentFields
    t.fromComponent = [](Component* c) -> void* { return static_cast<C*>(c); };
    AddTypeName(&t);
    ComponentType& ct = ComponentRegistry::Register<C>(std::move(name));
    ct.copy = [&t](const Component& s, Component& d, const ObjectRemap& remap) { CopyComponentFields(t, s, d, remap); };
    return Reflect<C>(t);
}

}  // namespace eng
