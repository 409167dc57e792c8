#pragma once
/// Making and managing tweens (Tween.h):
///
///     eng::Tweens::Scale(panel, {1, 1, 1}, 0.5f);                       // scale to 1 over 0.5 s
///     eng::Tweens::LocalMoveY(tab, 80.0f, 0.5f);                        // local height to 80
///     eng::Tweens::LocalRotate(button, {0, 180, 0}, 0.7f)->SetLoops(2, eng::LoopType::Incremental);
///     eng::Tweens::ShakePosition(button, 1.0f, 6.0f, 15, 0.0f, false, true);
///     co_await eng::Tweens::Scale(panel, {0, 0, 0}, 0.5f)->WaitForCompletion();
///
/// New tweens take the library's defaults (ease, auto-kill, ignoring the time scale) as they
/// stand when made; `SetDefaultIgnoreTimeScale(true)` makes every later tween run on real time.
/// Defaults and live tweens belong to the current Runtime (a new runtime starts afresh). Tweens
/// advance once per frame after the game's updates; one made between frames takes its first
/// step in the next frame, one made during a frame in the frame after.
#include <functional>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/fx/Tween.h"
#include "engine/math/Vector3.h"

namespace eng {

/// How a rotation tween reaches its end angles.
enum class RotateMode {
    Fast = 0,           ///< shortest path: each angle turns at most 180 degrees
    FastBeyond360 = 1,  ///< turns by exactly end - start per angle, full turns included
};

class Tweens {
public:
    static TweenPtr Scale(Transform* target, Vector3 to, float duration);
    static TweenPtr Scale(Transform* target, float to, float duration) { return Scale(target, {to, to, to}, duration); }
    static TweenPtr LocalMove(Transform* target, Vector3 to, float duration);
    static TweenPtr LocalMoveX(Transform* target, float to, float duration);
    static TweenPtr LocalMoveY(Transform* target, float to, float duration);
    static TweenPtr LocalMoveZ(Transform* target, float to, float duration);
    /// Local rotation to Euler angles (degrees).
    static TweenPtr LocalRotate(Transform* target, Vector3 euler, float duration, RotateMode mode = RotateMode::Fast);
    /// Shakes the local position in the target's XY plane and returns exactly to where it was.
    /// `vibrato`: shakes per second; `randomness`: 0..180 degrees of change in direction between
    /// shakes (0 shakes back and forth on one line); `snapping`: whole units only; `fadeOut`:
    /// the strength falls to 0 over the duration.
    static TweenPtr ShakePosition(Transform* target, float duration, float strength = 1.0f, int vibrato = 10,
                                  float randomness = 90.0f, bool snapping = false, bool fadeOut = true);
    /// Any float of `target` (which bounds the tween's life; may be null) from its value at the
    /// start to `to`.
    static TweenPtr To(Object* target, std::function<float()> getter, std::function<void(float)> setter, float to,
                       float duration);

    static void SetDefaultIgnoreTimeScale(bool ignore);
    static bool DefaultIgnoreTimeScale();
    static void SetDefaultEase(Ease ease);
    static Ease DefaultEase();
    static void SetDefaultAutoKill(bool autoKill);
    static bool DefaultAutoKill();

    /// Kills every tween of `target`; returns how many.
    static int Kill(const Object* target, bool complete = false);
    /// Kills the tweens of `target` labelled `id`; returns how many.
    static int KillById(const Object* target, const std::string& id, bool complete = false);
    static void KillAll();
    /// Live tweens of `target` (or all, for nullptr).
    static std::vector<TweenPtr> Active(const Object* target = nullptr);
    static int ActiveCount() { return static_cast<int>(Active().size()); }

    /// Makes the library own a tween built elsewhere (custom Tween subclasses).
    static TweenPtr Add(TweenPtr tween);
};

}  // namespace eng
