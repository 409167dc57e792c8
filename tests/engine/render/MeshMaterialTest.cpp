/*
 * Checks built-in and file-made meshes, materials, and the mesh renderers that draw them, by
 * building small objects and comparing what they report. The mesh tests walk the vertex and
 * triangle arrays directly, so they depend on winding and on the order in which parts are
 * appended. The material tests go from JSON text or named properties to the fields. The renderer
 * tests declare a Runtime first, then follow a value from the shared material through a renderer's
 * own copy, property block and tint. They also touch engine-wide state: the list of renderers, the
 * default material and the primitive decorator.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"

using namespace eng;

namespace {

// Every face of a closed shape centred on the origin points away from the origin.
int InwardFaces(const Mesh& m) {
    // The cross product of two edges gives the face normal, and its dot product with the average
    // corner gives the direction, so this counts triangles wound the wrong way round. A face whose
    // plane passes through the origin gives a dot of 0 and is counted too.
    int inward = 0;
    const auto& v = m.vertices();
    const auto& t = m.triangles();
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        Vector3 a = v[t[i]], b = v[t[i + 1]], c = v[t[i + 2]];
        Vector3 face = Vector3::Cross(b - a, c - a);
        if (face.SqrMagnitude() < 1e-12f) continue;  // the poles' zero-area corners
        if (Vector3::Dot(face, (a + b + c) / 3.0f) <= 0.0f) ++inward;
    }
    return inward;
}

}  // namespace

TEST(Mesh, PrimitivesHaveTheirSizeAndFaceOutwardsAtEveryDetailLevel) {
    struct Case {
        PrimitiveType type;
        Vector3 size;
        bool closed;
        Vector3 facing;  // for open shapes
    } cases[] = {
        {PrimitiveType::Cube, {1, 1, 1}, true, {}},
        {PrimitiveType::Sphere, {1, 1, 1}, true, {}},
        {PrimitiveType::Capsule, {1, 2, 1}, true, {}},
        {PrimitiveType::Cylinder, {1, 2, 1}, true, {}},
        {PrimitiveType::Cone, {1, 1, 1}, true, {}},
        {PrimitiveType::Plane, {10, 0, 10}, false, {0, 1, 0}},
        {PrimitiveType::Quad, {1, 1, 0}, false, {0, 0, -1}},
    };
    for (const Case& c : cases)
    for (int level = 0; level < Mesh::kPrimitiveDetailLevels; ++level) {
        auto m = Mesh::Primitive(c.type, level);
        const std::string name = std::string(PrimitiveTypeName(c.type)) + " at detail " + std::to_string(level);
        std::string why;
        EXPECT_TRUE(m->Validate(&why)) << name << ": " << why;
        EXPECT_GT(m->triangleCount(), 0) << name;
        EXPECT_TRUE(m->bounds().Size() == c.size) << name;
        EXPECT_TRUE(m->bounds().center == Vector3::Zero()) << name;
        for (const Vector3& n : m->normals()) EXPECT_NEAR(n.Magnitude(), 1.0f, 1e-4f) << name;
        if (c.closed) {
            EXPECT_EQ(InwardFaces(*m), 0) << name;
        } else {
            // A centred plane lies in y = 0, so its faces pass through the origin and InwardFaces
            // would report them. The unit normal is compared with the wanted direction instead,
            // which pins down the winding.
            const auto& v = m->vertices();
            const auto& t = m->triangles();
            for (size_t i = 0; i < t.size(); i += 3) {
                Vector3 face = Vector3::Cross(v[t[i + 1]] - v[t[i]], v[t[i + 2]] - v[t[i]]).Normalized();
                EXPECT_TRUE(face == c.facing) << name;
            }
        }
        PrimitiveType parsed{};
        EXPECT_TRUE(ParsePrimitiveType(PrimitiveTypeName(c.type), parsed));
        EXPECT_EQ(parsed, c.type);
        // Level 0 has nothing finer to compare with. Round shapes must lose triangles at each
        // step, while flat ones must return the very same object: the equality is between
        // pointers, not contents.
        if (level > 0) {
            auto finer = Mesh::Primitive(c.type, level - 1);
            const bool round = c.type == PrimitiveType::Sphere || c.type == PrimitiveType::Capsule ||
                               c.type == PrimitiveType::Cylinder || c.type == PrimitiveType::Cone;
            if (round) EXPECT_LT(m->triangleCount(), finer->triangleCount()) << name << " is coarser";
            else EXPECT_EQ(m, finer) << name << ": flat shapes have one level";
        }
    }
    EXPECT_EQ(Mesh::Primitive(PrimitiveType::Sphere, 0), Mesh::Primitive(PrimitiveType::Sphere));
    EXPECT_EQ(Mesh::Primitive(PrimitiveType::Sphere, 99), Mesh::Primitive(PrimitiveType::Sphere, Mesh::kPrimitiveDetailLevels - 1))
        << "levels past the coarsest clamp";
    EXPECT_EQ(Mesh::Primitive(PrimitiveType::Cube), Mesh::Primitive(PrimitiveType::Cube)) << "built once, shared";
    EXPECT_NE(Mesh::CreatePrimitive(PrimitiveType::Cube), Mesh::Primitive(PrimitiveType::Cube));
}

TEST(Mesh, RoundPrimitivesTakeTheCoarsestDetailThatStillLooksRound) {
    struct Case {
        PrimitiveType type;
        float radiusPixels;
        int level;
    } cases[] = {
        {PrimitiveType::Sphere, 200.0f, 0},  // large on screen: full detail
        {PrimitiveType::Sphere, 25.0f, 1},
        {PrimitiveType::Sphere, 5.0f, 2},    // a speck: the coarsest
        {PrimitiveType::Capsule, 5.0f, 2},
        {PrimitiveType::Cylinder, 25.0f, 1},
        {PrimitiveType::Cone, 200.0f, 0},
        {PrimitiveType::Cube, 5.0f, 0},      // flat faces: only one level
        {PrimitiveType::Plane, 1.0f, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Mesh::PrimitiveDetailFor(c.type, c.radiusPixels), c.level)
            << PrimitiveTypeName(c.type) << " of " << c.radiusPixels << " px";
    // The outline of the chosen level stays within the tolerance (the finest level does so up to
    // about 80 px): its widest gap from the true circle is on the equator, between two segments.
    for (float radius : {3.0f, 12.0f, 20.0f, 40.0f, 80.0f}) {
        auto m = Mesh::Primitive(PrimitiveType::Sphere, Mesh::PrimitiveDetailFor(PrimitiveType::Sphere, radius));
        // Counts the vertices on the equator to learn the number of segments. The ring repeats its
        // first vertex at the seam, so 25 vertices mean 24 segments. With no ring at y = 0 the
        // count would be 0, segments -1 and the gap twice the radius, and the check would fail.
        const int segments = static_cast<int>(std::count_if(m->vertices().begin(), m->vertices().end(),
                                                            [](const Vector3& v) { return std::fabs(v.y) < 1e-4f; })) - 1;
        // Halfway between two vertices the chord lies at radius * cos(pi / segments) from the
        // centre. With 24 segments at 80 px the gap is 80 * (1 - 0.99144) = 0.68 px, inside the
        // one-pixel limit.
        const float gap = radius * (1.0f - std::cos(3.14159265f / static_cast<float>(segments)));
        EXPECT_LE(gap, 1.0f + 1e-3f) << radius << " px";
    }
}

TEST(Mesh, ComposedMeshesKeepPartsInPlaceTintedAndFacingOut) {
    std::string error;
    auto m = Mesh::FromJson(R"({"parts": [
        {"primitive": "Cube", "position": [0, 0.5, 0], "scale": [2, 1, 2], "color": "#ff0000"},
        {"primitive": "Cylinder", "position": [0, 2, 0], "rotation": [90, 0, 0], "scale": [0.5, 0.5, 0.5]},
        {"primitive": "Cube", "position": [3, 0.5, 0], "scale": [-1, 1, 1]}]})",
                            "table.mesh.json", &error);
    ASSERT_TRUE(m) << error;
    const int cube = Mesh::Primitive(PrimitiveType::Cube)->vertexCount();
    const int cylinder = Mesh::Primitive(PrimitiveType::Cylinder)->vertexCount();
    EXPECT_EQ(m->vertexCount(), 2 * cube + cylinder);
    // The bounds follow from the parts. The first cube spans -1 to 1 in x and z and 0 to 1 in y.
    // The cylinder is 0.5 x 1 x 0.5 after scaling, and the turn about x lays its long side along
    // z, so its top is 2 + 0.25 = 2.25. The last cube ends at x = 3 + 0.5.
    EXPECT_TRUE(m->bounds().Min() == Vector3(-1, 0, -1));
    EXPECT_TRUE(m->bounds().Max() == Vector3(3.5f, 2.25f, 1));
    // One coloured part is enough to give every vertex a colour, and parts without one are white.
    // Parts are appended in file order, so the first vertex belongs to the red cube.
    ASSERT_EQ(m->colors().size(), m->vertices().size());
    EXPECT_EQ(m->colors()[0], Color(1, 0, 0, 1));
    EXPECT_EQ(m->colors().back(), Color::White());
    // The mirrored cube (negative scale) must still face outwards about its own centre.
    const auto& v = m->vertices();
    const auto& t = m->triangles();
    // A cube has 12 triangles, so the last 36 indices belong to the last part. A scale of -1 on
    // one axis reverses the winding, so composing has to swap the corner order or these dots would
    // come out negative. The part's own centre is subtracted because the outward test only works
    // around the centre.
    for (size_t i = t.size() - 36; i < t.size(); i += 3) {
        Vector3 a = v[t[i]], b = v[t[i + 1]], c = v[t[i + 2]];
        EXPECT_GT(Vector3::Dot(Vector3::Cross(b - a, c - a), (a + b + c) / 3.0f - Vector3(3, 0.5f, 0)), 0.0f);
    }
}

// An error reads as file, JSON path and expectation, where $ is the root and array items count
// from 0. Unknown keys are errors, so a misspelt one is reported instead of being ignored. The
// number 1e39 is valid JSON but exceeds the largest float, about 3.4e38, and is refused.
TEST(Mesh, BadMeshFilesNameTheFileThePlaceAndWhatWasExpected) {
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {"{nope", "chair.mesh.json: $: expected valid JSON"},
        {"[]", "chair.mesh.json: $: expected an object"},
        {R"({"parts": []})", "chair.mesh.json: $.parts: expected a non-empty array"},
        {R"({"part": [{"primitive": "Cube"}]})", "chair.mesh.json: $.part: unknown mesh key"},
        {R"({"parts": [{"primitive": "Teapot"}]})", "chair.mesh.json: $.parts[0].primitive: expected one of"},
        {R"({"parts": [{"primitive": "Cube"}, {"primitive": "Cube", "scale": [1, 2]}]})",
         "chair.mesh.json: $.parts[1].scale: expected an array of three numbers"},
        {R"({"parts": [{"primitive": "Cube", "position": [0, 1e39, 0]}]})",
         "chair.mesh.json: $.parts[0].position: expected an array of three numbers"},
        {R"({"parts": [{"primitive": "Cube", "color": "red"}]})", "chair.mesh.json: $.parts[0].color: expected a colour"},
        {R"({"parts": [{"primitive": "Cube", "colour": "#ff0000"}]})",
         "chair.mesh.json: $.parts[0].colour: unknown part key"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(Mesh::FromJson(c.text, "chair.mesh.json", &error), nullptr) << c.text;
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
    Mesh broken;
    broken.SetVertices({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}});
    broken.SetTriangles({0, 1, 5});
    std::string why;
    EXPECT_FALSE(broken.Validate(&why));
    EXPECT_NE(why.find("past the 3 vertices"), std::string::npos);
    const uint64_t before = broken.version();
    broken.RecalculateNormals();
    EXPECT_GT(broken.version(), before) << "every change reaches the GPU copy";
}

TEST(Material, ReadsItsFileAndRejectsWhatItDoesNotKnow) {
    std::string error;
    auto m = Material::FromJson(R"({"name": "Box", "color": "#c89a5a", "renderMode": "Transparent",
        "emissionColor": [1, 0.5, 0], "emissionRange": [1, 0], "smoothness": 0.6, "doubleSided": true,
        "floats": {"EmissionAmount": 0.25}, "colors": {"_Tint": "#00ff00"}})",
                                "Box.mat.json", &error);
    ASSERT_TRUE(m) << error;
    EXPECT_EQ(m->name, "Box");
    EXPECT_EQ(m->color, Color::FromBytes(0xc8, 0x9a, 0x5a));
    EXPECT_TRUE(m->IsTransparent());
    EXPECT_EQ(m->GetColor("_EmissionColor"), Color(1, 0.5f, 0, 1));
    EXPECT_FLOAT_EQ(m->GetFloat("EmissionAmount"), 0.25f);
    // The amount moves from the first to the second end of emissionRange, here [1, 0]: 1 + (0 - 1)
    // * 0.25 = 0.75. The range may run downwards.
    EXPECT_FLOAT_EQ(m->EmissionIntensity(0.25f), 0.75f) << "glowing at 0, plain at 1";
    EXPECT_EQ(m->GetColor("_Tint"), Color(0, 1, 0, 1));
    EXPECT_TRUE(m->doubleSided);

    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {R"({"colour": "#fff"})", "Box.mat.json: $.colour: unknown material key"},
        {R"({"renderMode": "Fade"})", "Box.mat.json: $.renderMode: expected"},
        {R"({"color": "blue"})", "Box.mat.json: $.color: expected a colour"},
        {R"({"floats": {"EmissionAmount": "high"}})", "Box.mat.json: $.floats.EmissionAmount: expected a number"},
        {R"({"floats": {"EmissionAmount": 1e39}})", "Box.mat.json: $.floats.EmissionAmount: expected a number"},
        {R"({"smoothness": "x"})", "Box.mat.json: $.smoothness: expected a number from 0 to 1"},
        {R"({"smoothness": 1.5})", "Box.mat.json: $.smoothness: expected a number from 0 to 1"},
        {R"({"emissionRange": [0]})", "Box.mat.json: $.emissionRange: expected"},
    };
    for (const Case& c : cases) {
        // The error string is shared by these cases, so a failure must replace the old text: an
        // appended message would no longer start with the expected one.
        EXPECT_EQ(Material::FromJson(c.text, "Box.mat.json", &error), nullptr) << c.text;
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << error;
    }
}

TEST(Material, NamedPropertiesMapToTheFields) {
    Material m;
    EXPECT_FALSE(m.HasProperty("_Wobble"));
    EXPECT_TRUE(m.HasProperty("EmissionAmount"));
    m.SetColor("_Color", Color::Red());
    EXPECT_EQ(m.color, Color::Red());
    EXPECT_EQ(m.GetColor("_BaseColor"), Color::Red());
    EXPECT_FLOAT_EQ(m.GetFloat("EmissionAmount", -1.0f), -1.0f);
    m.SetFloat("EmissionAmount", 0.4f);
    m.SetFloat("EmissionAmount", 0.7f);
    EXPECT_FLOAT_EQ(m.GetFloat("EmissionAmount"), 0.7f);
    EXPECT_FLOAT_EQ(m.EmissionIntensity(0.7f), 0.7f) << "by default the amount brightens";
    EXPECT_FLOAT_EQ(m.EmissionIntensity(3.0f), 1.0f);
}

TEST(Renderer, OwnMaterialCopiesOnceAndPropertyBlocksOverridePerRenderer) {
    Runtime runtime;
    auto shared = std::make_shared<Material>(Color(0.5f, 0.5f, 0.5f));
    shared->SetFloat("EmissionAmount", 0.2f);
    auto* a = CreatePrimitive(PrimitiveType::Cube)->GetComponent<MeshRenderer>();
    auto* b = CreatePrimitive(PrimitiveType::Cube)->GetComponent<MeshRenderer>();
    a->SetMaterial(shared);
    b->SetMaterial(shared);
    // material() gives the renderer a private copy and keeps it, so writing through this pointer
    // changes neither the shared material nor b.
    Material* own = a->material();
    EXPECT_EQ(a->material(), own) << "one copy, made on first use";
    own->SetFloat("EmissionAmount", 0.9f);
    EXPECT_FLOAT_EQ(a->EffectiveEmissionAmount(), 0.9f);
    EXPECT_FLOAT_EQ(b->EffectiveEmissionAmount(), 0.2f);
    EXPECT_FLOAT_EQ(shared->GetFloat("EmissionAmount"), 0.2f);

    MaterialPropertyBlock block;
    block.SetColor("_BaseColor", Color(1, 1, 1, 0.3f));
    block.SetFloat("EmissionAmount", 0.5f);
    b->SetPropertyBlock(block);
    b->color = Color(1, 0, 0, 1);
    // The block's _BaseColor takes the place of the material's grey and is then multiplied by the
    // renderer's color: (1, 1, 1, 0.3) * (1, 0, 0, 1). Were the grey still included, red would be
    // 0.5.
    EXPECT_EQ(b->EffectiveColor(), Color(1, 0, 0, 0.3f)) << "block colour times the renderer's tint";
    EXPECT_FLOAT_EQ(b->EffectiveEmissionAmount(), 0.5f);
    EXPECT_EQ(shared->color, Color(0.5f, 0.5f, 0.5f)) << "the block does not touch the material";
    block.Clear();
    // Setting the emptied block removes the overrides, so the material's grey is back: (0.5, 0.5,
    // 0.5, 1) * (1, 0, 0, 1) = (0.5, 0, 0, 1).
    b->SetPropertyBlock(block);
    EXPECT_EQ(b->EffectiveColor(), Color(0.5f, 0, 0, 1));

    auto* bare = CreatePrimitive(PrimitiveType::Sphere)->GetComponent<MeshRenderer>();
    EXPECT_EQ(&bare->drawnMaterial(), Material::Default().get());
    bare->material()->color = Color::Blue();
    EXPECT_NE(Material::Default()->color, Color::Blue()) << "the default material stays shared and untouched";
}

TEST(Renderer, BoundsFollowTheTransformAndHiddenRenderersLeaveTheDrawList) {
    Runtime runtime;
    GameObject* g = CreatePrimitive(PrimitiveType::Cube);
    g->transform()->SetPosition({1, 2, 3});
    g->transform()->SetLocalScale({2, 1, 4});
    g->transform()->SetEulerAngles({0, 90, 0});
    auto* r = g->GetComponent<MeshRenderer>();
    EXPECT_TRUE(r->bounds().center == Vector3(1, 2, 3));
    // The yaw of 90 degrees turns the local z side onto world x, so the scaled size (2, 1, 4)
    // becomes (4, 1, 2).
    EXPECT_TRUE(r->bounds().Size() == Vector3(4, 1, 2));
    auto listed = [&] { return std::count(Renderer::All().begin(), Renderer::All().end(), r) == 1; };
    EXPECT_TRUE(listed());
    r->SetEnabled(false);
    EXPECT_FALSE(listed());
    r->SetEnabled(true);
    g->SetActive(false);
    EXPECT_FALSE(listed());
    g->SetActive(true);
    EXPECT_TRUE(listed());
    Object::Destroy(g);
    runtime.Frame();
    // By now the object has been destroyed, so r is compared as an address and must not be
    // dereferenced.
    EXPECT_TRUE(std::none_of(Renderer::All().begin(), Renderer::All().end(), [&](Renderer* x) { return x == r; }));
}

TEST(Renderer, CreatePrimitiveRunsTheDecoratorOtherModulesSet) {
    Runtime runtime;
    std::vector<PrimitiveType> seen;
    // The decorator runs inside CreatePrimitive after the MeshRenderer has been added. This one
    // refers to the local vector seen, so it has to be removed before the test ends, or a later
    // CreatePrimitive would write into a dead object.
    SetPrimitiveDecorator([&](GameObject* g, PrimitiveType t) {
        EXPECT_NE(g->GetComponent<MeshRenderer>(), nullptr);
        seen.push_back(t);
    });
    GameObject* g = CreatePrimitive(PrimitiveType::Capsule);
    EXPECT_EQ(g->name(), "Capsule");
    EXPECT_EQ(CreatePrimitive(PrimitiveType::Cube, "Blocker")->name(), "Blocker");
    EXPECT_EQ(seen, (std::vector<PrimitiveType>{PrimitiveType::Capsule, PrimitiveType::Cube}));
    SetPrimitiveDecorator(nullptr);
    CreatePrimitive(PrimitiveType::Cube);
    EXPECT_EQ(seen.size(), 2u);
}
