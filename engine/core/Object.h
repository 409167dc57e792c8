#pragma once
/// Base of everything the scene owns, with generation-checked ids so that references between
/// objects are weak: a handle to a destroyed object reads as none.
///
/// Ownership: a Scene owns its GameObjects, a GameObject owns its Components. Nobody else
/// deletes them; `Object::Destroy` queues destruction for the end of the frame.
#include <cstdint>
#include <cstddef>
#include <string>
#include <type_traits>

namespace eng {

/// Opaque id of a live object: slot index plus the slot's generation. {0, 0} is none.
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool operator==(const ObjectId&) const = default;
    bool IsNone() const { return index == 0; }
};

namespace detail {
/// Ends the program: a handle was dereferenced while it reads as none.
[[noreturn]] void HandleUsedWithoutObject(ObjectId id);
}  // namespace detail

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    ObjectId Id() const { return id_; }
    /// A stable integer per object for the life of the process (never reused).
    int64_t InstanceId() const { return instanceId_; }
    /// True once Destroy was called (the object still answers until the end of the frame).
    bool IsDestroyRequested() const { return destroyRequested_; }

    virtual const std::string& Name() const = 0;

    /// Queues destruction of a GameObject (with its children and components) or of one
    /// component, at the end of the current frame, or after `delay` seconds of game time.
    static void Destroy(Object* object, float delay = 0.0f);
    /// Internal: an entry of the table behind ObjectId (index 0 is never used, so a zero id is none).
    struct Slot {
        Object* object = nullptr;
        uint32_t generation = 1;
    };

    /// The live object with this id, or nullptr once it has been destroyed.
    static Object* Resolve(ObjectId id) {
        // Inline: handles resolve on nearly every look-up and callback of every frame.
        if (id.index == 0 || id.index >= slotCount_) return nullptr;
        const Slot& s = slots_[id.index];
        return s.generation == id.generation ? s.object : nullptr;
    }

protected:
    Object();

private:
    friend class Runtime;
    friend class Scene;
    friend class GameObject;
    void Unregister();
    /// The table's storage as Resolve reads it (kept in step by the constructor).
    static inline const Slot* slots_ = nullptr;
    static inline uint32_t slotCount_ = 0;
    ObjectId id_;
    int64_t instanceId_ = 0;
    bool destroyRequested_ = false;
};

/// Weak reference to an Object (or subclass). Reads as none once the target is destroyed.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* target) : id_(target ? static_cast<const Object*>(target)->Id() : ObjectId{}) {}
    template <class U>
    requires std::is_base_of_v<T, U> Handle(const Handle<U>& other) : Handle(other.Get()) {}

    T* Get() const { return static_cast<T*>(Object::Resolve(id_)); }
    /// The live target; a handle that reads as none (its object is gone, or it was never set)
    /// must be tested first: dereferencing it ends the program with the reason.
    T* operator->() const { return Live(); }
    T& operator*() const { return *Live(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Handle& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    ObjectId Id() const { return id_; }
    void Reset() { id_ = {}; }

private:
    T* Live() const {
        T* target = Get();
        if (!target) [[unlikely]]
            detail::HandleUsedWithoutObject(id_);
        return target;
    }
    ObjectId id_;
};

}  // namespace eng
