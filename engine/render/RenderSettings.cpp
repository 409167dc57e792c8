/*
 * Keeps the enabled RenderSettings components in one shared list, from which Active() takes the
 * first not asked to be destroyed, or a static set of defaults.
 */
#include "engine/render/RenderSettings.h"

#include "engine/render/LiveList.h"

namespace eng {

namespace {
LiveList<RenderSettings>& Live() {
    static LiveList<RenderSettings> list;
    return list;
}
}  // namespace

void RenderSettings::OnEnable() { Live().Add(this); }
void RenderSettings::OnDisable() { Live().Remove(this); }

const EnvironmentSettings& RenderSettings::Active() {
    static const EnvironmentSettings defaults;
    for (RenderSettings* r : Live().items())
        if (!r->IsDestroyRequested()) return r->environment;
    return defaults;
}

}  // namespace eng
