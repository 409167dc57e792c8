#include "engine/core/Object.h"

#include <vector>

#include "engine/core/Check.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scheduler.h"

namespace eng {

namespace {
struct Registry {
    std::vector<Object::Slot> slots{Object::Slot{}};
    std::vector<uint32_t> freeList;
    int64_t nextInstanceId = 1;
};
Registry& Reg() {
    static Registry r;
    return r;
}
}  // namespace

Object::Object() {
    Registry& r = Reg();
    uint32_t index;
    if (!r.freeList.empty()) {
        index = r.freeList.back();
        r.freeList.pop_back();
    } else {
        index = static_cast<uint32_t>(r.slots.size());
        r.slots.push_back(Slot{});
        slots_ = r.slots.data();
        slotCount_ = static_cast<uint32_t>(r.slots.size());
    }
    r.slots[index].object = this;
    id_ = {index, r.slots[index].generation};
    instanceId_ = r.nextInstanceId++;
}

void detail::HandleUsedWithoutObject(ObjectId id) {
    ENG_CHECK(!id.IsNone(), "a handle that was never set was used");
    ENG_CHECK(false, "a handle was used after its object (slot {}, generation {}) was destroyed", id.index,
              id.generation);
}

Object::~Object() { Unregister(); }

void Object::Unregister() {
    if (id_.IsNone()) return;
    Registry& r = Reg();
    Slot& s = r.slots[id_.index];
    // Only this object leaves its slot; another in it means one of them was destroyed twice.
    ENG_CHECK(s.object == this, "the object table's slot {} holds another object", id_.index);
    s.object = nullptr;
    ++s.generation;
    r.freeList.push_back(id_.index);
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
