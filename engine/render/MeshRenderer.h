#pragma once
/// Draws a mesh with a material at its object's transform: a mesh asset (".mesh.json", or one
/// made in code) or, when none is set, the built-in mesh of `primitive`.
#include <functional>
#include <string>

#include "engine/data/Asset.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace eng {

class MeshRenderer : public Renderer {
public:
    /// The mesh drawn; empty draws the primitive below.
    AssetPtr<Mesh> mesh;
    PrimitiveType primitive = PrimitiveType::Cube;

    /// The mesh that is drawn (never null).
    const Mesh& drawnMesh() const;
    Bounds bounds() const override;
    /// The axis-aligned box around `local` transformed by `localToWorld`.
    static Bounds WorldBounds(const Bounds& local, const Matrix4x4& localToWorld);
};

/// A new object with a MeshRenderer showing the primitive (named after it unless `name` is
/// given), in the active scene. A decorator set by another module (physics adds a matching
/// collider) runs on it too.
GameObject* CreatePrimitive(PrimitiveType type, std::string name = "");

/// Called by CreatePrimitive on every new primitive object; physics registers one that adds the
/// matching collider. Pass an empty function to remove it.
void SetPrimitiveDecorator(std::function<void(GameObject*, PrimitiveType)> decorator);

}  // namespace eng
