#pragma once
/// Development lines drawn over the scene while the debug overlay is on (F3 in a window).
/// While it is off every call returns at once and nothing is stored.
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"

namespace eng {

class DebugDraw {
public:
    struct Line {
        Vector3 start;
        Vector3 end;
        Color color;
        double expiresAt;  ///< realtime seconds; the line is drawn until then (at least once)
        bool depthTest;
    };

    /// A line from `start` to `end`, shown for `duration` seconds (0: this frame only).
    static void DrawLine(Vector3 start, Vector3 end, Color color = Color::White(), float duration = 0.0f,
                         bool depthTest = true);
    /// A line from `start` along `direction` (its length is the line's length).
    static void DrawRay(Vector3 start, Vector3 direction, Color color = Color::White(), float duration = 0.0f,
                        bool depthTest = true);

    static bool enabled();
    /// Turning it off also drops the stored lines.
    static void SetEnabled(bool on);

    /// Internal, for the renderer: the lines to draw this frame.
    static const std::vector<Line>& Lines();
    /// Internal: drops lines that have expired by `realtime` after they were drawn once.
    static void EndFrame(double realtime);

    /// Lines kept at most; older ones are dropped first.
    static constexpr size_t kMaxLines = 65536;
};

}  // namespace eng
