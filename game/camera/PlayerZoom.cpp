/*
 * Keeps a single zoom factor, shared by every caller, in a function-local static. Factor() drives
 * the work: its first call in a frame has Read turn wheel and touches into arguments for Step,
 * which computes the new factor without touching the state.
 */
#include "game/camera/PlayerZoom.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/ui/EventSystem.h"

namespace game {

namespace {
struct ZoomState {
    float factor = 1.0f;
    int64_t frameRead = -1;
    // The pinch under way: its two fingers and their gap at the last frame.
    int fingerA = -1, fingerB = -1;
    float gap = 0.0f;
};
ZoomState& State() {
    static ZoomState s;
    return s;
}
}  // namespace

// From factor 1, one notch gives 0.9, and a gap growing from 100 to 125 pixels multiplies that by
// 0.8 to 0.72. Gaps of 1 pixel or less are ignored, which also keeps the division away from zero.
float PlayerZoom::Step(float factor, float notches, float gapBefore, float gapNow) {
    if (notches != 0.0f) factor *= std::pow(kNotchFactor, notches);
    if (gapBefore > 1.0f && gapNow > 1.0f) factor *= gapBefore / gapNow;
    return std::clamp(factor, kMinFactor, kMaxFactor);
}

void PlayerZoom::Read(const eng::InputState& input) {
    ZoomState& s = State();
    const std::vector<eng::Touch>& touches = input.Touches();
    // A pinch: exactly two fingers, both put down away from the controls (the joystick's
    // zone and the buttons are controls, so steering never zooms).
    const eng::Touch* a = nullptr;
    const eng::Touch* b = nullptr;
    if (touches.size() == 2) {
        a = &touches[0];
        b = &touches[1];
    }
    float gapBefore = 0.0f, gapNow = 0.0f;
    if (a && b) {
        const bool same = (a->fingerId == s.fingerA && b->fingerId == s.fingerB);
        // A new pair only records its starting gap; both local gaps stay 0, so the pinch scales
        // nothing until the next frame.
        if (!same) {
            const bool began = a->phase == eng::TouchPhase::Began || b->phase == eng::TouchPhase::Began;
            const bool offControls = !eng::EventSystem::IsScreenPointOverUi(a->position) &&
                                     !eng::EventSystem::IsScreenPointOverUi(b->position);
            s.fingerA = began && offControls ? a->fingerId : -1;
            s.fingerB = began && offControls ? b->fingerId : -1;
            s.gap = eng::Vector2::Distance(a->position, b->position);
        } else {
            gapBefore = s.gap;
            gapNow = eng::Vector2::Distance(a->position, b->position);
            s.gap = gapNow;
        }
    } else {
        s.fingerA = s.fingerB = -1;
    }
    s.factor = Step(s.factor, input.MouseScrollDelta().y, gapBefore, gapNow);
}

float PlayerZoom::Factor() {
    ZoomState& s = State();
    const int64_t frame = eng::Time::FrameCount();
    // Without this check, each further call in a frame would apply the same wheel notches again.
    if (frame != s.frameRead) {
        s.frameRead = frame;
        Read(eng::Input::State());
    }
    return s.factor;
}

// Also forgets the pinch and the frame mark, so the next Factor() reads the input afresh.
void PlayerZoom::Reset() {
    ZoomState& s = State();
    s = ZoomState{};
}

}  // namespace game
