#pragma once
/// The screen rectangle of a canvas element: anchors in the parent's rectangle, a pivot, a size
/// and a position relative to the anchors. It sits beside the object's Transform, which stays
/// the authority for the local position, rotation and scale (tweens move the Transform): the
/// anchored position is the Transform's local position measured from the anchor reference
/// point, and when the parent's rectangle changes (a screen rotation, a layout pass) the
/// Transform follows so that the anchored position is kept.
///
/// Coordinates are canvas units; y grows upwards. Re-parent canvas elements with
/// `worldPositionStays = false` so that their anchored position is what is kept.
#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/ui/UiRect.h"

namespace eng {

class RectTransform : public Component {
public:
    // ---- authored ----
    Vector2 anchorMin{0.5f, 0.5f};        ///< lower-left anchor, fraction of the parent's rectangle (0..1)
    Vector2 anchorMax{0.5f, 0.5f};        ///< upper-right anchor (0..1)
    Vector2 pivot{0.5f, 0.5f};            ///< origin of the element within its own rectangle (0..1)
    Vector2 sizeDelta{100.0f, 100.0f};    ///< size minus the anchors' span, canvas units
    Vector2 anchoredPosition{0.0f, 0.0f};  ///< pivot relative to the anchor reference point; kept in step with the Transform

    /// The element's rectangle in its own space (origin at the pivot).
    UiRect rect() const;
    Vector2 size() const { return rect().size(); }

    Vector2 GetAnchoredPosition();
    void SetAnchoredPosition(Vector2 p);
    void SetSizeDelta(Vector2 s);
    /// Sets the size on one axis whatever the anchors span (sizeDelta absorbs the difference).
    void SetSizeWithCurrentAnchors(RectAxis axis, float size);
    /// Sets the anchors and keeps the anchored position.
    void SetAnchors(Vector2 min, Vector2 max);
    /// Anchors and pivot together, for code that lays out children (layout groups, builders).
    void SetAnchorsAndPivot(Vector2 min, Vector2 max, Vector2 newPivot);
    /// Stretches over the parent with the given insets (left, bottom, right, top).
    void Stretch(float left = 0, float bottom = 0, float right = 0, float top = 0);

    /// The parent's rectangle in the parent's space (empty when the parent has none).
    UiRect ParentRect() const;
    /// Where the anchors put the pivot when the anchored position is zero, in the parent's space.
    Vector2 AnchorReference() const;

    /// Applies the authored anchored position on first use and moves the Transform when the
    /// anchor reference point has moved since the last call (unless the Transform's position was
    /// written directly in between: that position wins). Every operation above calls it.
    void Sync();

    /// rect() and Sync() for a parent rectangle already at hand: ParentRect() walks up to the
    /// canvas, while a layout pass that goes down the tree has just worked each parent's out.
    /// `parent` must be what ParentRect() gives.
    UiRect RectIn(const UiRect& parent) const;
    void SyncIn(const UiRect& parent);

    /// The RectTransform of `g`, or nullptr.
    static RectTransform* Of(const GameObject* g);

    void Awake() override { Sync(); }

private:
    Vector2 AnchorReferenceIn(const UiRect& parent) const;
    Vector2 lastReference_;
    Vector3 lastLocal_;
    bool applied_ = false;
};

}  // namespace eng
