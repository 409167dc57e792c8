/*
 * Sizes and places the children of rows, columns and grids, and fits an element to its content.
 * Rebuild gathers everything the arrangement depends on into a list of numbers and calls Arrange
 * only when that list changed or the caller forces it. Arrange asks ChildSizes what each child
 * wants, works out positions from the parent's left and top edges, and hands them to
 * SetChildAlongAxis one axis at a time. ContentSizeFitter goes the other way and resizes its own
 * rectangle to the size its layout group or text reports.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace eng {

std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
    std::vector<RectTransform*> out;
    for (Transform* c : transform()->children()) {
        GameObject* g = c->gameObject();
        if (!g->activeSelf() || g->IsDestroyRequested()) continue;
        RectTransform* rt = g->GetComponent<RectTransform>();
        if (!rt) continue;
        // A disabled LayoutElement cannot exclude its child; it counts as absent here and in
        // ChildSizes.
        if (LayoutElement* le = g->GetComponent<LayoutElement>(); le && le->enabled() && le->ignoreLayout) continue;
        out.push_back(rt);
    }
    return out;
}

// Sizes come from the first source that applies: a LayoutElement with a minimum or preferred size,
// then a nested layout group's minimum, then the child's current size with a minimum of zero. The
// results keep 0 <= min <= preferred, which the arranging code relies on.
LayoutSizes LayoutGroup::ChildSizes(RectTransform* child, int axis) {
    LayoutSizes s;
    float current = axis == 0 ? child->rect().width : child->rect().height;
    s.min = 0;
    s.preferred = current;
    LayoutElement* le = child->GetComponent<LayoutElement>();
    if (le && !le->enabled()) le = nullptr;
    float mn = le ? (axis == 0 ? le->minWidth : le->minHeight) : -1;
    float pr = le ? (axis == 0 ? le->preferredWidth : le->preferredHeight) : -1;
    float fl = le ? (axis == 0 ? le->flexibleWidth : le->flexibleHeight) : -1;
    if (mn >= 0 || pr >= 0) {
        // An element that states a size is laid out at that size, whatever its rectangle says.
        s.min = std::max(0.0f, mn);
        // A minimum of 50 with no preferred size gives 50 for both; a preferred size of 80 alone
        // gives a minimum of 0.
        s.preferred = std::max(s.min, pr >= 0 ? pr : s.min);
    } else if (LayoutGroup* g = child->GetComponent<LayoutGroup>(); g && g->enabled()) {
        Vector2 m = g->MinSize();
        s.min = axis == 0 ? m.x : m.y;
        // A nested group may keep a larger current size but never asks for less than its contents'
        // minimum.
        s.preferred = std::max(s.min, current);
    }
    s.flexible = std::max(0.0f, fl);
    return s;
}

// pos is the distance from the parent's left edge, or downwards from its top edge, to the child's
// near edge. Both anchors are put on the parent's top left corner, so the size can be written
// straight into sizeDelta and the other axis goes back as it was read.
void LayoutGroup::SetChildAlongAxis(RectTransform* child, int axis, float pos, float size) {
    if (child->anchorMin.x != 0 || child->anchorMin.y != 1 || child->anchorMax.x != 0 || child->anchorMax.y != 1)
        child->SetAnchors({0, 1}, {0, 1});
    Vector2 ap = child->GetAnchoredPosition();
    Vector2 sd = child->sizeDelta;
    if (axis == 0) {
        sd.x = size;
        ap.x = pos + size * child->pivot.x;
    } else {
        sd.y = size;
        // Anchored y grows upwards, hence the minus signs. With pos 10, size 40 and a centred
        // pivot, x would be 10 + 20 = 30 and y is -10 - 20 = -30.
        ap.y = -pos - size * (1.0f - child->pivot.y);
    }
    child->SetSizeDelta(sd);
    child->SetAnchoredPosition(ap);
}

float LayoutGroup::AlignmentFraction(int axis) const {
    // Relies on the alignment values running row by row, three to a row: 5 gives 5 % 3 = 2, so 1.0
    // (right), and 5 / 3 = 1, so 0.5 (middle).
    int a = static_cast<int>(childAlignment);
    return axis == 0 ? static_cast<float>(a % 3) * 0.5f : static_cast<float>(a / 3) * 0.5f;
}

// Holds the inputs of Arrange in a fixed order for an exact comparison. Child positions are not
// among them, so moving a child without resizing it does not trigger a new arrangement.
std::vector<float> LayoutGroup::Signature() const {
    std::vector<float> sig;
    RectTransform* own = GetComponent<RectTransform>();
    if (own) {
        UiRect r = own->rect();
        sig.push_back(r.width);
        sig.push_back(r.height);
    }
    sig.push_back(static_cast<float>(padding.left));
    sig.push_back(static_cast<float>(padding.right));
    sig.push_back(static_cast<float>(padding.top));
    sig.push_back(static_cast<float>(padding.bottom));
    sig.push_back(static_cast<float>(childAlignment));
    // A subclass must append every field its Arrange reads, or changing that field would go
    // unnoticed until something else changed.
    AppendParameters(sig);
    for (RectTransform* c : LayoutChildren()) {
        // Identity is recorded along with size, so swapping two children of equal size still
        // counts as a change.
        sig.push_back(static_cast<float>(c->gameObject()->Id().index));
        sig.push_back(static_cast<float>(c->gameObject()->Id().generation));
        for (int axis = 0; axis < 2; ++axis) {
            LayoutSizes s = ChildSizes(c, axis);
            sig.push_back(s.min);
            sig.push_back(s.preferred);
            sig.push_back(s.flexible);
        }
        sig.push_back(c->pivot.x);
        sig.push_back(c->pivot.y);
    }
    return sig;
}

void LayoutGroup::Rebuild(bool force) {
    std::vector<float> sig = Signature();
    // Forcing skips only the comparison; the signature is still refreshed below.
    if (!force && sig == signature_) return;
    Arrange();
    // The arrangement changes the children's sizes; remember what it left, so the next pass
    // sees no change unless something outside moved.
    signature_ = Signature();
}

// ---- horizontal / vertical ----

void HorizontalOrVerticalLayoutGroup::AppendParameters(std::vector<float>& out) const {
    out.push_back(spacing);
    out.push_back(childControlWidth ? 1.f : 0.f);
    out.push_back(childControlHeight ? 1.f : 0.f);
    out.push_back(childForceExpandWidth ? 1.f : 0.f);
    out.push_back(childForceExpandHeight ? 1.f : 0.f);
    out.push_back(reverseArrangement ? 1.f : 0.f);
    out.push_back(IsVertical() ? 1.f : 0.f);
}

// Adds sizes and gaps along the main axis and takes the largest child across it. Widths 50 and 70
// in a row with spacing 10 and 5 of padding on each side give 50 + 70 + 10 + 10 = 140.
Vector2 HorizontalOrVerticalLayoutGroup::TotalSize(bool useMin) const {
    auto children = LayoutChildren();
    int main = IsVertical() ? 1 : 0;
    float along = 0, across = 0;
    for (RectTransform* c : children) {
        LayoutSizes a = ChildSizes(c, main);
        LayoutSizes b = ChildSizes(c, 1 - main);
        along += useMin ? a.min : a.preferred;
        across = std::max(across, useMin ? b.min : b.preferred);
    }
    // The size is unsigned, so size() - 1 on an empty list would wrap to a huge number.
    if (!children.empty()) along += spacing * static_cast<float>(children.size() - 1);
    Vector2 out;
    float padAlong = main == 0 ? static_cast<float>(padding.horizontal()) : static_cast<float>(padding.vertical());
    float padAcross = main == 0 ? static_cast<float>(padding.vertical()) : static_cast<float>(padding.horizontal());
    if (main == 0)
        out = {along + padAlong, across + padAcross};
    else
        out = {across + padAcross, along + padAlong};
    return out;
}

void HorizontalOrVerticalLayoutGroup::Arrange() {
    RectTransform* own = GetComponent<RectTransform>();
    if (!own) return;
    auto children = LayoutChildren();
    if (reverseArrangement) std::reverse(children.begin(), children.end());
    // Must come before the size() - 1 expressions below, which would wrap for an empty list.
    if (children.empty()) return;
    UiRect r = own->rect();
    const int main = IsVertical() ? 1 : 0;
    const int cross = 1 - main;
    const bool control[2] = {childControlWidth, childControlHeight};
    const bool expand[2] = {childForceExpandWidth, childForceExpandHeight};
    const float size[2] = {r.width, r.height};
    const float start[2] = {static_cast<float>(padding.left), static_cast<float>(padding.top)};
    const float pad[2] = {static_cast<float>(padding.horizontal()), static_cast<float>(padding.vertical())};

    // Cross axis: each child on its own.
    float innerCross = size[cross] - pad[cross];
    for (RectTransform* c : children) {
        LayoutSizes s = ChildSizes(c, cross);
        // Forced expansion gives a child a share of at least 1, so it stretches even if it asked
        // for none.
        float flex = expand[cross] ? std::max(1.0f, s.flexible) : s.flexible;
        // With 100 available, a minimum of 20 and a preferred size of 60, a child gets 60, or 100
        // if flexible. With only 10 available it gets its minimum of 20 and sticks out. The inner
        // std::max calls keep the upper bound from falling below the lower one, which std::clamp
        // requires.
        float sz = control[cross] ? std::clamp(innerCross, s.min, flex > 0 ? std::max(s.min, innerCross) : std::max(s.min, s.preferred))
                                  : s.preferred;
        // A child larger than the space makes the difference negative, so a centred one sticks out
        // equally on both sides.
        float pos = start[cross] + (innerCross - sz) * AlignmentFraction(cross);
        SetChildAlongAxis(c, cross, pos, sz);
    }

    // Main axis: min, then preferred, then flexible shares of the space left.
    float innerMain = size[main] - pad[main];
    float available = innerMain - spacing * static_cast<float>(children.size() - 1);
    std::vector<LayoutSizes> s;
    float sumMin = 0, sumPref = 0, sumFlex = 0;
    for (RectTransform* c : children) {
        LayoutSizes cs = ChildSizes(c, main);
        if (expand[main]) cs.flexible = std::max(1.0f, cs.flexible);
        sumMin += cs.min;
        sumPref += cs.preferred;
        sumFlex += cs.flexible;
        s.push_back(cs);
    }
    // A size is what the child gets; a slot is the stretch of the main axis reserved for it. They
    // differ only when the group does not control sizes but has spare room to share out.
    std::vector<float> sizes(children.size()), slots(children.size());
    for (size_t i = 0; i < children.size(); ++i) {
        float sz = s[i].preferred;
        if (control[main]) {
            if (available >= sumPref) {
                // With 300 available, preferred sizes 50 and 100 and shares 1 and 2, the spare 150
                // splits into 50 and 100, giving 100 and 200.
                sz = s[i].preferred + (sumFlex > 0 ? (available - sumPref) * s[i].flexible / sumFlex : 0.0f);
            } else if (available > sumMin && sumPref > sumMin) {
                // Every child moves the same fraction of the way from minimum to preferred.
                // Minimums 20 and 40, preferred sizes 60 and 80 and 100 available give t = 40 / 80
                // = 0.5, so the sizes are 40 and 60.
                float t = (available - sumMin) / (sumPref - sumMin);
                sz = s[i].min + (s[i].preferred - s[i].min) * t;
            } else {
                // Not even the minimums fit with room to spare, so children stay at their minimum
                // and may run past the end.
                sz = s[i].min;
            }
        }
        sizes[i] = sz;
        slots[i] = sz;
        // Uncontrolled children keep their size and spare room widens their slots: two children of
        // 50 sharing 200 equally get slots of 100, and centred ones sit 25 into them.
        if (!control[main] && available > sumPref && sumFlex > 0)
            slots[i] = sz + (available - sumPref) * s[i].flexible / sumFlex;
    }
    float used = spacing * static_cast<float>(children.size() - 1);
    for (float v : slots) used += v;
    // Space no slot took up moves the whole run by the alignment. Content that is too long starts
    // at the padding edge and overflows only at the far end, unlike on the cross axis.
    float pos = start[main] + std::max(0.0f, innerMain - used) * AlignmentFraction(main);
    for (size_t i = 0; i < children.size(); ++i) {
        float inSlot = (slots[i] - sizes[i]) * AlignmentFraction(main);
        SetChildAlongAxis(children[i], main, pos + inSlot, sizes[i]);
        pos += slots[i] + spacing;
    }
}

// ---- grid ----

void GridLayoutGroup::AppendParameters(std::vector<float>& out) const {
    out.push_back(cellSize.x);
    out.push_back(cellSize.y);
    out.push_back(spacing.x);
    out.push_back(spacing.y);
    out.push_back(static_cast<float>(startCorner));
    out.push_back(static_cast<float>(startAxis));
    out.push_back(static_cast<float>(constraint));
    out.push_back(static_cast<float>(constraintCount));
}

// Divisions round up so that a partly filled line counts: 7 children in 3 columns need (7 + 2) / 3
// = 3 rows. Both results are at least 1, even with no children, so callers can divide by them.
void GridLayoutGroup::GridShape(int n, int& columns, int& rows) const {
    int cc = std::max(1, constraintCount);
    if (constraint == GridConstraint::FixedColumnCount) {
        columns = cc;
        rows = std::max(1, (n + cc - 1) / cc);
    } else if (constraint == GridConstraint::FixedRowCount) {
        rows = cc;
        columns = std::max(1, (n + cc - 1) / cc);
    } else {
        RectTransform* own = GetComponent<RectTransform>();
        float w = own ? own->rect().width : 0.0f;
        float inner = w - static_cast<float>(padding.horizontal());
        // A row has one gap fewer than it has cells, so one spacing is added before dividing: 320
        // inside the padding with cells of 100 and spacing 10 gives 330 / 110 = 3. The small extra
        // keeps rounding from losing a column that fits exactly.
        columns = std::max(1, static_cast<int>(std::floor((inner + spacing.x + 0.001f) / (cellSize.x + spacing.x))));
        rows = std::max(1, (n + columns - 1) / columns);
    }
}

// Measures the grid's full shape, not the cells in use: a fixed count of 4 columns reports the
// width of 4 even with 2 children, while Arrange aligns only the 2 in use.
Vector2 GridLayoutGroup::PreferredSize() const {
    int n = static_cast<int>(LayoutChildren().size());
    int cols = 1, rows = 1;
    GridShape(n, cols, rows);
    return {static_cast<float>(padding.horizontal()) + cellSize.x * static_cast<float>(cols) + spacing.x * static_cast<float>(cols - 1),
            static_cast<float>(padding.vertical()) + cellSize.y * static_cast<float>(rows) + spacing.y * static_cast<float>(rows - 1)};
}

void GridLayoutGroup::Arrange() {
    RectTransform* own = GetComponent<RectTransform>();
    if (!own) return;
    auto children = LayoutChildren();
    int n = static_cast<int>(children.size());
    if (n == 0) return;
    int cols = 1, rows = 1;
    GridShape(n, cols, rows);
    UiRect r = own->rect();
    // Cells actually occupied along each axis decide the block's size for alignment.
    int usedCols = startAxis == GridAxis::Horizontal ? std::min(cols, n) : (n + rows - 1) / rows;
    // Five children filling downwards with a fixed count of 4 columns get 2 rows, so only (5 + 1)
    // / 2 = 3 columns are used and the block is 3 wide.
    int usedRows = startAxis == GridAxis::Horizontal ? (n + cols - 1) / cols : std::min(rows, n);
    float blockW = cellSize.x * static_cast<float>(usedCols) + spacing.x * static_cast<float>(usedCols - 1);
    float blockH = cellSize.y * static_cast<float>(usedRows) + spacing.y * static_cast<float>(usedRows - 1);
    float x0 = static_cast<float>(padding.left) + (r.width - static_cast<float>(padding.horizontal()) - blockW) * AlignmentFraction(0);
    // y0 is measured downwards from the top edge, as SetChildAlongAxis expects.
    float y0 = static_cast<float>(padding.top) + (r.height - static_cast<float>(padding.vertical()) - blockH) * AlignmentFraction(1);
    bool flipX = startCorner == GridCorner::UpperRight || startCorner == GridCorner::LowerRight;
    bool flipY = startCorner == GridCorner::LowerLeft || startCorner == GridCorner::LowerRight;
    for (int i = 0; i < n; ++i) {
        int col = startAxis == GridAxis::Horizontal ? i % cols : i / rows;
        int row = startAxis == GridAxis::Horizontal ? i / cols : i % rows;
        // Mirrors within the used cells, so the block stays where the alignment put it and only
        // the filling order turns round. With 3 used columns, column 0 becomes 2.
        if (flipX) col = usedCols - 1 - col;
        if (flipY) row = usedRows - 1 - row;
        // Children take the cell size outright; their own minimum and preferred sizes play no part
        // in a grid.
        SetChildAlongAxis(children[static_cast<size_t>(i)], 0, x0 + (cellSize.x + spacing.x) * static_cast<float>(col), cellSize.x);
        SetChildAlongAxis(children[static_cast<size_t>(i)], 1, y0 + (cellSize.y + spacing.y) * static_cast<float>(row), cellSize.y);
    }
}

// ---- content size fitter ----

void ContentSizeFitter::Fit() {
    RectTransform* rt = GetComponent<RectTransform>();
    if (!rt) return;
    // Starting from the current size means an element with neither an enabled layout group nor a
    // text keeps its size under every fit mode.
    Vector2 pref = rt->rect().size(), mn = pref;
    if (LayoutGroup* g = GetComponent<LayoutGroup>(); g && g->enabled()) {
        pref = g->PreferredSize();
        mn = g->MinSize();
    } else if (Text* t = GetComponent<Text>()) {
        // A text has no separate minimum, so both fit modes give it the same size.
        pref = {t->PreferredWidth(), t->PreferredHeight()};
        mn = pref;
    }
    if (horizontalFit != FitMode::Unconstrained) {
        float w = horizontalFit == FitMode::MinSize ? mn.x : pref.x;
        // Differences within 1e-4 count as equal, so an element that already fits is not resized
        // again.
        if (std::fabs(rt->rect().width - w) > 1e-4f) rt->SetSizeWithCurrentAnchors(RectAxis::Horizontal, w);
    }
    if (verticalFit != FitMode::Unconstrained) {
        float h = verticalFit == FitMode::MinSize ? mn.y : pref.y;
        if (std::fabs(rt->rect().height - h) > 1e-4f) rt->SetSizeWithCurrentAnchors(RectAxis::Vertical, h);
    }
}

}  // namespace eng
