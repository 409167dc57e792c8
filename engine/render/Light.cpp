/*
 * Keeps the enabled lights in one shared list, filled and emptied by the enable callbacks, and
 * scans it for the sun.
 */
#include "engine/render/Light.h"

#include "engine/render/LiveList.h"

namespace eng {

namespace {
LiveList<Light>& Live() {
    static LiveList<Light> list;
    return list;
}
}  // namespace

void Light::OnEnable() { Live().Add(this); }
void Light::OnDisable() { Live().Remove(this); }
const std::vector<Light*>& Light::allLights() { return Live().items(); }

// The strict comparison keeps the earlier light on ties; lights awaiting destruction are passed
// over.
Light* Light::sun() {
    Light* best = nullptr;
    for (Light* l : Live().items())
        if (l->type == LightType::Directional && !l->IsDestroyRequested() && (!best || l->intensity > best->intensity))
            best = l;
    return best;
}

}  // namespace eng
