/*
 * Registers SplinePath and its two authored fields by name; a static flag makes later calls return
 * at once.
 */
#include "engine/spline/SplineTypes.h"

#include "engine/data/Reflect.h"
#include "engine/spline/SplinePath.h"

namespace eng {

void RegisterSplineTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    RegisterComponent<SplinePath>("SplinePath").Field("points", &SplinePath::points).Field("speed", &SplinePath::speed);
}

}  // namespace eng
