#pragma once
namespace eng {
/// Registers the spline path's authored fields (idempotent).
void RegisterSplineTypes();
}  // namespace eng
