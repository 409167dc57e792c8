#pragma once
/// Triangle mesh: positions, normals, vertex colours and indices, kept on the CPU. The renderer
/// uploads it to the GPU on first use and again after every edit (each setter bumps version()).
/// Meshes are assets: shared through AssetPtr, loaded from ".mesh.json" files or built in code.
///
/// Winding: a triangle (a, b, c) faces the side that Cross(b - a, c - a) points to; seen from
/// that side it runs clockwise on screen.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/Asset.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Vector3.h"

namespace eng {

/// The built-in shapes, each about one unit across and centred on its pivot.
enum class PrimitiveType {
    Sphere = 0,    ///< diameter 1
    Capsule = 1,   ///< height 2 along y, diameter 1
    Cylinder = 2,  ///< height 2 along y, diameter 1
    Cube = 3,      ///< 1 x 1 x 1
    Plane = 4,     ///< 10 x 10 in the xz plane, facing +y
    Quad = 5,      ///< 1 x 1 in the xy plane, facing -z (towards a camera looking along +z)
    Cone = 6,      ///< height 1 along y (base at -0.5, tip at +0.5), base diameter 1
};

class Mesh : public Asset {
public:
    Mesh();

    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<Vector3>& normals() const { return normals_; }
    /// Per-vertex colours multiplied with the material colour; empty means white.
    const std::vector<Color>& colors() const { return colors_; }
    const std::vector<uint32_t>& triangles() const { return triangles_; }
    void SetVertices(std::vector<Vector3> v);
    void SetNormals(std::vector<Vector3> n);
    void SetColors(std::vector<Color> c);
    /// Three indices per triangle; indices past the vertex count are an error (checked by Validate).
    void SetTriangles(std::vector<uint32_t> t);
    void Clear();

    /// Smooth normals: each vertex gets the area-weighted sum of the normals of its faces.
    void RecalculateNormals();
    void RecalculateBounds();
    /// Local-space bounds (kept up to date by the setters).
    const Bounds& bounds() const { return bounds_; }
    int vertexCount() const { return static_cast<int>(vertices_.size()); }
    int triangleCount() const { return static_cast<int>(triangles_.size() / 3); }
    /// False (with a reason) when arrays disagree in length or an index is out of range.
    bool Validate(std::string* error = nullptr) const;

    /// Appends `other` transformed by `matrix`, its vertices tinted by `tint`.
    void Append(const Mesh& other, const Matrix4x4& matrix, Color tint = Color::White());

    /// Incremented by every change; the renderer re-uploads when it differs from its copy.
    uint64_t version() const { return version_; }
    /// Process-unique id, never reused (GPU caches key on it).
    uint64_t uniqueId() const { return uniqueId_; }

    /// The shared built-in mesh of a primitive (built once per process).
    static AssetPtr<Mesh> Primitive(PrimitiveType type);
    /// Detail levels of the round primitives (sphere, capsule, cylinder, cone), finest first.
    static constexpr int kPrimitiveDetailLevels = 3;
    /// The shared built-in mesh at a detail level: 0 is Primitive(type), higher levels take fewer
    /// segments (clamped; shapes with flat faces only have level 0).
    static AssetPtr<Mesh> Primitive(PrimitiveType type, int detail);
    /// The coarsest detail level whose outline strays at most `tolerancePixels` from the true round
    /// shape when the shape's radius covers `radiusPixels` on screen.
    static int PrimitiveDetailFor(PrimitiveType type, float radiusPixels, float tolerancePixels = 1.0f);
    /// A fresh mesh of a primitive, for editing.
    static AssetPtr<Mesh> CreatePrimitive(PrimitiveType type);
    /// Parses a ".mesh.json" text: {"parts": [{"primitive": "Cube", "position": [x, y, z],
    /// "rotation": [ex, ey, ez] (Euler degrees), "scale": [x, y, z], "color": "#rrggbb"}]}.
    /// On failure returns nullptr and sets `error` to "<file>: <json path>: <what was expected>".
    static AssetPtr<Mesh> FromJson(std::string_view text, const std::string& fileName, std::string* error);

private:
    void Touch();
    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Color> colors_;
    std::vector<uint32_t> triangles_;
    Bounds bounds_;
    uint64_t version_ = 1;
    uint64_t uniqueId_ = 0;
};

/// Parses a primitive's name ("Cube", "Sphere", ...); false for an unknown name.
bool ParsePrimitiveType(std::string_view name, PrimitiveType& out);
const char* PrimitiveTypeName(PrimitiveType type);

}  // namespace eng
