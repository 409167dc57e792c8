#pragma once
/// Easing curves of tweens: maps linear progress 0..1 to eased progress (the classic Penner
/// curves). OutQuad is the library's default.
namespace eng {

enum class Ease {
    Linear = 0,
    InQuad = 1, OutQuad = 2, InOutQuad = 3,
    InCubic = 4, OutCubic = 5, InOutCubic = 6,
    InSine = 7, OutSine = 8, InOutSine = 9,
    InBack = 10, OutBack = 11, InOutBack = 12,
    OutBounce = 13, OutElastic = 14
};

/// Eased progress for linear progress `t` in [0, 1] (0 and 1 map to themselves).
float Evaluate(Ease ease, float t);

}  // namespace eng
