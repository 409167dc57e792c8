#include "engine/core/Object.h"

#include "engine/core/Check.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scheduler.h"

namespace eng {

namespace {
int64_t gNextInstanceId = 1;
/// Generations come from one count for the whole process (never 0), so no two objects share an
/// id, whichever tables they are in.
uint32_t gNextGeneration = 1;
ObjectTable* gCurrentTable = nullptr;
}  // namespace

ObjectTable::ObjectTable() : slots_(1) {}

ObjectTable::~ObjectTable() {
    for (size_t i = 1; i < slots_.size(); ++i) {
        if (Object* o = slots_[i].object) {
            o->table_ = nullptr;
            o->id_ = {};
        }
    }
    if (gCurrentTable == this) Use(nullptr);
}

ObjectTable& ObjectTable::Process() {
    // Never destroyed: objects made outside every runtime may be destroyed at any point of exit.
    static auto* process = new ObjectTable();
    return *process;
}

ObjectTable& ObjectTable::Current() { return gCurrentTable ? *gCurrentTable : Process(); }

ObjectTable* ObjectTable::Use(ObjectTable* table) {
    ObjectTable* before = &Current();
    gCurrentTable = table ? table : &Process();
    gCurrentTable->Publish();
    return before;
}

void ObjectTable::Publish() const {
    if (this != &Current()) return;
    Object::slots_ = slots_.data();
    Object::slotCount_ = static_cast<uint32_t>(slots_.size());
}

ObjectId ObjectTable::Add(Object* object) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.push_back(ObjectSlot{});
        Publish();
    }
    const uint32_t generation = gNextGeneration++;
    if (gNextGeneration == 0) gNextGeneration = 1;
    slots_[index] = {object, generation};
    return {index, generation};
}

void ObjectTable::Remove(Object* object) {
    const ObjectId id = object->id_;
    ObjectSlot& s = slots_[id.index];
    // Only this object leaves its slot; another in it means one of them was destroyed twice.
    ENG_CHECK(s.object == object && s.generation == id.generation, "the object table's slot {} holds another object",
              id.index);
    s.object = nullptr;
    free_.push_back(id.index);
}

Object::Object() : table_(&ObjectTable::Current()), id_(table_->Add(this)), instanceId_(gNextInstanceId++) {}

void detail::HandleUsedWithoutObject(ObjectId id) {
    ENG_CHECK(!id.IsNone(), "a handle that was never set was used");
    ENG_CHECK(false, "a handle was used after its object (slot {}, generation {}) was destroyed", id.index,
              id.generation);
}

Object::~Object() { Unregister(); }

void Object::Unregister() {
    if (!table_) return;
    table_->Remove(this);
    table_ = nullptr;
    id_ = {};
}

void Object::Destroy(Object* object, float delay) {
    if (!object) return;
    Runtime* rt = Runtime::Current();
    if (!rt) {
        Log::Error("Destroy called with no runtime");
        return;
    }
    if (delay > 0.0f) {
        // The wait holds an id and not the pointer, since the object may be destroyed sooner; the
        // later Resolve then yields null.
        ObjectId id = object->Id();
        // A delayed destroy is an end-of-frame destroy scheduled on game time.
        struct Waiter {
            static Routine Run(ObjectId target, float seconds) {
                co_await WaitForSeconds(seconds);
                if (Object* o = Object::Resolve(target)) Object::Destroy(o);
            }
        };
        rt->scheduler().Start(nullptr, Waiter::Run(id, delay));
        return;
    }
    rt->QueueDestroy(object);
}

}  // namespace eng
