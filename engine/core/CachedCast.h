#pragma once
/// dynamic_cast with a memo per target type: component and system look-ups run every frame
/// (layout passes, sensors, scene queries) and a failed dynamic_cast walks the whole class
/// tree of the object, comparing type names as it goes.
#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace eng {

/// Same result as dynamic_cast<T*>(p) for a polymorphic `Base`.
///
/// Whether a cast from one dynamic type to T succeeds, and by which pointer adjustment, is the
/// same for every object of that dynamic type, so it is worked out once per (dynamic type, T)
/// and kept in a small table per target type, indexed by a hash of the address of the type's
/// type_info. A slot shared by two types is simply overwritten (the cast is then done again);
/// the table is large enough, and the hash spread enough (type_info objects sit a few bytes
/// apart), that the few dozen component types a scene mixes rarely share one.
template <class T, class Base>
T* CachedCast(Base* p) {
    if (!p) return nullptr;
    struct Entry {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = 0;
        bool ok = false;
    };
    static thread_local std::array<Entry, 64> table{};
    const std::type_info* type = &typeid(*p);
    // Fibonacci hashing: the top bits of the product depend on every bit of the address.
    const std::uint64_t key = static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(type));
    Entry& e = table[(key * 0x9E3779B97F4A7C15ull) >> 58];
    if (e.type != type) {
        T* t = dynamic_cast<T*>(p);
        e.type = type;
        e.ok = t != nullptr;
        e.offset = t ? reinterpret_cast<const char*>(t) - reinterpret_cast<const char*>(p) : 0;
        return t;
    }
    if (!e.ok) return nullptr;
    using Byte = std::conditional_t<std::is_const_v<Base>, const char, char>;
    return reinterpret_cast<T*>(reinterpret_cast<Byte*>(p) + e.offset);
}

}  // namespace eng
