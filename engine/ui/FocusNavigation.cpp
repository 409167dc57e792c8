#include "engine/ui/FocusNavigation.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiFactory.h"

namespace eng {

// ---- choices on rectangles --------------------------------------------------------------------

namespace focus {

int PickInDirection(const std::vector<UiRect>& rects, int from, Vector2 direction) {
    if (from < 0 || from >= static_cast<int>(rects.size())) return -1;
    const UiRect& f = rects[from];
    const Vector2 origin = f.center();
    const bool alongX = std::fabs(direction.x) > std::fabs(direction.y);
    int best = -1;
    float bestScore = std::numeric_limits<float>::max();
    for (int i = 0; i < static_cast<int>(rects.size()); ++i) {
        if (i == from) continue;
        const UiRect& r = rects[i];
        const Vector2 d = r.center() - origin;
        const float ahead = d.x * direction.x + d.y * direction.y;
        // It must start past the focused control's middle: a button below and a little to the
        // right is below, not to the right.
        const float halfAlong = alongX ? r.width * 0.5f : r.height * 0.5f;
        if (ahead <= 1.0f || ahead - halfAlong < -0.5f) continue;
        // Sideways: the gap between the two spans across the move (0 when they overlap, so a
        // wide button straight below counts as straight below), plus a little of the centres'
        // offset to part buttons that both overlap.
        const float gap = alongX ? std::max({0.0f, r.yMin() - f.yMax(), f.yMin() - r.yMax()})
                                 : std::max({0.0f, r.xMin() - f.xMax(), f.xMin() - r.xMax()});
        if (gap > ahead) continue;  // more beside than ahead: not in that direction
        const float offset = std::fabs(alongX ? d.y : d.x);
        const float score = ahead + 2.0f * gap + 0.25f * offset;
        if (score < bestScore) {
            bestScore = score;
            best = i;
        }
    }
    return best;
}

std::vector<int> ReadingOrder(const std::vector<UiRect>& rects) {
    std::vector<int> order(rects.size());
    for (size_t i = 0; i < rects.size(); ++i) order[i] = static_cast<int>(i);
    auto sameRow = [&](int a, int b) {
        const float tolerance = 0.5f * std::min(rects[a].height, rects[b].height);
        return std::fabs(rects[a].center().y - rects[b].center().y) <= tolerance;
    };
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        if (sameRow(a, b)) return rects[a].center().x < rects[b].center().x;
        return rects[a].center().y > rects[b].center().y;
    });
    return order;
}

int StepInReadingOrder(const std::vector<UiRect>& rects, int from, int step) {
    if (rects.empty()) return -1;
    std::vector<int> order = ReadingOrder(rects);
    auto it = std::find(order.begin(), order.end(), from);
    if (it == order.end()) return order.front();
    const int n = static_cast<int>(order.size());
    const int at = static_cast<int>(it - order.begin());
    return order[((at + step) % n + n) % n];
}

}  // namespace focus

// ---- the controls on screen -------------------------------------------------------------------

namespace {

bool IsUnder(const GameObject* g, const GameObject* ancestor) {
    for (const Transform* t = g ? g->transform() : nullptr; t; t = t->parent())
        if (t->gameObject() == ancestor) return true;
    return false;
}

// The scroll view whose content holds `g`.
ScrollRect* ScrollOf(GameObject* g) {
    for (Transform* t = g->transform()->parent(); t; t = t->parent()) {
        ScrollRect* s = t->gameObject()->GetComponent<ScrollRect>();
        if (!s || !s->IsActiveAndEnabled()) continue;
        if (RectTransform* c = s->content.Get(); c && IsUnder(g, c->gameObject())) return s;
    }
    return nullptr;
}

void CollectUnder(GameObject* g, std::vector<FocusNavigation::Entry>& out) {
    if (!g->activeSelf() || g->IsDestroyRequested()) return;
    for (const auto& c : g->Components()) {
        auto* s = dynamic_cast<Selectable*>(c.get());
        if (!s || !s->IsActiveAndEnabled() || s->IsDestroyRequested() || !s->IsInteractable()) continue;
        RectTransform* rt = s->rectTransform();
        if (!rt) continue;
        FocusNavigation::Entry e;
        e.control = s;
        e.rect = Canvas::ScreenRect(rt);
        if (e.rect.width < 2.0f || e.rect.height < 2.0f) continue;  // folded away (a panel scaling in)
        GameObject* hit = Canvas::RaycastAll(e.rect.center());
        e.reachable = hit && IsUnder(hit, g);
        e.scroll = ScrollOf(g);
        out.push_back(e);
    }
    for (Transform* t : g->transform()->children()) CollectUnder(t->gameObject(), out);
}

// A scroll view that can be seen: a tap at the centre of its view lands inside it.
bool ViewReachable(ScrollRect* s) {
    RectTransform* view = s ? s->ViewRect() : nullptr;
    if (!view) return false;
    GameObject* hit = Canvas::RaycastAll(Canvas::ScreenRect(view).center());
    return hit && IsUnder(hit, s->gameObject());
}

std::vector<UiRect> RectsOf(const std::vector<const FocusNavigation::Entry*>& entries) {
    std::vector<UiRect> rects;
    rects.reserve(entries.size());
    for (const auto* e : entries) rects.push_back(e->rect);
    return rects;
}

int IndexOf(const std::vector<const FocusNavigation::Entry*>& entries, const Selectable* s) {
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i]->control == s) return static_cast<int>(i);
    return -1;
}

}  // namespace

std::vector<FocusNavigation::Entry> FocusNavigation::Collect() {
    std::vector<Entry> out;
    for (Canvas* c : Canvas::RootCanvases()) CollectUnder(c->gameObject(), out);
    return out;
}

bool FocusNavigation::TakesPart(const Entry& e) { return e.reachable && e.control->navigable; }

Selectable* FocusNavigation::focused() const { return focus_.Get(); }

bool FocusNavigation::SetFocus(Selectable* s) {
    for (const Entry& e : Collect())
        if (e.control == s && e.control->navigable && (e.reachable || (e.scroll && ViewReachable(e.scroll)))) {
            focus_ = s;
            shown_ = true;
            pickedByDefault_ = false;
            if (e.scroll && !e.reachable) e.scroll->ScrollToShow(s->rectTransform());
            return true;
        }
    return false;
}

Image* FocusNavigation::ringImage() const { return ring_.Get(); }

void FocusNavigation::Dispose() {
    if (GameObject* g = ringObject_.Get()) GameObject::Destroy(g);
    ringObject_.Reset();
    ring_.Reset();
}

// ---- one frame ----------------------------------------------------------------------------------

void FocusNavigation::Update(EventSystem& owner) {
    InputState& in = Input::State();
    const float now = Time::RealtimeSinceStartup();

    // A touch or a click puts the pointer back in charge: the ring goes until the next key.
    bool pointerPressed = in.GetMouseButtonDown(0);
    for (const Touch& t : in.Touches()) pointerPressed = pointerPressed || t.phase == TouchPhase::Began;
    if (pointerPressed) shown_ = false;

    // The direction pushed this frame, along the stronger axis.
    const float x = in.GetAxisRaw("Horizontal"), y = in.GetAxisRaw("Vertical");
    Vector2 direction;
    if (std::max(std::fabs(x), std::fabs(y)) >= axisThreshold)
        direction = std::fabs(x) >= std::fabs(y) ? Vector2{x > 0 ? 1.0f : -1.0f, 0} : Vector2{0, y > 0 ? 1.0f : -1.0f};
    bool move = false;
    if (direction != heldDirection_) {
        move = direction != Vector2{};
        nextRepeat_ = now + repeatDelay;
    } else if (direction != Vector2{} && now >= nextRepeat_) {
        move = true;
        nextRepeat_ = now + repeatInterval;
    }
    heldDirection_ = direction;
    const bool tab = in.GetKeyDown("tab");
    const bool shift = in.GetKey("left shift") || in.GetKey("right shift");
    const bool submit = in.GetKeyDown("return") || in.GetKeyDown("enter") || in.GetKeyDown("joystick button 0");
    const bool padBack = in.GetKeyDown("joystick button 1");
    const bool escape = in.GetKeyDown("escape");

    // Nothing to look at on a frame without a key, a focus to keep or a device that wants one.
    const bool keyboardOrPad = Input::lastDevice() != InputDevice::Pointer;
    if (!move && !tab && !submit && !padBack && !escape && !pending_ && !focus_ && !keyboardOrPad) return;

    std::vector<Entry> all = Collect();
    bool anyNavigable = false;
    for (const Entry& e : all) anyNavigable = anyNavigable || TakesPart(e);

    // The focused control must still take part (its panel may have closed, or another opened
    // over it); a control of a visible scroll view keeps it while scrolled out of sight.
    if (Selectable* f = focus_.Get()) {
        bool keeps = false;
        for (const Entry& e : all)
            if (e.control == f && f->navigable && (e.reachable || (e.scroll && ViewReachable(e.scroll)))) keeps = true;
        if (!keeps) focus_.Reset();
    }

    if (escape || padBack) Back(all, escape && !padBack);
    if (!anyNavigable) {
        focus_.Reset();
        pending_ = false;
        ShowRing(owner);
        return;
    }
    const bool acted = move || tab || submit;
    // A focus the navigation chose itself gives way to a screen's main control that came up
    // after it (a panel scaling in after the buttons beside it).
    if (focus_ && pickedByDefault_ && !focus_.Get()->focusFirst)
        for (const Entry& e : all)
            if (TakesPart(e) && e.control->focusFirst) focus_ = e.control;
    if (!focus_) {
        // A key (or a keyboard or gamepad in use) brings the focus up; that first key only
        // shows where it is.
        if (acted || keyboardOrPad) {
            FocusDefault(all);
            shown_ = focus_.Get() != nullptr;
        }
        pending_ = false;
    } else if (!shown_) {
        if (acted) shown_ = true;  // back from the pointer: the first key shows the focus again
        pending_ = false;
    } else {
        if (pending_) {
            pending_ = false;
            Move(all, pendingDirection_);
        } else if (move) {
            if (!focus_.Get()->MoveWithin(direction)) Move(all, direction);
        }
        if (tab) Step(all, shift ? -1 : 1);
        if (submit)
            if (Selectable* f = focus_.Get()) f->Submit();
    }
    ShowRing(owner);
}

void FocusNavigation::FocusDefault(const std::vector<Entry>& all) {
    pickedByDefault_ = true;
    std::vector<const Entry*> part;
    for (const Entry& e : all)
        if (TakesPart(e)) part.push_back(&e);
    if (part.empty()) return;
    // The topmost screen's marked first control, else its first in reading order.
    for (auto it = part.rbegin(); it != part.rend(); ++it)
        if ((*it)->control->focusFirst) {
            focus_ = (*it)->control;
            return;
        }
    focus_ = part[focus::StepInReadingOrder(RectsOf(part), -1, 1)]->control;
}

void FocusNavigation::Move(const std::vector<Entry>& all, Vector2 direction) {
    pickedByDefault_ = false;
    Selectable* f = focus_.Get();
    const Entry* from = nullptr;
    for (const Entry& e : all)
        if (e.control == f) from = &e;
    if (!from) return;

    // Within the focused control's scroll view first, including what is scrolled out of sight.
    if (ScrollRect* s = from->scroll) {
        const bool alongView = std::fabs(direction.x) > 0 ? s->horizontal : s->vertical;
        if (alongView) {
            std::vector<const Entry*> inView;
            for (const Entry& e : all)
                if (e.scroll == s && e.control->navigable) inView.push_back(&e);
            const int pick = focus::PickInDirection(RectsOf(inView), IndexOf(inView, f), direction);
            if (pick >= 0) {
                focus_ = inView[pick]->control;
                s->ScrollToShow(inView[pick]->control->rectTransform());
                return;
            }
            // A pooled list makes its next element only once it scrolls that far.
            const float step = std::fabs(direction.x) > 0 ? from->rect.width : from->rect.height;
            if (s->ScrollByPixels({-direction.x * step, -direction.y * step})) {
                pending_ = true;
                pendingDirection_ = direction;
                return;
            }
        }
    }
    std::vector<const Entry*> part;
    for (const Entry& e : all)
        if (e.control == f || TakesPart(e)) part.push_back(&e);
    const int pick = focus::PickInDirection(RectsOf(part), IndexOf(part, f), direction);
    if (pick >= 0) focus_ = part[pick]->control;
}

void FocusNavigation::Step(const std::vector<Entry>& all, int step) {
    pickedByDefault_ = false;
    std::vector<const Entry*> part;
    for (const Entry& e : all)
        if (TakesPart(e)) part.push_back(&e);
    const int pick = focus::StepInReadingOrder(RectsOf(part), IndexOf(part, focus_.Get()), step);
    if (pick >= 0) focus_ = part[pick]->control;
}

void FocusNavigation::Back(const std::vector<Entry>& all, bool escape) {
    // The topmost reachable back control; the gamepad's B only acts while a screen is driven by
    // the focus (in play it throws), Escape only on controls that take it.
    bool navigating = false;
    for (const Entry& e : all) navigating = navigating || TakesPart(e);
    for (auto it = all.rbegin(); it != all.rend(); ++it) {
        auto* b = dynamic_cast<Button*>(it->control);
        if (!b || !it->reachable || b->backInput == BackInput::None) continue;
        // The topmost screen's back button decides: where it leaves Escape alone (Escape
        // pauses there), nothing below is pressed instead.
        if (escape ? b->backInput == BackInput::GamepadAndEscape : navigating) b->Press();
        return;
    }
}

void FocusNavigation::ShowRing(EventSystem& owner) {
    Selectable* f = focus_.Get();
    const bool show = shown_ && f;
    if (!show && !ringObject_) return;
    if (!ringObject_) {
        // A canvas of its own in screen pixels, above every other.
        GameObject* root = GameObject::Create("Focus Ring Canvas", owner.gameObject()->scene());
        root->transform()->SetParent(owner.transform(), false);
        Canvas* canvas = root->AddComponent<Canvas>();
        canvas->sortingOrder = 30000;
        canvas->scaleMode = CanvasScaleMode::ConstantPixelSize;
        canvas->constantScaleFactor = 1.0f;
        Image* img = UiFactory::CreateImage("Focus Ring", root->transform(), UiFactory::SpriteAt(UiFactory::kFocusRing),
                                            Color::FromBytes(255, 214, 64), {100, 100});
        img->type = ImageType::Sliced;
        img->raycastTarget = false;
        ringObject_ = root;
        ring_ = img;
    }
    GameObject* root = ringObject_.Get();
    Image* img = ring_.Get();
    if (!root || !img) return;
    if (root->activeSelf() != show) root->SetActive(show);
    if (!show) return;
    const UiRect r = Canvas::ScreenRect(f->rectTransform());
    RectTransform* rt = img->rectTransform();
    rt->SetSizeDelta({r.width + 2 * ringPadding, r.height + 2 * ringPadding});
    Canvas::SetScreenPosition(rt, r.center());
    // A slow breath so that the ring reads as the focus, not as part of the button.
    const float breath = 0.5f + 0.5f * std::sin(Time::RealtimeSinceStartup() * 5.0f);
    img->color.a = 0.75f + 0.25f * breath;
}

}  // namespace eng
