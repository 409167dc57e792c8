/*
 * Turns touches and mouse state into press, drag, release and click calls on components of the
 * canvases. Update() lays the canvases out first so that ray casts meet current rectangles, then
 * feeds every pointer through PointerDown, PointerMove and PointerUp, and runs the focus last.
 * From press to release, a map entry per pointer id remembers which component took the press and
 * which the drag, so later events go to those and not to whatever lies under the pointer by then.
 * Handlers can change this state while they run, so entries are looked up again after calling
 * them.
 */
#include "engine/ui/EventSystem.h"

#include <set>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"

namespace eng {

namespace {

// PointerHandler is an interface beside Component, so the cast is checked at run time and gives
// null for components that do not implement it.
PointerHandler* AsHandler(Component* c) { return c ? dynamic_cast<PointerHandler*>(c) : nullptr; }

// Nearest component at or above `g` that takes presses (or drags).
Component* FindHandler(GameObject* g, bool drag) {
    // A tap on a button's label finds no handler there and climbs to the button. Press and drag
    // are searched separately, so a button can take the press while the scroll view around it
    // takes the drag.
    for (Transform* t = g ? g->transform() : nullptr; t; t = t->parent()) {
        for (const auto& c : t->gameObject()->Components()) {
            if (c->IsDestroyRequested() || !c->IsActiveAndEnabled()) continue;
            PointerHandler* h = AsHandler(c.get());
            if (h && (drag ? h->HandlesDrag() : h->HandlesPress())) return c.get();
        }
    }
    return nullptr;
}

}  // namespace

namespace {
// The router of the current runtime's taps.
struct CurrentEventSystem {
    Handle<EventSystem> handle;
};
Handle<EventSystem>* Current() {
    Runtime* rt = Runtime::Current();
    return rt ? &rt->Local<CurrentEventSystem>().handle : nullptr;
}
}  // namespace

EventSystem* EventSystem::current() {
    Handle<EventSystem>* h = Current();
    if (!h) return nullptr;
    // The remembered system stays current while it is live and enabled; otherwise a new search
    // picks its successor.
    if (EventSystem* e = h->Get(); e && !e->IsDestroyRequested() && e->IsActiveAndEnabled()) return e;
    *h = FindObjectOfType<EventSystem>();
    return h->Get();
}

void EventSystem::OnEnable() {
    if (!current())
        if (Handle<EventSystem>* h = Current()) *h = this;
}

bool EventSystem::IsPointerOverUi(int pointerId) const {
    // A pointer pressed on empty space is tracked too, but has no hit and does not count.
    for (const auto& [id, p] : pointers_)
        if ((pointerId == -2 || id == pointerId) && p.hit) return true;
    return false;
}

bool EventSystem::IsScreenPointOverUi(Vector2 screen) { return Canvas::RaycastAll(screen) != nullptr; }

// `hit` is the element found at press time, even when the pointer has since moved elsewhere.
PointerEvent EventSystem::MakeEvent(int id, const Pointer& p, Vector2 position, Vector2 delta) const {
    PointerEvent e;
    e.pointerId = id;
    e.position = position;
    e.pressPosition = p.pressPosition;
    e.delta = delta;
    e.hit = p.hit.Get();
    return e;
}

void EventSystem::Update() {
    if (current() != this) return;  // one router: a second system would deliver every tap twice
    Canvas::UpdateAllLayouts();
    InputState& in = Input::State();
    std::set<int> seen;
    for (const Touch& t : in.Touches()) {
        seen.insert(t.fingerId);
        bool known = pointers_.count(t.fingerId) > 0;
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) {
            if (!known) PointerDown(t.fingerId, t.position);  // a tap that began and ended within one frame
            PointerUp(t.fingerId, t.position);
            continue;
        }
        if (!known)
            PointerDown(t.fingerId, t.position);
        else
            PointerMove(t.fingerId, t.position);
    }
    // Touches that vanished without an end phase (focus loss) are released where they were.
    std::vector<int> gone;
    // The mouse, id -1, is left out because it never appears among the touches. Ids are collected
    // first because PointerUp erases from the map being walked.
    for (const auto& [id, p] : pointers_)
        if (id >= 0 && !seen.count(id)) gone.push_back(id);
    for (int id : gone) PointerUp(id, pointers_[id].lastPosition);

    // A mouse press that was open when a touch arrived stays in the map and carries on once no
    // touch is left.
    if (processMouse && seen.empty()) {
        Vector2 m = in.MousePosition();
        bool held = in.GetMouseButton(0);
        if (held || in.GetMouseButtonDown(0)) {
            if (!pointers_.count(-1))
                PointerDown(-1, m);
            else
                PointerMove(-1, m);
        }
        if (!held && (pointers_.count(-1) || in.GetMouseButtonUp(0))) {
            if (!pointers_.count(-1)) PointerDown(-1, m);  // pressed and released within one frame
            PointerUp(-1, m);
        }
    }
    if (navigation) focus_.Update(*this);
}

void EventSystem::OnDisable() {
    if (Handle<EventSystem>* h = Current(); h && h->Get() == this) h->Reset();
    // Open presses are released at their last positions, so their handlers are not left held down.
    // They are copied first because PointerUp changes the map.
    std::vector<std::pair<int, Vector2>> open;
    for (const auto& [id, p] : pointers_) open.emplace_back(id, p.lastPosition);
    for (auto& [id, pos] : open) PointerUp(id, pos);
}

void EventSystem::PointerDown(int id, Vector2 pos) {
    // A second press under an open id first ends the old one, so its handlers still get their
    // release.
    if (pointers_.count(id)) PointerUp(id, pos);
    Pointer p;
    p.pressPosition = pos;
    p.lastPosition = pos;
    GameObject* hit = Canvas::RaycastAll(pos);
    p.hit = hit;
    Component* press = FindHandler(hit, false);
    Component* drag = FindHandler(hit, true);
    p.press = press;
    p.drag = drag;
    p.eligibleForClick = press != nullptr;
    // A press on empty space leaves the earlier selection in place.
    if (hit) selected_ = press ? press->gameObject() : hit;
    pointers_[id] = p;
    PointerEvent e = MakeEvent(id, p, pos, {0, 0});
    if (drag) AsHandler(drag)->OnInitializePotentialDrag(e);
    if (press) AsHandler(press)->OnPointerDown(e);
    // A component that takes both starts its drag at once (a joystick follows the finger from
    // the first frame).
    auto it = pointers_.find(id);
    // Looked up again because the handlers just called may have ended this pointer.
    if (it != pointers_.end() && drag && drag == press && it->second.drag) {
        it->second.dragging = true;
        AsHandler(drag)->OnBeginDrag(e);
    }
}

void EventSystem::PointerMove(int id, Vector2 pos) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    Vector2 delta = pos - it->second.lastPosition;
    it->second.lastPosition = pos;
    if (!it->second.dragging) {
        Component* drag = it->second.drag.Get();
        // Measured from the press point, so slow movement adds up. With a threshold of 12, a press
        // at (100, 100) is still a press at (106, 108), 10 pixels away, and becomes a drag at
        // (109, 112), 15 pixels away.
        if (drag && Vector2::Distance(pos, it->second.pressPosition) >= dragThreshold) {
            it->second.dragging = true;
            PointerEvent e = MakeEvent(id, it->second, pos, delta);
            Component* press = it->second.press.Get();
            if (press && press != drag) {
                // The drag belongs to another component (a scroll view above a button): the
                // press is released without a click.
                it->second.press.Reset();
                it->second.eligibleForClick = false;
                AsHandler(press)->OnPointerUp(e);
            }
            AsHandler(drag)->OnBeginDrag(e);
            it = pointers_.find(id);
            if (it == pointers_.end()) return;
        }
    }
    // The move that starts a drag also gets here, so OnBeginDrag is followed at once by OnDrag
    // with the same delta. A pointer at rest sends nothing.
    if (it->second.dragging && delta.SqrMagnitude() > 0) {
        if (Component* drag = it->second.drag.Get()) AsHandler(drag)->OnDrag(MakeEvent(id, it->second, pos, delta));
    }
}

void EventSystem::PointerUp(int id, Vector2 pos) {
    auto it = pointers_.find(id);
    if (it == pointers_.end()) return;
    // The last stretch is delivered as a move first, so a quick flick can still become a drag and
    // lose its click.
    if (pos != it->second.lastPosition) PointerMove(id, pos);
    it = pointers_.find(id);
    if (it == pointers_.end()) return;
    // Copied and erased before any handler runs, so a handler that calls back in cannot release
    // this pointer twice.
    Pointer p = it->second;
    pointers_.erase(it);
    PointerEvent e = MakeEvent(id, p, pos, {0, 0});
    if (p.dragging)
        if (Component* drag = p.drag.Get()) AsHandler(drag)->OnEndDrag(e);
    if (Component* press = p.press.Get()) {
        AsHandler(press)->OnPointerUp(e);
        // A click needs the same component under the release point: sliding off a button gives it
        // OnPointerUp but no click.
        if (p.eligibleForClick && FindHandler(Canvas::RaycastAll(pos), false) == press)
            AsHandler(press)->OnPointerClick(e);
    }
}

}  // namespace eng
