/*
 * Keeps one shared list of timed lines: DrawLine appends, Lines exposes them for drawing and
 * EndFrame removes the expired ones. EndFrame has to follow the drawing, because a line of zero
 * duration expires at the very time it was added.
 */
#include "engine/render/DebugDraw.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace eng {

namespace {
struct State {
    bool enabled = false;
    std::vector<DebugDraw::Line> lines;
};
State& S() {
    static State s;
    return s;
}
}  // namespace

void DebugDraw::DrawLine(Vector3 start, Vector3 end, Color color, float duration, bool depthTest) {
    State& s = S();
    if (!s.enabled) return;
    // Dropping the oldest quarter (16384 lines) at once avoids shifting the whole vector on each
    // further call at the limit.
    if (s.lines.size() >= kMaxLines) s.lines.erase(s.lines.begin(), s.lines.begin() + kMaxLines / 4);
    s.lines.push_back({start, end, color, Time::RealtimeSinceStartup() + std::max(0.0f, duration), depthTest});
}

void DebugDraw::DrawRay(Vector3 start, Vector3 direction, Color color, float duration, bool depthTest) {
    DrawLine(start, start + direction, color, duration, depthTest);
}

bool DebugDraw::enabled() { return S().enabled; }

void DebugDraw::SetEnabled(bool on) {
    S().enabled = on;
    if (!on) S().lines.clear();
}

const std::vector<DebugDraw::Line>& DebugDraw::Lines() { return S().lines; }

void DebugDraw::EndFrame(double realtime) {
    std::erase_if(S().lines, [realtime](const Line& l) { return l.expiresAt <= realtime; });
}

}  // namespace eng
