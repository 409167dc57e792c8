#pragma once
/// Driving a screen's controls without a pointer: one control at a time has the focus, shown by
/// a ring drawn over every canvas; the arrow keys, W/A/S/D, the d-pad and the left stick move it
/// to the nearest control in that direction on screen, Tab and Shift+Tab step through the
/// controls in reading order, Enter (and the gamepad's A) presses the focused control, and the
/// gamepad's B presses the screen's back control (a Button with a `backInput`, see Button.h).
///
/// Which controls take part: the interactable, navigable Selectables that a tap at their centre
/// would reach, so a panel opened over another (or an ad over everything) keeps the focus on
/// itself. Inside a scroll view the controls scrolled out of sight take part too when the focus
/// moves from within the view, which then scrolls to show them; at the end of a list of pooled
/// controls the view scrolls on by one element and the move is tried again.
///
/// While no navigable control is on screen (the HUD of a level in play, whose buttons are not
/// navigable) nothing is focused and the keys and the stick belong to the game. The focus
/// appears with the first navigation key, or at once when the last device used was a keyboard or
/// a gamepad; a touch or a click hides it again. The event system owns one and runs it every
/// frame after routing the pointers.
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Vector2.h"
#include "engine/ui/UiRect.h"

namespace eng {

class EventSystem;
class GameObject;
class Image;
class ScrollRect;
class Selectable;

/// The choices of the navigation, on plain screen rectangles (pixels, y up).
namespace focus {
/// The rectangle that a move from `from` in `direction` (a unit vector along x or y) reaches:
/// of those that start past the middle of `from` in that direction and lie no further beside
/// than ahead (the gap between the two across the move), the nearest, where that gap counts
/// double; -1 when none does.
int PickInDirection(const std::vector<UiRect>& rects, int from, Vector2 direction);
/// Reading order: top row first (rows are rectangles whose centres lie within half the smaller
/// height of each other), left to right within a row. Returns the indices in that order.
std::vector<int> ReadingOrder(const std::vector<UiRect>& rects);
/// The next (`step` +1) or previous (-1) rectangle after `from` in reading order, wrapping
/// around; the first in reading order when `from` is -1; -1 when there is none.
int StepInReadingOrder(const std::vector<UiRect>& rects, int from, int step);
}  // namespace focus

class FocusNavigation {
public:
    float axisThreshold = 0.5f;    ///< stick or axis deflection that counts as a push
    float repeatDelay = 0.45f;     ///< real seconds a held direction waits before it repeats
    float repeatInterval = 0.16f;  ///< real seconds between repeats after that
    float ringPadding = 9.0f;      ///< pixels the ring stands out around the control

    /// One frame: reads the keys, axes and pointer presses of the current Input and acts.
    void Update(EventSystem& owner);

    /// The focused control, or none.
    Selectable* focused() const;
    /// Focuses `s` (shown) when it takes part; false otherwise.
    bool SetFocus(Selectable* s);
    /// The focus ring is on screen.
    bool ringShown() const { return shown_ && focused(); }
    /// The ring's image (created with the first focus), for tests and tools.
    Image* ringImage() const;
    /// Drops the ring object (the event system going away).
    void Dispose();

    /// A control on screen this frame.
    struct Entry {
        Selectable* control = nullptr;
        UiRect rect;                   ///< screen pixels
        bool reachable = false;        ///< a tap at its centre reaches it
        ScrollRect* scroll = nullptr;  ///< the scroll view whose content holds it, if any
    };
    /// Every interactable Selectable under an active root canvas, bottom to top in drawing order.
    static std::vector<Entry> Collect();

private:
    void Move(const std::vector<Entry>& all, Vector2 direction);
    void Step(const std::vector<Entry>& all, int step);
    void Back(const std::vector<Entry>& all, bool escape);
    void FocusDefault(const std::vector<Entry>& all);
    void ShowRing(EventSystem& owner);
    static bool TakesPart(const Entry& e);

    Handle<Selectable> focus_;
    Handle<GameObject> ringObject_;
    Handle<Image> ring_;
    bool shown_ = false;
    bool pickedByDefault_ = false;  ///< the focus was placed by the navigation, not moved by the player
    Vector2 heldDirection_;
    float nextRepeat_ = 0.0f;   ///< real time of the next repeat of the held direction
    Vector2 pendingDirection_;  ///< a move tried again after a scroll view scrolled on
    bool pending_ = false;
};

}  // namespace eng
