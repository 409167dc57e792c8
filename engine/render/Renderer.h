#pragma once
/// Something the renderer draws for a GameObject. A renderer draws only while it is enabled and
/// its object is active in the hierarchy; switching either off hides it at once.
///
/// Materials: `sharedMaterial` may be shared by many renderers; `material()` gives this renderer
/// its own copy on first use (changes then affect only this renderer). A property block
/// overrides "_BaseColor", "_EmissionColor" and "EmissionAmount" per renderer without copying.
#include <memory>

#include "engine/core/Component.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"

namespace eng {

class Renderer : public Component {
public:
    /// The material drawn; none draws Material::Default().
    std::shared_ptr<Material> sharedMaterial;
    /// Multiplied with the material's base colour (lets scenes colour primitives without a
    /// material file per colour).
    Color color = Color::White();
    bool castShadows = true;
    bool receiveShadows = true;

    /// This renderer's own material: a copy of the shared one made on the first call.
    Material* material();
    /// Replaces the material (this renderer then uses `m` as its shared material).
    void SetMaterial(std::shared_ptr<Material> m);
    /// What will be drawn: the shared material or the default one.
    const Material& drawnMaterial() const;

    void SetPropertyBlock(const MaterialPropertyBlock& block);
    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = block_; }
    const MaterialPropertyBlock& propertyBlock() const { return block_; }

    /// Base colour after the property block and the tint.
    Color EffectiveColor() const;
    /// EmissionAmount after the property block.
    float EffectiveEmissionAmount() const;
    Color EffectiveEmissionColor() const;

    /// World-space bounds of what is drawn (empty at the object's position by default).
    virtual Bounds bounds() const;
    /// True when the renderer takes part in drawing (enabled, active, and not destroyed).
    bool IsDrawn() const;

    void OnEnable() override;
    void OnDisable() override;

    /// Every renderer that is enabled on an active object, in enabling order.
    static const std::vector<Renderer*>& All();

private:
    MaterialPropertyBlock block_;
    bool ownsMaterial_ = false;
};

}  // namespace eng
