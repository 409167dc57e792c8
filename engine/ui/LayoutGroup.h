#pragma once
/// Base of the layout groups: places the active children of its object (those without an
/// ignoring LayoutElement) inside its rectangle minus `padding`. A group re-arranges only when
/// something it reads has changed (its size, the children, their layout sizes), so tweens on a
/// child's position hold until the layout changes.
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiRect.h"

namespace eng {

class RectTransform;

/// What a child asks for on one axis.
struct LayoutSizes {
    float min = 0;
    float preferred = 0;
    float flexible = 0;
};

class LayoutGroup : public Component {
public:
    RectOffset padding;                               ///< canvas units
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    /// Children that take part, in sibling order.
    std::vector<RectTransform*> LayoutChildren() const;
    /// Size (padding included) that fits every child at its preferred size.
    virtual Vector2 PreferredSize() const = 0;
    /// Size (padding included) with every child at its minimum size.
    virtual Vector2 MinSize() const = 0;
    /// Arranges the children when an input changed since the last arrangement (or always with `force`).
    void Rebuild(bool force = false);
    /// Forces the next Rebuild to arrange.
    void MarkDirty() { signature_.clear(); }

    /// What `child` asks for on `axis` (0 horizontal, 1 vertical).
    static LayoutSizes ChildSizes(RectTransform* child, int axis);

protected:
    virtual void Arrange() = 0;
    virtual void AppendParameters(std::vector<float>& out) const = 0;
    /// Places `child` at `pos` from the start edge (left, or top) of this rectangle with `size`.
    static void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size);
    /// 0, 0.5 or 1: where leftover space goes on `axis` (left/top 0).
    float AlignmentFraction(int axis) const;

private:
    std::vector<float> Signature() const;
    std::vector<float> signature_;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0.0f;               ///< canvas units between children
    bool childControlWidth = false;     ///< set the children's widths (else keep theirs)
    bool childControlHeight = false;
    bool childForceExpandWidth = true;  ///< share leftover width among the children
    bool childForceExpandHeight = true;
    bool reverseArrangement = false;

    virtual bool IsVertical() const = 0;
    Vector2 PreferredSize() const override { return TotalSize(false); }
    Vector2 MinSize() const override { return TotalSize(true); }

protected:
    void Arrange() override;
    void AppendParameters(std::vector<float>& out) const override;

private:
    Vector2 TotalSize(bool useMin) const;
};

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    bool IsVertical() const override { return false; }
};

class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    bool IsVertical() const override { return true; }
};

enum class GridCorner { UpperLeft = 0, UpperRight = 1, LowerLeft = 2, LowerRight = 3 };
enum class GridAxis { Horizontal = 0, Vertical = 1 };
enum class GridConstraint { Flexible = 0, FixedColumnCount = 1, FixedRowCount = 2 };

class GridLayoutGroup final : public LayoutGroup {
public:
    Vector2 cellSize{100.0f, 100.0f};   ///< canvas units
    Vector2 spacing{0.0f, 0.0f};        ///< between columns (x) and rows (y)
    GridCorner startCorner = GridCorner::UpperLeft;
    GridAxis startAxis = GridAxis::Horizontal;  ///< fill rows first (Horizontal) or columns first
    GridConstraint constraint = GridConstraint::Flexible;
    int32_t constraintCount = 2;        ///< columns or rows for the fixed constraints, 1 or more

    /// Columns and rows for `childCount` children in the current rectangle.
    void GridShape(int childCount, int& columns, int& rows) const;
    Vector2 PreferredSize() const override;
    Vector2 MinSize() const override { return PreferredSize(); }

protected:
    void Arrange() override;
    void AppendParameters(std::vector<float>& out) const override;
};

enum class FitMode { Unconstrained = 0, MinSize = 1, PreferredSize = 2 };

/// Sizes its own rectangle to its layout group's (or text's) preferred size.
class ContentSizeFitter : public Component {
public:
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
    void Fit();
};

}  // namespace eng
