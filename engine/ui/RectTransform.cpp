/*
 * Computes an element's rectangle from its parent's and keeps the anchored position and the
 * Transform's local position in step. Rectangles are not cached: each query climbs through the
 * parents. Syncing compares the Transform and the anchor reference point with the values
 * remembered from the last call, so the setters sync first and then change one thing against an
 * up-to-date base.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace eng {

RectTransform* RectTransform::Of(const GameObject* g) { return g ? g->GetComponent<RectTransform>() : nullptr; }

UiRect RectTransform::ParentRect() const {
    Transform* p = transform()->parent();
    if (!p) return {};
    RectTransform* pr = p->gameObject()->GetComponent<RectTransform>();
    return pr ? pr->rect() : UiRect{};
}

UiRect RectTransform::rect() const { return RectIn(ParentRect()); }

// With a parent 800 wide, anchors 0.25 to 0.75 and sizeDelta 100, the span is 400 and the width
// 500; pivot 0.5 puts x at -250.
UiRect RectTransform::RectIn(const UiRect& parent) const {
    Vector2 span{parent.width * (anchorMax.x - anchorMin.x), parent.height * (anchorMax.y - anchorMin.y)};
    Vector2 s = span + sizeDelta;
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

Vector2 RectTransform::AnchorReference() const { return AnchorReferenceIn(ParentRect()); }

Vector2 RectTransform::AnchorReferenceIn(const UiRect& parent) const {
    Vector2 a{anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x, anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y};
    return {parent.x + parent.width * a.x, parent.y + parent.height * a.y};
}

void RectTransform::Sync() {
    if (!transform()) return;
    SyncIn(ParentRect());
}

void RectTransform::SyncIn(const UiRect& parent) {
    Transform* t = transform();
    if (!t) return;
    Vector2 ref = AnchorReferenceIn(parent);
    Vector3 lp = t->localPosition();
    // Only this first call reads the anchoredPosition field. Later calls overwrite it from the
    // Transform, so changes must go through SetAnchoredPosition.
    if (!applied_) {
        applied_ = true;
        lp = {ref.x + anchoredPosition.x, ref.y + anchoredPosition.y, lp.z};
        t->SetLocalPosition(lp);
        lastReference_ = ref;
        lastLocal_ = lp;
        return;
    }
    // A position written straight into the Transform since the last look (a tween, a marker
    // placed over a screen point) is where the element is meant to be; only an element that
    // stayed put follows its moving anchors.
    bool movedDirectly = lp.x != lastLocal_.x || lp.y != lastLocal_.y;
    // If the reference moves from 0 to 50 while the element rests at 10, it goes to 60 and stays
    // anchored at 10. Had a tween put it at 30, it stays there and its anchored position becomes
    // -20.
    if (!movedDirectly && (ref.x != lastReference_.x || ref.y != lastReference_.y)) {
        lp.x += ref.x - lastReference_.x;
        lp.y += ref.y - lastReference_.y;
        t->SetLocalPosition(lp);
    }
    lastReference_ = ref;
    lastLocal_ = lp;
    anchoredPosition = {lp.x - ref.x, lp.y - ref.y};
}

Vector2 RectTransform::GetAnchoredPosition() {
    Sync();
    return anchoredPosition;
}

void RectTransform::SetAnchoredPosition(Vector2 p) {
    Sync();
    Vector3 lp = transform()->localPosition();
    if (lp.x == lastReference_.x + p.x && lp.y == lastReference_.y + p.y) return;
    lp = {lastReference_.x + p.x, lastReference_.y + p.y, lp.z};
    transform()->SetLocalPosition(lp);
    lastLocal_ = lp;
    anchoredPosition = p;
}

void RectTransform::SetSizeDelta(Vector2 s) {
    Sync();
    sizeDelta = s;
}

void RectTransform::SetSizeWithCurrentAnchors(RectAxis axis, float size) {
    Sync();
    UiRect parent = ParentRect();
    if (axis == RectAxis::Horizontal)
        sizeDelta.x = size - parent.width * (anchorMax.x - anchorMin.x);
    else
        sizeDelta.y = size - parent.height * (anchorMax.y - anchorMin.y);
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) { SetAnchorsAndPivot(min, max, pivot); }

void RectTransform::SetAnchorsAndPivot(Vector2 min, Vector2 max, Vector2 newPivot) {
    // Read under the old anchors, before they change.
    Vector2 keep = GetAnchoredPosition();
    anchorMin = min;
    anchorMax = max;
    pivot = newPivot;
    // The reference point moved with the anchors: re-base without moving by the difference.
    lastReference_ = AnchorReference();
    // This syncs again and recomputes the anchoredPosition field, which is why the old value is
    // passed in from a local copy.
    SetAnchoredPosition(keep);
}

// Insets left 10 and right 30 give sizeDelta.x -40 and an offset of -10: a centred parent from
// -100 to 100 yields an element from -90 to 70.
void RectTransform::Stretch(float left, float bottom, float right, float top) {
    SetAnchorsAndPivot({0, 0}, {1, 1}, {0.5f, 0.5f});
    sizeDelta = {-(left + right), -(bottom + top)};
    SetAnchoredPosition({(left - right) * 0.5f, (bottom - top) * 0.5f});
}

}  // namespace eng
