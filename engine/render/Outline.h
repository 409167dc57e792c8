#pragma once
/// Draws a coloured rim of constant screen width around a set of renderers (a character and its
/// accessories). The rim shows around the combined silhouette, also where other geometry hides
/// the renderers, so an outlined character stays visible behind walls.
///
/// The set is taken from the object and its children when the component wakes, if none was
/// given; RebuildRenderers() takes it again (for parts attached later), SetRenderers() replaces it.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/render/Renderer.h"

namespace eng {

class Outline : public Component {
public:
    Color outlineColor = Color::White();
    float outlineWidth = 4.0f;  ///< pixels (0..32)
    /// The renderers outlined; destroyed ones read as none and are skipped.
    std::vector<Handle<Renderer>> renderers;

    /// Replaces the list with every renderer on this object and its children (inactive ones
    /// included, so they are outlined once shown).
    void RebuildRenderers();
    void SetRenderers(const std::vector<Renderer*>& list);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    /// Every enabled outline on an active object, in enabling order.
    static const std::vector<Outline*>& All();
};

}  // namespace eng
