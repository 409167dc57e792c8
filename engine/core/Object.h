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
#include <vector>

namespace eng {

/// Opaque id of a live object: slot index plus the slot's generation. {0, 0} is none. Every
/// object gets a generation no other object of the process had, so an id kept from one runtime
/// reads as none in any other, even where the two tables use the same slot.
struct ObjectId {
    uint32_t index = 0;
    uint32_t generation = 0;
    bool operator==(const ObjectId&) const = default;
    bool IsNone() const { return index == 0; }
};

class Object;

/// An entry of an ObjectTable (index 0 is never used, so a zero id is none).
struct ObjectSlot {
    Object* object = nullptr;
    uint32_t generation = 0;
};

/// The table behind ObjectId. Each runtime has its own (Runtime::objects()); objects made
/// while no runtime runs (a component checked on its own, a template a tool reads) go into
/// the table of the process, which is the one read while no runtime is current.
class ObjectTable {
public:
    ObjectTable();
    /// Objects still in the table (held past their runtime) are let go: they keep working as
    /// plain objects, and handles to them read as none.
    ~ObjectTable();
    ObjectTable(const ObjectTable&) = delete;
    ObjectTable& operator=(const ObjectTable&) = delete;

    /// Makes `table` (the process's when null) the one Object::Resolve reads; returns the one
    /// read before.
    static ObjectTable* Use(ObjectTable* table);
    /// The table new objects go into and ids are resolved in.
    static ObjectTable& Current();
    /// The table of objects made while no runtime runs.
    static ObjectTable& Process();
    /// Objects in the table now.
    size_t LiveCount() const { return slots_.size() - 1 - free_.size(); }

private:
    friend class Object;
    ObjectId Add(Object* object);
    void Remove(Object* object);
    /// Points Object::Resolve at this table's storage, when it is the current one.
    void Publish() const;
    std::vector<ObjectSlot> slots_;
    std::vector<uint32_t> free_;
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
    /// The live object with this id in the current table (see ObjectTable), or nullptr once it
    /// has been destroyed or when it belongs to another runtime.
    static Object* Resolve(ObjectId id) {
        // Inline: handles resolve on nearly every look-up and callback of every frame.
        if (id.index == 0 || id.index >= slotCount_) return nullptr;
        const ObjectSlot& s = slots_[id.index];
        return s.generation == id.generation ? s.object : nullptr;
    }

protected:
    Object();

private:
    friend class Runtime;
    friend class Scene;
    friend class GameObject;
    friend class ObjectTable;
    void Unregister();
    /// The current table's storage as Resolve reads it (kept in step by ObjectTable).
    static inline const ObjectSlot* slots_ = nullptr;
    static inline uint32_t slotCount_ = 0;
    ObjectTable* table_ = nullptr;  ///< the table holding id_ (none once it let the object go)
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
