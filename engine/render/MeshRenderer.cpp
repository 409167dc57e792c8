/*
 * Chooses the mesh a renderer shows, derives its world bounds, and builds ready-made primitive
 * objects. One process-wide decorator slot lets another module extend each object CreatePrimitive
 * makes.
 */
#include "engine/render/MeshRenderer.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace eng {

namespace {
// A function-local static exists from its first use, so registering during static initialisation
// works too.
std::function<void(GameObject*, PrimitiveType)>& Decorator() {
    static std::function<void(GameObject*, PrimitiveType)> d;
    return d;
}
}  // namespace

// The reference outlives the temporary pointer because the built-in mesh is shared for the whole
// process.
const Mesh& MeshRenderer::drawnMesh() const { return mesh ? *mesh : *Mesh::Primitive(primitive); }

Bounds MeshRenderer::bounds() const { return WorldBounds(drawnMesh().bounds(), transform()->localToWorldMatrix()); }

Bounds MeshRenderer::WorldBounds(const Bounds& local, const Matrix4x4& m) {
    // Transforming the box's centre, and its half extents by the absolute matrix, gives the
    // tightest axis-aligned box around the transformed box (Arvo's method).
    Bounds b;
    b.center = m.MultiplyPoint3x4(local.center);
    // Turning extents (2, 1, 1) by 90 degrees about z gives (1, 2, 1).
    for (int r = 0; r < 3; ++r)
        b.extents[r] = std::fabs(m(r, 0)) * local.extents.x + std::fabs(m(r, 1)) * local.extents.y +
                       std::fabs(m(r, 2)) * local.extents.z;
    return b;
}

GameObject* CreatePrimitive(PrimitiveType type, std::string name) {
    GameObject* g = GameObject::Create(name.empty() ? std::string(PrimitiveTypeName(type)) : std::move(name));
    g->AddComponent<MeshRenderer>()->primitive = type;
    // Runs last, so the decorator finds the renderer with its primitive set.
    if (Decorator()) Decorator()(g, type);
    return g;
}

void SetPrimitiveDecorator(std::function<void(GameObject*, PrimitiveType)> decorator) {
    Decorator() = std::move(decorator);
}

}  // namespace eng
