/*
 * Uses an outline already set, otherwise the one on its own object, and rebuilds it after a delay;
 * without an outline nothing happens.
 */
#include "game/shop/AccessoryOutlineFixer.h"

#include "engine/core/GameObject.h"

namespace game {

void AccessoryOutlineFixer::Start() {
    if (!outline) outline = gameObject()->GetComponent<eng::Outline>();
    Invoke(&AccessoryOutlineFixer::addChildrenToRendererList, kDelay);
}

void AccessoryOutlineFixer::addChildrenToRendererList() {
    if (eng::Outline* o = outline.Get()) o->RebuildRenderers();
}

}  // namespace game
