/*
 * Moves a content rectangle behind a view rectangle in response to drags, calls from code and
 * per-frame motion, measuring positions in the view's local space. Drag callbacks place the
 * content relative to where the drag began; LateUpdate measures the speed during the drag and
 * afterwards runs the page glide, the spring back to an edge or the decaying glide.
 * CalculateOffset is the shared edge test, giving the correction that brings the content back over
 * the view. NotifyIfMoved ends the frame, and the position it stores is the baseline for the next
 * speed measurement, so the speed must be taken before it runs.
 */
#include "engine/ui/ScrollRect.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"

namespace eng {

namespace {
// Resistance past an edge: the further out, the less the content follows the finger
// (the curve of the common mobile rubber band, saturating at one view size).
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    // With a view of 1000, an overshoot of 100 gives about 52 and one of 1000 about 355; the sign
    // of the overshoot is kept.
    return (1 - (1 / ((std::fabs(overStretching) * 0.55f / viewSize) + 1))) * viewSize * Mathf::Sign(overStretching);
}
}  // namespace

RectTransform* ScrollRect::ViewRect() const {
    if (RectTransform* v = viewport.Get()) return v;
    return GetComponent<RectTransform>();
}

UiRect ScrollRect::ViewBounds() const {
    RectTransform* v = ViewRect();
    return v ? v->rect() : UiRect{};
}

// Scales the content's own rectangle about its pivot and shifts it by the local position: x from
// -50 to 50 at scale 2 and position 30 becomes -70 to 130. Rotation is not taken into account, and
// without content the result is an empty rectangle.
UiRect ScrollRect::ContentBounds() const {
    RectTransform* c = content.Get();
    if (!c) return {};
    UiRect r = c->rect();
    Vector3 p = c->transform()->localPosition();
    Vector3 s = c->transform()->localScale();
    return UiRect::MinMax(p.x + r.xMin() * s.x, p.y + r.yMin() * s.y, p.x + r.xMax() * s.x, p.y + r.yMax() * s.y);
}

UiRect ScrollRect::ScrollBounds() const {
    // Content smaller than the view counts as view-sized, grown away from its pivot, so that a
    // short list neither scrolls nor drifts from where its pivot pins it.
    UiRect view = ViewBounds();
    UiRect cb = ContentBounds();
    RectTransform* c = content.Get();
    Vector2 pivot = c ? c->pivot : Vector2{0.5f, 0.5f};
    Vector2 min = cb.min(), max = cb.max();
    for (int axis = 0; axis < 2; ++axis) {
        float viewSize = axis == 0 ? view.width : view.height;
        float size = axis == 0 ? cb.width : cb.height;
        if (size < viewSize) {
            // With a view of 400, content of 100 and a pivot of 1 on this axis, the missing 300
            // all goes below min and max stays put.
            float extra = viewSize - size;
            min[axis] -= extra * pivot[axis];
            max[axis] += extra * (1 - pivot[axis]);
        }
    }
    return UiRect::MinMax(min.x, min.y, max.x, max.y);
}

Vector2 ScrollRect::ContentPosition() const {
    RectTransform* c = content.Get();
    if (!c) return {};
    Vector3 p = c->transform()->localPosition();
    return {p.x, p.y};
}

void ScrollRect::SetContentPosition(Vector2 p) {
    RectTransform* c = content.Get();
    if (!c) return;
    Vector3 cur = c->transform()->localPosition();
    if (!horizontal) p.x = cur.x;
    if (!vertical) p.y = cur.y;
    // An unchanged position returns before the Transform is touched; this includes a move along a
    // locked axis only.
    if (p.x == cur.x && p.y == cur.y) return;
    // The first Sync settles any pending anchor shift, and the second takes the newly written
    // position over into the anchored position. Without the second, a later change of the parent's
    // rectangle would start from a stale state.
    c->Sync();
    c->transform()->SetLocalPosition({p.x, p.y, cur.z});
    c->Sync();
}

// Tests the bounds as they would be after `delta`, without moving anything. ScrollBounds is at
// least as large as the view, so at most one edge per axis can have come inside it. An axis that
// is switched off, or unrestricted movement, yields zero, so callers can add the result
// unconditionally.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset;
    if (movementType == ScrollMovementType::Unrestricted) return offset;
    UiRect view = ViewBounds();
    UiRect sb = ScrollBounds();
    Vector2 min = sb.min(), max = sb.max();
    min += delta;
    max += delta;
    if (horizontal) {
        if (min.x > view.xMin())
            offset.x = view.xMin() - min.x;
        else if (max.x < view.xMax())
            offset.x = view.xMax() - max.x;
    }
    if (vertical) {
        if (max.y < view.yMax())
            offset.y = view.yMax() - max.y;
        else if (min.y > view.yMin())
            offset.y = view.yMin() - min.y;
    }
    return offset;
}

float ScrollRect::horizontalNormalizedPosition() {
    UiRect view = ViewBounds(), cb = ScrollBounds();
    float hidden = cb.width - view.width;
    // With nothing hidden there is no range to divide by, so the result is just one end or the
    // other.
    if (hidden <= 0 || Mathf::Approximately(cb.width, view.width)) return view.xMin() > cb.xMin() ? 1.0f : 0.0f;
    // Content of 1000 in a view of 400 hides 600; with its left edge 150 before the view's, the
    // position is 0.25. Past an edge the value leaves 0..1.
    return (view.xMin() - cb.xMin()) / hidden;
}

float ScrollRect::verticalNormalizedPosition() {
    UiRect view = ViewBounds(), cb = ScrollBounds();
    float hidden = cb.height - view.height;
    if (hidden <= 0 || Mathf::Approximately(cb.height, view.height)) return view.yMin() > cb.yMin() ? 1.0f : 0.0f;
    return (view.yMin() - cb.yMin()) / hidden;
}

Vector2 ScrollRect::normalizedPosition() { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }

// Turns the normalised value back into a place for the content's min edge and shifts the content
// by the difference, leaving the other axis alone. `value` is not clamped, and the `horizontal`
// and `vertical` switches are not consulted. Listeners are not told here: callers follow up with
// NotifyIfMoved.
void ScrollRect::SetNormalizedAxis(float value, int axis) {
    if (!content) return;
    UiRect view = ViewBounds(), cb = ScrollBounds();
    float hidden = axis == 0 ? cb.width - view.width : cb.height - view.height;
    float contentMin = axis == 0 ? cb.xMin() : cb.yMin();
    float viewMin = axis == 0 ? view.xMin() : view.yMin();
    float target = viewMin - value * hidden;
    float delta = target - contentMin;
    Vector2 p = ContentPosition();
    p[axis] += delta;
    RectTransform* c = content.Get();
    Vector3 cur = c->transform()->localPosition();
    if (std::fabs(p[axis] - (axis == 0 ? cur.x : cur.y)) < 1e-4f) return;
    c->Sync();
    c->transform()->SetLocalPosition({p.x, p.y, cur.z});
    c->Sync();
    velocity_[axis] = 0;
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
    SetNormalizedAxis(p.x, 0);
    SetNormalizedAxis(p.y, 1);
    NotifyIfMoved();
}

void ScrollRect::SetHorizontalNormalizedPosition(float v) {
    SetNormalizedAxis(v, 0);
    NotifyIfMoved();
}

void ScrollRect::SetVerticalNormalizedPosition(float v) {
    SetNormalizedAxis(v, 1);
    NotifyIfMoved();
}

void ScrollRect::ScrollToShow(const RectTransform* element) {
    RectTransform* view = ViewRect();
    RectTransform* c = content.Get();
    if (!element || !view || !c) return;
    const UiRect er = Canvas::ScreenRect(element), vr = Canvas::ScreenRect(view);
    if (pageSnapping && horizontal) {
        const float pageWidth = vr.width;
        if (pageWidth <= 0) return;
        const float fromStart = er.center().x - Canvas::ScreenRect(c).xMin();
        // The page is found from the element's centre: 900 pixels from the content's left edge
        // with pages of 400 gives 2.25, so page 2.
        SetPage(static_cast<int>(std::floor(fromStart / pageWidth)), true);
        return;
    }
    Vector2 shift;
    if (er.xMin() < vr.xMin())
        shift.x = vr.xMin() - er.xMin();
    else if (er.xMax() > vr.xMax())
        shift.x = vr.xMax() - er.xMax();
    if (er.yMin() < vr.yMin())
        shift.y = vr.yMin() - er.yMin();
    else if (er.yMax() > vr.yMax())
        shift.y = vr.yMax() - er.yMax();
    ScrollByPixels(shift);
}

bool ScrollRect::ScrollByPixels(Vector2 pixels) {
    RectTransform* view = ViewRect();
    if (!view || !content) return false;
    const UiRect vr = Canvas::ScreenRect(view), local = view->rect();
    if (local.width <= 0 || local.height <= 0) return false;
    // Screen pixels become view units through the ratio of the two sizes: 100 pixels on a view 400
    // units wide that covers 800 pixels are 50 units.
    Vector2 delta{horizontal ? pixels.x * local.width / vr.width : 0.0f,
                  vertical ? pixels.y * local.height / vr.height : 0.0f};
    // Trims the move to what the edges allow; what remains below half a unit on both axes counts
    // as not having moved.
    delta += CalculateOffset(delta);
    if (std::fabs(delta.x) < 0.5f && std::fabs(delta.y) < 0.5f) return false;
    StopMovement();
    SetContentPosition(ContentPosition() + delta);
    NotifyIfMoved();
    return true;
}

void ScrollRect::StopMovement() {
    velocity_ = {0, 0};
    snapping_ = false;
}

void ScrollRect::NotifyIfMoved() {
    Vector2 n = normalizedPosition();
    Vector2 pos = ContentPosition();
    if (n == prevNormalized_ && pos == prevPosition_) return;
    // Both values are stored before the listeners run, so a listener that moves the content again
    // is compared with the new state and not the old one.
    prevNormalized_ = n;
    prevPosition_ = pos;
    onValueChanged.Invoke(n);
}

int ScrollRect::PageCount() {
    UiRect view = ViewBounds(), cb = ContentBounds();
    if (view.width <= 0) return 1;
    // Rounds to whole pages, so content of 1190 in a view of 400 counts as 3 pages. The raw
    // content bounds are used, and the floor of 1 keeps the clamps in CurrentPage and SetPage
    // valid.
    return std::max(1, static_cast<int>(std::lround(cb.width / view.width)));
}

int ScrollRect::CurrentPage() {
    int n = PageCount();
    if (n <= 1) return 0;
    // With 3 pages, a position of 0.6 gives 1.2 and so page 1. The clamp covers positions outside
    // 0..1 while the content is pulled past an edge.
    return std::clamp(static_cast<int>(std::lround(horizontalNormalizedPosition() * static_cast<float>(n - 1))), 0, n - 1);
}

void ScrollRect::SetPage(int page, bool animate) {
    int n = PageCount();
    page = std::clamp(page, 0, n - 1);
    // The first page lies at 0 and the last at 1, so page 1 of 3 is at 0.5.
    float target = n > 1 ? static_cast<float>(page) / static_cast<float>(n - 1) : 0.0f;
    velocity_ = {0, 0};
    if (!animate || pageSnapDuration <= 0) {
        snapping_ = false;
        SetHorizontalNormalizedPosition(target);
        onPageChanged.Invoke(page);
        return;
    }
    // Only the glide's start and target are recorded here; LateUpdate moves the content and fires
    // onPageChanged on arrival.
    snapping_ = true;
    snapTime_ = 0;
    snapFrom_ = horizontalNormalizedPosition();
    snapTo_ = target;
    snapPage_ = page;
}

void ScrollRect::OnInitializePotentialDrag(const PointerEvent&) {
    velocity_ = {0, 0};
    snapping_ = false;
}

void ScrollRect::OnBeginDrag(const PointerEvent& e) {
    RectTransform* v = ViewRect();
    auto local = v ? Canvas::ScreenToElement(v, e.position) : std::nullopt;
    // If the pointer cannot be mapped into the view, `dragging_` stays as it was, and OnDrag and
    // OnEndDrag do nothing unless a drag is under way.
    if (!local || !content) return;
    dragging_ = true;
    snapping_ = false;
    pointerStart_ = *local;
    contentStart_ = ContentPosition();
}

void ScrollRect::OnDrag(const PointerEvent& e) {
    if (!dragging_) return;
    auto local = Canvas::ScreenToElement(ViewRect(), e.position);
    if (!local) return;
    // Worked out from the start of the drag and not from the last event, so the damping past an
    // edge does not accumulate and the content comes back with the finger.
    Vector2 position = contentStart_ + (*local - pointerStart_);
    Vector2 offset = CalculateOffset(position - ContentPosition());
    position += offset;
    if (movementType == ScrollMovementType::Elastic) {
        UiRect view = ViewBounds();
        // `position` is at the edge by now. For an offset of -100 in a view of 1000 this adds back
        // about 52 units of overshoot.
        if (offset.x != 0) position.x -= RubberDelta(offset.x, view.width);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, view.height);
    }
    SetContentPosition(position);
}

void ScrollRect::OnEndDrag(const PointerEvent&) {
    if (!dragging_) return;
    dragging_ = false;
    if (pageSnapping && horizontal) {
        int n = PageCount();
        int page = CurrentPage();
        float exact = horizontalNormalizedPosition() * static_cast<float>(std::max(1, n - 1));
        // A quick flick turns one page in its direction even if the finger moved less than half.
        if (velocity_.x < -pageFlickSpeed && exact > static_cast<float>(page) - 0.5f) page = std::min(n - 1, static_cast<int>(std::floor(exact)) + 1);
        // Content moving right lowers the page number. For the leftward case above, 3 pages at 1.2
        // with a speed of -700 against a threshold of 600 turn to page 2. The speed is measured
        // during drags only with `inertia` on.
        if (velocity_.x > pageFlickSpeed && exact < static_cast<float>(page) + 0.5f) page = std::max(0, static_cast<int>(std::ceil(exact)) - 1);
        SetPage(page, true);
    }
}

void ScrollRect::LateUpdate() {
    if (!content) return;
    float dt = Time::UnscaledDeltaTime();
    if (snapping_) {
        snapTime_ += dt;
        float t = pageSnapDuration > 0 ? Mathf::Clamp01(snapTime_ / pageSnapDuration) : 1.0f;
        // Cubic ease-out: halfway through the time, 87.5% of the distance is covered.
        float eased = 1 - (1 - t) * (1 - t) * (1 - t);
        SetNormalizedAxis(snapFrom_ + (snapTo_ - snapFrom_) * eased, 0);
        if (t >= 1) {
            snapping_ = false;
            // Position listeners hear of the final position before page listeners hear of the
            // page.
            NotifyIfMoved();
            onPageChanged.Invoke(snapPage_);
        }
    } else if (dt > 0) {
        Vector2 pos = ContentPosition();
        Vector2 offset = CalculateOffset({0, 0});
        if (!dragging_ && (offset != Vector2{0, 0} || velocity_ != Vector2{0, 0})) {
            Vector2 position = pos;
            for (int axis = 0; axis < 2; ++axis) {
                if (movementType == ScrollMovementType::Elastic && offset[axis] != 0) {
                    float speed = velocity_[axis];
                    float smooth = elasticity;
                    // The release speed feeds into the spring, so a fling past an edge slows and
                    // returns smoothly.
                    position[axis] = Mathf::SmoothDamp(pos[axis], pos[axis] + offset[axis], speed, smooth, dt);
                    if (std::fabs(speed) < 1) speed = 0;
                    velocity_[axis] = speed;
                } else if (inertia) {
                    // Raising the rate to `dt` makes the decay independent of the frame rate: at
                    // 0.135, a speed of 1000 is 135 after a second, however many frames that took.
                    velocity_[axis] *= std::pow(decelerationRate, dt);
                    if (std::fabs(velocity_[axis]) < 1) velocity_[axis] = 0;
                    position[axis] += velocity_[axis] * dt;
                } else {
                    velocity_[axis] = 0;
                }
            }
            if (movementType == ScrollMovementType::Clamped) {
                // The content has to be moved first, because CalculateOffset measures from where
                // it is now; the second write then puts it back on the edge.
                SetContentPosition(position);
                position += CalculateOffset({0, 0});
            }
            SetContentPosition(position);
        }
        if (dragging_ && inertia) {
            // `prevPosition_` still holds the position from the last notification. Blending
            // towards the new speed, by about a sixth at 60 frames per second, evens out jumps and
            // lets the speed die down while the finger rests.
            Vector2 v = (ContentPosition() - prevPosition_) / dt;
            velocity_ = Vector2::Lerp(velocity_, v, dt * 10);
        }
    }
    NotifyIfMoved();
}

}  // namespace eng
