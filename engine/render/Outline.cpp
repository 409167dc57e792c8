/*
 * Tracks enabled outlines in one process-wide list, joined in OnEnable and left in OnDisable, and
 * gathers the renderers each outline covers.
 */
#include "engine/render/Outline.h"

#include "engine/core/GameObject.h"
#include "engine/render/LiveList.h"

namespace eng {

namespace {
LiveList<Outline>& Live() {
    static LiveList<Outline> list;
    return list;
}
}  // namespace

const std::vector<Outline*>& Outline::All() { return Live().items(); }

void Outline::Awake() {
    // A list filled before waking is kept; an empty one is gathered from the hierarchy.
    if (renderers.empty()) RebuildRenderers();
}

void Outline::OnEnable() { Live().Add(this); }
void Outline::OnDisable() { Live().Remove(this); }

void Outline::RebuildRenderers() {
    renderers.clear();
    for (Renderer* r : gameObject()->GetComponentsInChildren<Renderer>(true)) renderers.emplace_back(r);
}

void Outline::SetRenderers(const std::vector<Renderer*>& list) {
    renderers.assign(list.begin(), list.end());
}

}  // namespace eng
