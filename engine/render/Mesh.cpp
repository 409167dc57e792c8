/*
 * Makes triangle meshes from shape generators, from JSON lists of parts or from arrays set by
 * hand. The generators feed one builder that fixes the winding; their results are either cached
 * and shared or handed out fresh. Loading checks each part, then appends the cached shape to the
 * result under the part's transform and tint. Every change to the arrays raises the version, and
 * changes to the vertices also refresh the bounds. Setters do not compare array lengths, since
 * arrays arrive one at a time; call Validate once all are in place.
 */
#include "engine/render/Mesh.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <fmt/format.h>
#include <mutex>

#include "engine/core/JsonLimits.h"
#include "engine/math/Mathf.h"
#include "engine/math/Quaternion.h"

namespace eng {

namespace {

// Atomic, so meshes made on different threads get different ids. Counting starts at 1.
std::atomic<uint64_t> gNextMeshId{1};

// Collects vertices and triangles for the primitive generators. Every triangle is checked
// against the outward normal the generator intends and flipped when needed, so the winding
// rule of Mesh.h holds however the generator happened to list its corners.
class MeshBuilder {
public:
    // Normals are brought to unit length here, so generators may pass any length, as the cone does
    // with its sloped ones.
    uint32_t Vertex(Vector3 p, Vector3 n) {
        pos.push_back(p);
        nrm.push_back(n.Normalized());
        return static_cast<uint32_t>(pos.size() - 1);
    }
    // Corners a (0,0,0), b (1,0,0), c (0,0,1) with normals up give the cross product (0,-1,0). Its
    // dot product with the summed normals is negative, so the triangle is stored as a, c, b. A
    // triangle without area gives 0 and stays as listed.
    void Tri(uint32_t a, uint32_t b, uint32_t c) {
        Vector3 face = Vector3::Cross(pos[b] - pos[a], pos[c] - pos[a]);
        Vector3 intended = nrm[a] + nrm[b] + nrm[c];
        if (Vector3::Dot(face, intended) < 0.0f) std::swap(b, c);
        idx.insert(idx.end(), {a, b, c});
    }
    // The corners must go round the outline, in either direction, because the split runs along
    // a-c; a crossed order would make the halves overlap.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Tri(a, b, c);
        Tri(a, c, d);
    }
    /// A flat quad with four own vertices.
    void FlatQuad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 n) {
        // The four calls may run in any order. Each index still belongs to its own corner, so only
        // the vertex numbering can vary.
        Quad(Vertex(a, n), Vertex(b, n), Vertex(c, n), Vertex(d, n));
    }
    // Moves the arrays out, so a builder is good for one mesh.
    AssetPtr<Mesh> Build() {
        auto m = std::make_shared<Mesh>();
        m->SetVertices(std::move(pos));
        m->SetNormals(std::move(nrm));
        m->SetTriangles(std::move(idx));
        return m;
    }
    std::vector<Vector3> pos, nrm;
    std::vector<uint32_t> idx;
};

// Smooth enough with smooth normals, still low-poly in look, and light on vertex work.
// Round shapes at each detail level: segments around the y axis and rings pole to pole (even, so a
// capsule splits at its equator). Level 0 is the shape as authored scenes were made with.
struct Detail {
    int segments;
    int rings;
};
// Higher levels are coarser. A sphere has (rings + 1) * (segments + 1) vertices: 13 * 21 = 273 at
// level 0, but 5 * 9 = 45 at level 2.
constexpr std::array<Detail, Mesh::kPrimitiveDetailLevels> kDetails = {{{20, 12}, {12, 6}, {8, 4}}};

// Also used for normals: radius 1 gives the outward direction, and y its upward tilt.
Vector3 Ring(float angle, float radius, float y) {
    return {std::cos(angle) * radius, y, std::sin(angle) * radius};
}

AssetPtr<Mesh> BuildCube() {
    MeshBuilder b;
    const float h = 0.5f;
    const Vector3 n[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Vector3& f : n) {
        // Two axes spanning the face, chosen so the four corners go round the face in order.
        Vector3 u = std::fabs(f.y) > 0.5f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
        // u must not be parallel to the normal or this product would vanish, hence the x axis for
        // top and bottom. For f = (1,0,0), u is (0,1,0) and v is (0,0,1), so the corners run
        // (.5,.5,.5), (.5,.5,-.5), (.5,-.5,-.5), (.5,-.5,.5).
        Vector3 v = Vector3::Cross(f, u);
        Vector3 c = f * h;
        b.FlatQuad(c + (u + v) * h, c + (u - v) * h, c + (-u - v) * h, c + (-u + v) * h, f);
    }
    return b.Build();
}

// Latitude-longitude sphere of radius 0.5; `stretch` > 0 splits it at the equator and moves the
// halves apart to make a capsule.
AssetPtr<Mesh> BuildRoundBody(float stretch, Detail detail) {
    const int segments = detail.segments, rings = detail.rings;
    MeshBuilder b;
    const float r = 0.5f;
    std::vector<uint32_t> grid;
    // For a capsule the equator ring is doubled: one copy per hemisphere, joined by the side.
    std::vector<float> latitudes;
    for (int i = 0; i <= rings; ++i) {
        // Runs from -90 to +90 degrees. With 4 rings a sphere gets rows at -90, -45, 0, 45, 90,
        // and a capsule -90, -45, 0, 0, 45, 90.
        latitudes.push_back(Mathf::PI * (static_cast<float>(i) / rings - 0.5f));
        if (stretch > 0.0f && i == rings / 2) latitudes.push_back(latitudes.back());
    }
    const int rows = static_cast<int>(latitudes.size());
    for (int i = 0; i < rows; ++i) {
        float lat = latitudes[static_cast<size_t>(i)];
        float offset = 0.0f;
        // Row rings / 2 is the lower copy of the equator and the next row the upper one, so the
        // halves part exactly between them. With stretch 1 the body reaches from -0.5 - 0.5 = -1
        // to +1.
        if (stretch > 0.0f) offset = (i <= rings / 2 ? -0.5f : 0.5f) * stretch;
        // The last column repeats the first at a full turn, so the faces need no wrap-around; this
        // is why a row is segments + 1 long.
        for (int s = 0; s <= segments; ++s) {
            float lon = 2.0f * Mathf::PI * static_cast<float>(s) / segments;
            Vector3 n(std::cos(lat) * std::cos(lon), std::sin(lat), std::cos(lat) * std::sin(lon));
            grid.push_back(b.Vertex(n * r + Vector3(0, offset, 0), n));
        }
    }
    auto at = [&](int row, int s) { return grid[static_cast<size_t>(row * (segments + 1) + s)]; };
    for (int i = 0; i < rows - 1; ++i)
        for (int s = 0; s < segments; ++s) {
            // All vertices of a pole row lie on one point, so a quad there would include a
            // triangle without area; one triangle per segment is enough.
            bool bottomPole = i == 0, topPole = i == rows - 2;
            if (bottomPole) {
                b.Tri(at(i, s), at(i + 1, s), at(i + 1, s + 1));
            } else if (topPole) {
                b.Tri(at(i, s), at(i + 1, s), at(i, s + 1));
            } else {
                // In a capsule, the row between the two equator copies becomes the straight side;
                // both copies have horizontal normals, so it shades smoothly into the halves.
                b.Quad(at(i, s), at(i + 1, s), at(i + 1, s + 1), at(i, s + 1));
            }
        }
    return b.Build();
}

// The rim gets its own vertices with the cap's normal; sharing those of the side would blur the
// hard edge. One corner order serves both top and bottom because Tri turns the faces to match the
// normal.
void AddCap(MeshBuilder& b, float y, float radius, Vector3 normal, int segments) {
    uint32_t centre = b.Vertex({0, y, 0}, normal);
    std::vector<uint32_t> rim;
    for (int s = 0; s <= segments; ++s)
        rim.push_back(b.Vertex(Ring(2.0f * Mathf::PI * static_cast<float>(s) / segments, radius, y), normal));
    for (int s = 0; s < segments; ++s) b.Tri(centre, rim[static_cast<size_t>(s)], rim[static_cast<size_t>(s + 1)]);
}

AssetPtr<Mesh> BuildCylinder(Detail detail) {
    const int segments = detail.segments;
    MeshBuilder b;
    const float r = 0.5f;
    std::vector<uint32_t> lo, hi;
    for (int s = 0; s <= segments; ++s) {
        float a = 2.0f * Mathf::PI * static_cast<float>(s) / segments;
        Vector3 n = Ring(a, 1.0f, 0.0f);
        // The side runs from -1 to 1, so the cylinder is 2 high and 1 wide, the same extent as the
        // capsule.
        lo.push_back(b.Vertex(Ring(a, r, -1.0f), n));
        hi.push_back(b.Vertex(Ring(a, r, 1.0f), n));
    }
    for (size_t s = 0; s < static_cast<size_t>(segments); ++s) b.Quad(lo[s], hi[s], hi[s + 1], lo[s + 1]);
    AddCap(b, 1.0f, r, Vector3::Up(), segments);
    AddCap(b, -1.0f, r, Vector3::Down(), segments);
    return b.Build();
}

AssetPtr<Mesh> BuildCone(Detail detail) {
    const int segments = detail.segments;
    MeshBuilder b;
    const float r = 0.5f, h = 1.0f;
    // Side normals lean outwards by the slope; each segment gets its own tip vertex so that the
    // tip shades like the side around it.
    const float slope = r / h;
    for (int s = 0; s < segments; ++s) {
        float a0 = 2.0f * Mathf::PI * static_cast<float>(s) / segments;
        float a1 = 2.0f * Mathf::PI * static_cast<float>(s + 1) / segments;
        float am = 0.5f * (a0 + a1);
        // Slope is 0.5 / 1 = 0.5. At angle 0 the side climbs along (-0.5, 1, 0) and the normal is
        // (1, 0.5, 0); their dot product is -0.5 + 0.5 = 0, so the normal is square to the side.
        Vector3 n0 = Ring(a0, 1.0f, slope), n1 = Ring(a1, 1.0f, slope), nm = Ring(am, 1.0f, slope);
        b.Tri(b.Vertex(Ring(a0, r, -0.5f), n0), b.Vertex({0, 0.5f, 0}, nm), b.Vertex(Ring(a1, r, -0.5f), n1));
    }
    AddCap(b, -0.5f, r, Vector3::Down(), segments);
    return b.Build();
}

// A 10 x 10 grid rather than one quad: lighting and fog are worked out per vertex, and a floor
// seen from close by needs vertices across it to shade evenly.
AssetPtr<Mesh> BuildPlane() {
    MeshBuilder b;
    constexpr int kCells = 10;
    std::vector<uint32_t> grid;
    // Eleven lines each way bound ten cells, giving 121 vertices from -5 to 5 in x and z.
    for (int z = 0; z <= kCells; ++z)
        for (int x = 0; x <= kCells; ++x)
            grid.push_back(b.Vertex({static_cast<float>(x) - 5.0f, 0, static_cast<float>(z) - 5.0f}, Vector3::Up()));
    // Rows along x are 11 long, so at(2, 1) is entry 1 * 11 + 2 = 13.
    auto at = [&](int x, int z) { return grid[static_cast<size_t>(z * (kCells + 1) + x)]; };
    for (int z = 0; z < kCells; ++z)
        for (int x = 0; x < kCells; ++x) b.Quad(at(x, z), at(x + 1, z), at(x + 1, z + 1), at(x, z + 1));
    return b.Build();
}

AssetPtr<Mesh> BuildQuad() {
    MeshBuilder b;
    const float h = 0.5f;
    b.FlatQuad({-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}, Vector3::Back());
    return b.Build();
}

// Returns a new mesh on each call. `level` indexes kDetails unchecked, so callers must keep it in
// range; the cube, plane and quad ignore it.
AssetPtr<Mesh> Build(PrimitiveType type, int level = 0) {
    const Detail detail = kDetails[static_cast<size_t>(level)];
    switch (type) {
        case PrimitiveType::Sphere: return BuildRoundBody(0.0f, detail);
        case PrimitiveType::Capsule: return BuildRoundBody(1.0f, detail);
        case PrimitiveType::Cylinder: return BuildCylinder(detail);
        case PrimitiveType::Cube: return BuildCube();
        case PrimitiveType::Plane: return BuildPlane();
        case PrimitiveType::Quad: return BuildQuad();
        case PrimitiveType::Cone: return BuildCone(detail);
    }
    // Reached only for a value outside the enum, for instance one cast from an integer.
    return BuildCube();
}

// Serves both name lookups, and its length sizes the cache in Primitive, which is indexed by the
// enum value. A new type needs an entry here, and the enum values must stay below the length.
constexpr std::array<std::pair<const char*, PrimitiveType>, 7> kPrimitiveNames = {{
    {"Sphere", PrimitiveType::Sphere},
    {"Capsule", PrimitiveType::Capsule},
    {"Cylinder", PrimitiveType::Cylinder},
    {"Cube", PrimitiveType::Cube},
    {"Plane", PrimitiveType::Plane},
    {"Quad", PrimitiveType::Quad},
    {"Cone", PrimitiveType::Cone},
}};

}  // namespace

// Names must match exactly; `out` is left as it was when none does.
bool ParsePrimitiveType(std::string_view name, PrimitiveType& out) {
    for (const auto& [n, t] : kPrimitiveNames)
        if (name == n) {
            out = t;
            return true;
        }
    return false;
}

const char* PrimitiveTypeName(PrimitiveType type) {
    for (const auto& [n, t] : kPrimitiveNames)
        if (t == type) return n;
    return "?";
}

Mesh::Mesh() : uniqueId_(gNextMeshId.fetch_add(1)) {}

// Anything that changes the arrays has to end here, or a holder comparing versions would take its
// old copy as current.
void Mesh::Touch() { ++version_; }

void Mesh::SetVertices(std::vector<Vector3> v) {
    vertices_ = std::move(v);
    RecalculateBounds();
    Touch();
}
void Mesh::SetNormals(std::vector<Vector3> n) {
    normals_ = std::move(n);
    Touch();
}
void Mesh::SetColors(std::vector<Color> c) {
    colors_ = std::move(c);
    Touch();
}
void Mesh::SetTriangles(std::vector<uint32_t> t) {
    triangles_ = std::move(t);
    Touch();
}
// The id stays the same; only the contents and the version change.
void Mesh::Clear() {
    vertices_.clear();
    normals_.clear();
    colors_.clear();
    triangles_.clear();
    bounds_ = Bounds();
    Touch();
}

// Faces sharing a vertex are blended into a smooth normal, while corners with separate vertices
// keep their hard edge.
void Mesh::RecalculateNormals() {
    std::vector<Vector3> n(vertices_.size());
    // The bound leaves out an incomplete last triangle, and the next check skips triangles with
    // indices past the vertices, so this can run on a mesh that Validate would refuse.
    for (size_t i = 0; i + 2 < triangles_.size(); i += 3) {
        uint32_t a = triangles_[i], b = triangles_[i + 1], c = triangles_[i + 2];
        if (a >= n.size() || b >= n.size() || c >= n.size()) continue;
        // The unnormalised cross product weights each face by its area.
        Vector3 f = Vector3::Cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
        n[a] += f;
        n[b] += f;
        n[c] += f;
    }
    for (Vector3& v : n) v = v.Normalized();
    normals_ = std::move(n);
    Touch();
}

void Mesh::RecalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = Bounds();
        return;
    }
    // Starting from the first vertex rather than zero keeps the origin out of the box when the
    // mesh lies away from it.
    Vector3 mn = vertices_[0], mx = vertices_[0];
    for (const Vector3& v : vertices_) {
        mn = Vector3::Min(mn, v);
        mx = Vector3::Max(mx, v);
    }
    bounds_.SetMinMax(mn, mx);
}

// Stops at the first problem found. Empty normals or colours are allowed, but once present they
// must match the vertices one to one. `error` may be null and is left alone on success.
bool Mesh::Validate(std::string* error) const {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    if (!normals_.empty() && normals_.size() != vertices_.size())
        return fail(fmt::format("{} normals for {} vertices", normals_.size(), vertices_.size()));
    if (!colors_.empty() && colors_.size() != vertices_.size())
        return fail(fmt::format("{} colours for {} vertices", colors_.size(), vertices_.size()));
    if (triangles_.size() % 3 != 0) return fail(fmt::format("{} indices is not a multiple of 3", triangles_.size()));
    for (size_t i = 0; i < triangles_.size(); ++i)
        if (triangles_[i] >= vertices_.size())
            return fail(fmt::format("index {} at {} is past the {} vertices", triangles_[i], i, vertices_.size()));
    return true;
}

void Mesh::Append(const Mesh& other, const Matrix4x4& matrix, Color tint) {
    // Taken before any vertex is added, because it shifts the incoming indices: with 24 vertices
    // present, index 3 of the other mesh becomes 27.
    const uint32_t base = static_cast<uint32_t>(vertices_.size());
    // Normals follow the inverse transpose so that non-uniform scale keeps them perpendicular.
    const Matrix4x4 normalMatrix = matrix.Inverse().Transposed();
    // Colours are kept once any part brings some; earlier parts then read as white.
    const bool useColors = !colors_.empty() || tint != Color::White() || !other.colors_.empty();
    // The padding must come before the loop, so that each new colour and normal lands at the index
    // of its vertex.
    if (useColors && colors_.size() != vertices_.size()) colors_.resize(vertices_.size(), Color::White());
    if (normals_.size() != vertices_.size()) normals_.resize(vertices_.size());
    for (size_t i = 0; i < other.vertices_.size(); ++i) {
        vertices_.push_back(matrix.MultiplyPoint3x4(other.vertices_[i]));
        // Under a scale of (2,1,1) the normal (1,1,0) becomes (0.5,1,0) before normalising. The
        // surface direction (1,-1,0) becomes (2,-1,0), and the two are still perpendicular: 1 - 1
        // = 0. Vertices without a normal get up.
        normals_.push_back(i < other.normals_.size() ? normalMatrix.MultiplyVector(other.normals_[i]).Normalized()
                                                     : Vector3::Up());
        if (useColors) colors_.push_back((i < other.colors_.size() ? other.colors_[i] : Color::White()) * tint);
    }
    // A reflecting transform (negative determinant) turns the faces inside out; swapping two
    // corners keeps them facing outwards.
    const bool mirrored = matrix.Determinant() < 0.0f;
    for (size_t i = 0; i + 2 < other.triangles_.size(); i += 3) {
        uint32_t a = other.triangles_[i], b = other.triangles_[i + 1], c = other.triangles_[i + 2];
        // A scale of (-1,1,1) has determinant -1 and needs the swap; two negative axes amount to a
        // half turn, with a positive determinant, and need none.
        if (mirrored) std::swap(b, c);
        triangles_.insert(triangles_.end(), {base + a, base + b, base + c});
    }
    RecalculateBounds();
    Touch();
}

AssetPtr<Mesh> Mesh::Primitive(PrimitiveType type) { return Primitive(type, 0); }

// Callers asking for the same shape and level share one mesh, so treat it as read-only and use
// CreatePrimitive for one to edit.
AssetPtr<Mesh> Mesh::Primitive(PrimitiveType type, int detail) {
    static std::mutex mutex;
    static std::array<std::array<AssetPtr<Mesh>, kPrimitiveDetailLevels>, kPrimitiveNames.size()> cache;
    const bool round = type == PrimitiveType::Sphere || type == PrimitiveType::Capsule ||
                       type == PrimitiveType::Cylinder || type == PrimitiveType::Cone;
    // Flat shapes fall to level 0, so they are not cached again under other levels. For round
    // ones, detail 5 becomes 2 and -1 becomes 0.
    const int level = round ? std::clamp(detail, 0, kPrimitiveDetailLevels - 1) : 0;
    // Held over both the test and the build, so two threads cannot fill the same slot twice.
    std::lock_guard lock(mutex);
    auto& slot = cache[static_cast<size_t>(type)][static_cast<size_t>(level)];
    if (!slot) {
        slot = Build(type, level);
        slot->path = std::string("Primitive/") + PrimitiveTypeName(type);
        // Gives coarser versions their own path, such as "Primitive/Sphere@1".
        if (level > 0) slot->path += fmt::format("@{}", level);
    }
    return slot;
}

int Mesh::PrimitiveDetailFor(PrimitiveType type, float radiusPixels, float tolerancePixels) {
    if (type != PrimitiveType::Sphere && type != PrimitiveType::Capsule && type != PrimitiveType::Cylinder &&
        type != PrimitiveType::Cone)
        return 0;
    // A polygon of steps of angle a around a circle of radius r strays from it by at most
    // r (1 - cos(a / 2)); the coarser of the two directions of a level counts.
    for (int level = kPrimitiveDetailLevels - 1; level > 0; --level) {
        const Detail d = kDetails[static_cast<size_t>(level)];
        // Rings span half a turn and segments a whole one, hence the factor 2. The half step is
        // 22.5 degrees at level 2 and 15 at level 1. For radius 10 and tolerance 0.5, level 2
        // strays by 10 * 0.076 = 0.76, too much, and level 1 by 0.34, so 1 is returned.
        const float halfStep = std::max(Mathf::PI / static_cast<float>(d.segments), Mathf::PI / static_cast<float>(2 * d.rings));
        if (radiusPixels * (1.0f - std::cos(halfStep)) <= tolerancePixels) return level;
    }
    // The finest level is the last resort, even if it strays further than the tolerance.
    return 0;
}

// Always full detail, outside the cache and without a path, so the caller may change it freely.
AssetPtr<Mesh> Mesh::CreatePrimitive(PrimitiveType type) { return Build(type); }

namespace {

bool ReadVector3(const nlohmann::json& j, Vector3& out) {
    if (!j.is_array() || j.size() != 3) return false;
    // Types are checked before reading because get<float> throws on a non-number. `out` may
    // already hold a non-finite value when false is returned, so use it only on success.
    for (const auto& e : j)
        if (!e.is_number()) return false;
    out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
    return std::isfinite(out.x) && std::isfinite(out.y) && std::isfinite(out.z);
}

}  // namespace

AssetPtr<Mesh> Mesh::FromJson(std::string_view text, const std::string& fileName, std::string* error) {
    auto fail = [&](const std::string& where, const std::string& what) -> AssetPtr<Mesh> {
        if (error) *error = fmt::format("{}: {}: {}", fileName, where, what);
        return nullptr;
    };
    std::string where;
    if (std::string limit = JsonLimits::Check(text, &where); !limit.empty()) return fail(where, limit);
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) return fail("$", "expected valid JSON");
    if (!doc.is_object()) return fail("$", "expected an object with \"parts\"");
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "parts") return fail("$." + it.key(), "unknown mesh key (expected parts)");
    auto parts = doc.find("parts");
    if (parts == doc.end() || !parts->is_array() || parts->empty())
        return fail("$.parts", "expected a non-empty array of parts");
    auto mesh = std::make_shared<Mesh>();
    for (size_t i = 0; i < parts->size(); ++i) {
        const auto& part = (*parts)[i];
        const std::string at = fmt::format("$.parts[{}]", i);
        if (!part.is_object()) return fail(at, "expected an object");
        // A misspelt key would leave its value at the default unseen.
        for (auto it = part.begin(); it != part.end(); ++it)
            if (it.key() != "primitive" && it.key() != "position" && it.key() != "rotation" && it.key() != "scale" &&
                it.key() != "color")
                return fail(at + "." + it.key(), "unknown part key (expected primitive, position, rotation, scale, color)");
        PrimitiveType type{};
        auto prim = part.find("primitive");
        if (prim == part.end() || !prim->is_string() || !ParsePrimitiveType(prim->get<std::string>(), type))
            return fail(at + ".primitive",
                        "expected one of \"Cube\", \"Sphere\", \"Capsule\", \"Cylinder\", \"Plane\", \"Quad\", \"Cone\"");
        // Scale must start at one: a part without a "scale" key would otherwise shrink to a point.
        Vector3 position, euler, scale = Vector3::One();
        for (auto [key, target] : {std::pair{"position", &position}, {"rotation", &euler}, {"scale", &scale}}) {
            auto it = part.find(key);
            if (it != part.end() && !ReadVector3(*it, *target))
                return fail(at + "." + key, "expected an array of three numbers");
        }
        Color tint = Color::White();
        if (auto c = part.find("color"); c != part.end()) {
            // Only hex strings are taken here, not the number arrays that materials also allow.
            std::optional<Color> parsed = c->is_string() ? Color::FromHex(c->get<std::string>()) : std::nullopt;
            if (!parsed) return fail(at + ".color", "expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
            tint = *parsed;
        }
        // Append copies the transformed data, so the cached shape stays unchanged and can serve
        // many parts. The mesh stores no colours until a part brings a tint other than white.
        mesh->Append(*Primitive(type), Matrix4x4::TRS(position, Quaternion::Euler(euler), scale), tint);
    }
    return mesh;
}

}  // namespace eng
