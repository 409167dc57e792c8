#pragma once
/// A scroll view: drags move `content` inside `viewport` (vertically, horizontally or both),
/// with inertia after release, an elastic or clamped edge, a normalised position (0 at the
/// bottom or left, 1 at the top or right) and a position-changed event. With page snapping a
/// horizontal view settles on whole pages one viewport wide (the shop's tab pages).
///
/// `content` must be a direct child of `viewport`. Movement runs on real time, so a list keeps
/// gliding behind menus that slow the game.
#include "engine/core/Component.h"
#include "engine/math/Vector2.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Signal.h"

namespace eng {

enum class ScrollMovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

class ScrollRect : public Component, public PointerHandler {
public:
    Handle<RectTransform> content;
    Handle<RectTransform> viewport;  ///< none: this object's own rectangle
    bool horizontal = true;
    bool vertical = true;
    ScrollMovementType movementType = ScrollMovementType::Elastic;
    float elasticity = 0.1f;  ///< seconds to spring back from past an edge
    bool inertia = true;
    float decelerationRate = 0.135f;  ///< fraction of the speed kept after one second (0..1)
    bool pageSnapping = false;        ///< horizontal pages, one viewport wide
    float pageSnapDuration = 0.25f;   ///< seconds of real time to settle on a page
    float pageFlickSpeed = 600.0f;    ///< canvas units per second that turn the page on release

    /// Fired with the normalised position whenever the content moved (at most once per frame
    /// for drags and gliding, at once for positions set from code).
    Signal<Vector2> onValueChanged;
    /// Fired with the page index when page snapping settles on a page.
    Signal<int> onPageChanged;

    Vector2 normalizedPosition();
    void SetNormalizedPosition(Vector2 p);
    float horizontalNormalizedPosition();
    void SetHorizontalNormalizedPosition(float v);
    float verticalNormalizedPosition();
    void SetVerticalNormalizedPosition(float v);
    Vector2 velocity() const { return velocity_; }
    void SetVelocity(Vector2 v) { velocity_ = v; }
    void StopMovement();
    bool IsDragging() const { return dragging_; }

    int PageCount();
    /// The page nearest to the current position.
    int CurrentPage();
    /// Moves to a page (clamped to the pages that exist), gliding or at once.
    void SetPage(int page, bool animate = true);

    /// Moves the content so that `element` (an element under it) lies inside the view: at once,
    /// or on a paged view by gliding to the page that holds it. Kept within the content's ends.
    void ScrollToShow(const RectTransform* element);
    /// Moves the content by `pixels` on screen at once, kept within its ends; false when it
    /// could not move (already at that end).
    bool ScrollByPixels(Vector2 pixels);

    RectTransform* ViewRect() const;
    /// Content and view rectangles in the viewport's space.
    UiRect ContentBounds() const;
    UiRect ViewBounds() const;
    /// Content bounds grown to at least the view's size (what scrolling measures).
    UiRect ScrollBounds() const;

    bool HandlesDrag() const override { return true; }
    void OnInitializePotentialDrag(const PointerEvent& e) override;
    void OnBeginDrag(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void OnEndDrag(const PointerEvent& e) override;
    void LateUpdate() override;

private:
    void SetNormalizedAxis(float value, int axis);
    Vector2 ContentPosition() const;
    void SetContentPosition(Vector2 p);
    /// How far the content must move to be back within the view after moving by `delta`.
    Vector2 CalculateOffset(Vector2 delta) const;
    void NotifyIfMoved();

    Vector2 velocity_;
    bool dragging_ = false;
    Vector2 pointerStart_;
    Vector2 contentStart_;
    Vector2 prevPosition_;
    Vector2 prevNormalized_{-1, -1};
    bool snapping_ = false;
    float snapTime_ = 0;
    float snapFrom_ = 0, snapTo_ = 0;
    int snapPage_ = 0;
};

}  // namespace eng
