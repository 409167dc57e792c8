// Renders the shop icon of every catalogue item with the game's own renderer, off screen:
// "Shop/Icons/<id>.png" for each character (its shop model) and each accessory (its model made
// for the first character). Each item is drawn twice, over black and over white, from the same
// frame of game time; the difference gives every pixel's coverage, so the icon keeps soft edges
// and glowing particles on a transparent background.
// Usage: tumble_shop_icons <output folder> [stamp file]
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <stb_image.h>
#include <stb_image_write.h>

#include "app/Modules.h"
#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/data/Prefab.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneLoader.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/Window.h"
#include "game/progress/Catalogues.h"
#include "game/shop/EquipmentSpawner.h"

namespace fs = std::filesystem;

namespace {

constexpr int kSize = 256;  ///< pixels per side

// The studio: a warm key light from the upper left, soft ambient light, no fog or vignette.
constexpr const char* kStudio = R"({"objects": [
  {"name": "Render Settings", "components": [{"type": "RenderSettings", "environment":
    {"ambientIntensity": 1.25, "fogStartDistance": 500, "fogEndDistance": 1000, "vignette": 0, "shadowDistance": 8}}]},
  {"name": "Key Light", "transform": {"rotation": [40, 30, 0]},
   "components": [{"type": "Light", "color": "#fff4e6", "intensity": 1.2, "shadowStrength": 0.3}]},
  {"name": "Camera", "components": [{"type": "Camera", "fieldOfView": 22, "nearClipPlane": 0.05, "farClipPlane": 50,
    "clearFlags": "SolidColor", "backgroundColor": "#000000"}]}
]})";

struct Rgb {
    std::vector<unsigned char> pixels;
    int w = 0, h = 0;
};

bool ReadPng(const fs::path& file, Rgb& out) {
    int n = 0;
    unsigned char* data = stbi_load(file.c_str(), &out.w, &out.h, &n, 3);
    if (!data) return false;
    out.pixels.assign(data, data + static_cast<size_t>(out.w) * out.h * 3);
    stbi_image_free(data);
    return true;
}

/// Coverage from the two backgrounds: over black a pixel is a*c, over white a*c + (1 - a).
bool WriteIcon(const Rgb& black, const Rgb& white, const fs::path& file) {
    if (black.w != white.w || black.h != white.h || black.pixels.empty()) return false;
    std::vector<unsigned char> rgba(static_cast<size_t>(black.w) * black.h * 4);
    for (size_t i = 0, n = static_cast<size_t>(black.w) * black.h; i < n; ++i) {
        float diff = 0.0f;
        for (int c = 0; c < 3; ++c) diff += static_cast<float>(white.pixels[i * 3 + c]) - black.pixels[i * 3 + c];
        const float a = std::fmin(std::fmax(1.0f - diff / (3.0f * 255.0f), 0.0f), 1.0f);
        for (int c = 0; c < 3; ++c) {
            const float v = a > 0.004f ? black.pixels[i * 3 + c] / a : 0.0f;
            rgba[i * 4 + c] = static_cast<unsigned char>(std::fmin(v, 255.0f) + 0.5f);
        }
        rgba[i * 4 + 3] = static_cast<unsigned char>(a * 255.0f + 0.5f);
    }
    return stbi_write_png(file.c_str(), black.w, black.h, 4, rgba.data(), black.w * 4) != 0;
}

class Studio {
public:
    Studio(eng::Runtime& runtime, eng::RenderSystem& render) : runtime_(runtime), render_(render) {}

    /// Draws the template at `path` into `file`; false (with a line on stderr) on failure.
    bool Shoot(const std::string& path, const fs::path& file, const fs::path& scratch) {
        auto model = eng::Resources::Load<eng::Prefab>(path);
        if (!model) {
            std::fprintf(stderr, "tumble_shop_icons: no model at %s\n", path.c_str());
            return false;
        }
        runtime_.ReplaceActiveScene(std::make_unique<eng::Scene>("Shop Icons"));
        eng::Time::SetTimeScale(1.0f);
        eng::DataProblems problems;
        auto studio = eng::SceneFile::Parse(kStudio, eng::DataFileKind::Scene, "icon studio", problems);
        eng::Scene* scene = &runtime_.ActiveScene();
        eng::StagedObjects staged = eng::SceneLoader::Build(*studio, *scene, problems);
        runtime_.BeginActivationBatch();
        staged.Commit();
        eng::GameObject* item = eng::InstantiatePrefab(*model);
        // The icon shows the item alone, not dressed in anyone's equipment.
        for (auto* spawner : item->GetComponentsInChildren<game::EquipmentSpawner>(true)) spawner->SetEnabled(false);
        runtime_.EndActivationBatch();
        eng::Camera* camera = nullptr;
        for (eng::GameObject* root : scene->GetRootGameObjects())
            if (auto* c = root->GetComponent<eng::Camera>()) camera = c;
        if (!camera || !item) return false;

        // Let particles fill in, then frame what is drawn.
        runtime_.Frames(45);
        eng::Bounds box;
        bool any = false;
        for (eng::Renderer* r : item->GetComponentsInChildren<eng::Renderer>()) {
            eng::Bounds b = r->bounds();
            if (b.Size().SqrMagnitude() <= 0.0f) continue;
            if (!any) box = b;
            else box.Encapsulate(b);
            any = true;
        }
        if (!any) box = eng::Bounds(item->transform()->position() + eng::Vector3(0, 0.15f, 0), eng::Vector3(0.5f, 0.5f, 0.5f));
        // A flat item (a trail's glow under the feet) is seen from higher up, so it reads as a disc.
        const bool flat = box.extents.y < 0.3f * std::fmax(box.extents.x, box.extents.z);
        const eng::Vector3 view = (flat ? eng::Vector3(0.3f, 1.1f, 1.0f) : eng::Vector3(0.45f, 0.3f, 1.0f)).Normalized();
        // Fit the box's larger side across the square picture, seen from a little off centre.
        const float half = std::fmax(std::fmax(box.extents.x, box.extents.z) * 1.1f, box.extents.y);
        const float distance = std::fmax(half, 0.05f) * 1.1f / std::tan(camera->fieldOfView * 0.5f * 3.14159265f / 180.0f) +
                               std::fmax(box.extents.x, box.extents.z);
        camera->transform()->SetPosition(box.center + view * distance);
        camera->transform()->LookAt(box.center);

        const fs::path blackFile = scratch / "black.png", whiteFile = scratch / "white.png";
        if (!Capture(blackFile)) return false;
        // The same frame again over white: no game time passes.
        eng::Time::SetTimeScale(0.0f);
        camera->backgroundColor = eng::Color::White();
        if (!Capture(whiteFile)) return false;
        eng::Time::SetTimeScale(1.0f);
        Rgb black, white;
        if (!ReadPng(blackFile, black) || !ReadPng(whiteFile, white) || !WriteIcon(black, white, file)) {
            std::fprintf(stderr, "tumble_shop_icons: cannot write %s\n", file.c_str());
            return false;
        }
        return true;
    }

private:
    bool Capture(const fs::path& file) {
        bool done = false, ok = false;
        render_.RequestScreenshot(file.string(), [&](bool success, const std::string&) {
            done = true;
            ok = success;
        });
        for (int i = 0; i < 4 && !done; ++i) runtime_.Frame();
        return ok;
    }

    eng::Runtime& runtime_;
    eng::RenderSystem& render_;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s <output folder> [stamp file]\n", argv[0]);
        return 2;
    }
    const fs::path out = argv[1];
    std::error_code ec;
    fs::create_directories(out, ec);
    // Drawn off screen: the build needs no display.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    eng::Log::SetConsoleLevel(eng::LogLevel::Error);
    app::ConnectModules();
    eng::Runtime runtime(std::make_unique<eng::SyntheticClock>(1.0 / 30.0));
    eng::WindowSettings settings;
    settings.width = settings.height = kSize;
    settings.hidden = true;
    settings.resizable = false;
    settings.vsync = false;
    settings.maxFps = 0;
    settings.msaaOnSoftwareRenderer = true;
    std::string error;
    std::unique_ptr<eng::Window> window = eng::Window::Open(settings, &error);
    if (!window) {
        std::fprintf(stderr, "tumble_shop_icons: %s\n", error.c_str());
        return 1;
    }
    auto render = std::make_unique<eng::RenderSystem>(window.get());
    runtime.AddSystem(window.get());
    runtime.AddSystem(render.get());

    auto characters = eng::Resources::Load<game::CharactersDB>(game::CharactersDB::kResourcePath);
    auto accessories = eng::Resources::Load<game::AccessoryDB>(game::AccessoryDB::kResourcePath);
    if (!characters || characters->characters.empty() || !accessories) {
        std::fprintf(stderr, "tumble_shop_icons: the catalogues did not load\n");
        return 1;
    }
    const std::string wearer = characters->characters.front().uniqueID;
    Studio studio(runtime, *render);
    int drawn = 0;
    bool ok = true;
    for (const auto& c : characters->characters) {
        ok = studio.Shoot("Shop/Characters/" + c.uniqueID, out / (c.uniqueID + ".png"), out) && ok;
        ++drawn;
    }
    for (const auto& a : accessories->accessories) {
        ok = studio.Shoot("Accessories/" + wearer + "/" + a.uniqueID, out / (a.uniqueID + ".png"), out) && ok;
        ++drawn;
    }
    fs::remove(out / "black.png", ec);
    fs::remove(out / "white.png", ec);
    runtime.ReplaceActiveScene(std::make_unique<eng::Scene>("Empty"));
    runtime.RemoveSystem(render.get());
    runtime.RemoveSystem(window.get());
    render.reset();
    window.reset();
    if (!ok) return 1;
    if (argc == 3) std::ofstream(argv[2]) << drawn << " icons\n";
    std::printf("drew %d shop icons into %s\n", drawn, out.c_str());
    return 0;
}
