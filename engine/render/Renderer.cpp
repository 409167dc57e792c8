/*
 * Keeps the list of enabled renderers and resolves what each one draws with. Enabling or disabling
 * a component adds it to or takes it from one list, which All() exposes. Colours and emission are
 * looked up in the property block first, then in the drawn material.
 */
#include "engine/render/Renderer.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/LiveList.h"

namespace eng {

namespace {
LiveList<Renderer>& Live() {
    static LiveList<Renderer> list;
    return list;
}
}  // namespace

const std::vector<Renderer*>& Renderer::All() { return Live().items(); }

void Renderer::OnEnable() { Live().Add(this); }
void Renderer::OnDisable() { Live().Remove(this); }

Material* Renderer::material() {
    // With no shared material the default is copied, so writes through the result leave both the
    // default and the formerly shared material untouched.
    if (!ownsMaterial_) {
        const Material& from = sharedMaterial ? *sharedMaterial : *Material::Default();
        auto copy = std::make_shared<Material>(from);
        copy->path.clear();  // an instance is no longer the file it came from
        sharedMaterial = std::move(copy);
        ownsMaterial_ = true;
    }
    return sharedMaterial.get();
}

void Renderer::SetMaterial(std::shared_ptr<Material> m) {
    // A pointer from material() may dangle after this; the cleared flag makes the next material()
    // call copy `m` rather than edit it.
    sharedMaterial = std::move(m);
    ownsMaterial_ = false;
}

const Material& Renderer::drawnMaterial() const { return sharedMaterial ? *sharedMaterial : *Material::Default(); }

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block) { block_ = block; }

Color Renderer::EffectiveColor() const {
    Color base = block_.HasColor("_BaseColor") ? block_.GetColor("_BaseColor") : drawnMaterial().color;
    return base * color;
}

float Renderer::EffectiveEmissionAmount() const {
    const Material& m = drawnMaterial();
    return block_.GetFloat("EmissionAmount", m.GetFloat("EmissionAmount", 0.0f));
}

Color Renderer::EffectiveEmissionColor() const {
    return block_.HasColor("_EmissionColor") ? block_.GetColor("_EmissionColor") : drawnMaterial().emissionColor;
}

Bounds Renderer::bounds() const { return Bounds(transform()->position(), Vector3::Zero()); }

bool Renderer::IsDrawn() const { return !IsDestroyRequested() && IsActiveAndEnabled(); }

}  // namespace eng
