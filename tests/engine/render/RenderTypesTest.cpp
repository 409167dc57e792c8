// The render module as the data layer sees it: asset loaders, authored field names, copies.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/data/DataProblem.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneLoader.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTypes.h"
#include "tests/engine/core/TempDataDir.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// Gives each test a temporary data folder and a live runtime. Files written with Write are found
// by resource path, and LoadScene turns scene text into live objects whose components the tests
// then inspect. No window or renderer is involved.
class RenderTypesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Scene text names components by type, such as "Camera", so the render types have to be
        // registered before any scene is loaded.
        RegisterRenderTypes();
        fs::create_directories(root_ / "Materials");
        fs::create_directories(root_ / "Meshes");
        Resources::SetRoots({root_});
    }
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the next line loads it. Paths are relative to the data folder and rely on the two
    // subfolders made in SetUp.
    void Write(const std::string& relative, const std::string& text) { std::ofstream(root_ / relative) << text; }

    // Parses, builds staged objects, then commits them to the active scene. Text that cannot be
    // parsed gives an empty list, with the reasons in problems. The returned roots are plain
    // pointers in file order, which the tests use as indexes.
    std::vector<GameObject*> LoadScene(const std::string& text, DataProblems& problems) {
        auto file = SceneFile::Parse(text, DataFileKind::Scene, "test.json", problems);
        if (!file) return {};
        StagedObjects staged = SceneLoader::Build(*file, runtime_.ActiveScene(), problems);
        // Declared after staged, so it spans the commit and is destroyed first, while the staged
        // objects still exist.
        ActivationBatch batch;
        staged.Commit();
        return staged.roots;
    }

    eng::testing::TempDir folder_{"render-types"};
    // A reference into folder_, so it has to be declared after it: members are initialised in the
    // order of declaration.
    const fs::path& root_ = folder_.path();
    Runtime runtime_;
};

}  // namespace

// Resource paths leave out the ending: "Materials/Red" finds Red.mat.json and "Meshes/Stool" finds
// Stool.mesh.json, with the requested type deciding which loader is used.
TEST_F(RenderTypesTest, MaterialsAndMeshesLoadByResourcePath) {
    Write("Materials/Red.mat.json", R"({"color": "#ff0000", "floats": {"EmissionAmount": 0.5}})");
    Write(
        "Meshes/Stool.mesh.json",
        R"({"parts": [{"primitive": "Cylinder", "scale": [0.5, 0.4, 0.5]}, {"primitive": "Cube", "position": [0, 0.45, 0]}]})");
    Write("Materials/Broken.mat.json", R"({"color": 12})");
    auto red = Resources::Load<Material>("Materials/Red");
    ASSERT_TRUE(red);
    EXPECT_EQ(red->color, Color(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(red->GetFloat("EmissionAmount"), 0.5f);
    // Compares the pointers, not the contents, so an equal second copy would fail.
    EXPECT_EQ(Resources::Load<Material>("Materials/Red"), red) << "loaded once, then shared";
    auto stool = Resources::Load<Mesh>("Meshes/Stool");
    ASSERT_TRUE(stool);
    // The parts are joined without merging vertices, so the total is exactly the sum of the two
    // primitives.
    EXPECT_EQ(stool->vertexCount(), Mesh::Primitive(PrimitiveType::Cylinder)->vertexCount() +
                                        Mesh::Primitive(PrimitiveType::Cube)->vertexCount());
    Log::Capture capture;
    EXPECT_FALSE(Resources::Load<Material>("Materials/Broken"));
    // The message has to give both the file and the place in it, so that an author can find the
    // bad value.
    EXPECT_TRUE(capture.ContainsPart("Broken.mat.json: $.color: expected a colour"));
    EXPECT_FALSE(Resources::Load<Material>("Materials/Missing"));
}

// Goes through the whole path from JSON text to live components, with nested groups, enum names,
// colours and ranges. The names in the text are the format that authors write, so renaming a field
// in code without keeping its authored name fails here.
TEST_F(RenderTypesTest, SceneFilesSetTheAuthoredFieldsByTheirNames) {
    Write("Materials/Blue.mat.json", R"({"color": "#0000ff"})");
    DataProblems problems;
    auto roots = LoadScene(R"({"objects": [
      {"name": "Main Camera", "tag": "MainCamera", "components": [
        {"type": "Camera", "fieldOfView": 40, "nearClipPlane": 0.5, "clearFlags": "SolidColor",
         "backgroundColor": "#336699"}]},
      {"name": "Sun", "components": [{"type": "Light", "intensity": 1.2, "shadows": "Hard"}]},
      {"name": "Look", "components": [{"type": "RenderSettings", "environment": {"fog": false, "vignette": 0.3}}]},
      {"name": "Ball", "components": [
        {"type": "MeshRenderer", "primitive": "Sphere", "material": "Materials/Blue", "castShadows": false,
         "color": "#ff8080"},
        {"type": "Outline", "outlineWidth": 6, "outlineColor": "#ffff00"}]},
      {"name": "Dust", "components": [{"type": "ParticleSystem",
        "main": {"startSize": {"min": 0.2, "max": 0.4}, "maxParticles": 50, "simulationSpace": "World", "playOnAwake": false},
        "emission": {"rateOverTime": {"min": 12, "max": 12}, "bursts": [{"time": 0.5, "count": 7}]},
        "shape": {"shapeType": "Sphere", "radius": 0.3},
        "render": {"shape": "Star", "blend": "Additive"}}]}]})",
                           problems);
    ASSERT_TRUE(problems.empty()) << problems.all().front().ToString();
    // Fatal, because the checks below index into roots by position.
    ASSERT_EQ(roots.size(), 5u);
    Camera* cam = Camera::main();
    ASSERT_NE(cam, nullptr);
    EXPECT_FLOAT_EQ(cam->fieldOfView, 40.0f);
    EXPECT_FLOAT_EQ(cam->nearClipPlane, 0.5f);
    EXPECT_EQ(cam->clearFlags, CameraClearFlags::SolidColor);
    Light* sun = roots[1]->GetComponent<Light>();
    EXPECT_EQ(sun->shadows, LightShadows::Hard);
    EXPECT_EQ(Light::sun(), sun);
    EXPECT_FALSE(RenderSettings::Active().fog);
    EXPECT_FLOAT_EQ(RenderSettings::Active().vignette, 0.3f);
    auto* ball = roots[3]->GetComponent<MeshRenderer>();
    EXPECT_EQ(ball->primitive, PrimitiveType::Sphere);
    // The renderer has both a material and a colour of its own (#ff8080). The blue result shows
    // that the assigned material decides what is drawn.
    EXPECT_EQ(ball->drawnMaterial().color, Color(0, 0, 1, 1));
    EXPECT_FALSE(ball->castShadows);
    auto* outline = roots[3]->GetComponent<Outline>();
    // The scene text lists no renderers for the outline, so this entry can only come from the
    // object itself.
    ASSERT_EQ(outline->renderers.size(), 1u) << "the renderers under it, taken when it woke";
    EXPECT_EQ(outline->renderers[0].Get(), ball);
    auto* dust = roots[4]->GetComponent<ParticleSystem>();
    EXPECT_FLOAT_EQ(dust->main.startSize.max, 0.4f);
    EXPECT_EQ(dust->main.simulationSpace, ParticleSystemSimulationSpace::World);
    ASSERT_EQ(dust->emission.bursts.size(), 1u);
    EXPECT_EQ(dust->emission.bursts[0].count, 7);
    EXPECT_EQ(dust->render.shape, ParticleShape::Star);
    // playOnAwake is false in the text, so loading the scene must not start the effect.
    EXPECT_FALSE(dust->IsPlaying());
}

// Sets values at several depths, from plain fields to lists inside nested groups, then copies the
// object and reads them from the copy. A field left out of the copying would come back with its
// default value.
TEST_F(RenderTypesTest, CopiesCarryEveryAuthoredField) {
    GameObject* original = GameObject::Create("Effect");
    auto* r = original->AddComponent<MeshRenderer>();
    r->primitive = PrimitiveType::Cone;
    r->color = Color(0.2f, 0.4f, 0.6f);
    r->receiveShadows = false;
    auto* ps = original->AddComponent<ParticleSystem>();
    ps->main.duration = 1.5f;
    ps->main.startColor.palette = {Color::Red(), Color::Green()};
    // The last value, 0.5, is the probability read back below; checking the final member shows
    // that the whole burst was copied.
    ps->emission.bursts = {ParticleBurst{0.25f, 9, 2, 0.1f, 0.5f}};
    ps->collision.enabled = true;
    GameObject* copy = Instantiate(original);
    auto* r2 = copy->GetComponent<MeshRenderer>();
    auto* ps2 = copy->GetComponent<ParticleSystem>();
    ASSERT_TRUE(r2 && ps2);
    EXPECT_EQ(r2->primitive, PrimitiveType::Cone);
    EXPECT_EQ(r2->color, Color(0.2f, 0.4f, 0.6f));
    EXPECT_FALSE(r2->receiveShadows);
    EXPECT_FLOAT_EQ(ps2->main.duration, 1.5f) << "the duration a self-destructing object waits for";
    EXPECT_EQ(ps2->main.startColor.palette.size(), 2u);
    ASSERT_EQ(ps2->emission.bursts.size(), 1u);
    EXPECT_FLOAT_EQ(ps2->emission.bursts[0].probability, 0.5f);
    EXPECT_TRUE(ps2->collision.enabled);
}
