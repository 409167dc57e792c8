// Cost of one layout of a game screen at rest (what every frame pays): a HUD of a few dozen
// elements, nested a few levels deep, with a column and a row laid out by groups and a fitted
// label; and the same after a change of shape (an element re-parented) every iteration.
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <memory>

#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiFactory.h"
#include "engine/ui/UiTypes.h"

namespace {

struct Hud {
    std::unique_ptr<eng::Runtime> runtime;
    eng::Canvas* canvas = nullptr;
    eng::RectTransform* column = nullptr;
    eng::RectTransform* row = nullptr;

    Hud() {
        eng::RegisterUiTypes();
        runtime = std::make_unique<eng::Runtime>();
        eng::Canvas::SetScreenSizeOverride({1080, 1920});
        eng::GameObject* root = eng::UiFactory::CreateCanvas();
        canvas = root->GetComponent<eng::Canvas>();
        // Corner panels with badges, three levels deep, as counters and buttons sit.
        for (int p = 0; p < 4; ++p) {
            eng::RectTransform* panel = eng::UiFactory::CreateElement(fmt::format("Panel{}", p), root->transform(), {400, 300});
            for (int b = 0; b < 4; ++b) {
                eng::RectTransform* badge = eng::UiFactory::CreateElement("Badge", panel->transform(), {80, 80});
                eng::UiFactory::CreateElement("Icon", badge->transform(), {40, 40});
            }
        }
        column = eng::UiFactory::CreateElement("Column", root->transform(), {300, 900});
        auto* v = column->gameObject()->AddComponent<eng::VerticalLayoutGroup>();
        v->spacing = 10;
        v->childForceExpandHeight = false;
        for (int i = 0; i < 8; ++i) eng::UiFactory::CreateElement(fmt::format("Item{}", i), column->transform(), {300, 90});
        row = eng::UiFactory::CreateElement("Row", root->transform(), {800, 120});
        row->gameObject()->AddComponent<eng::HorizontalLayoutGroup>()->spacing = 8;
        row->gameObject()->AddComponent<eng::ContentSizeFitter>()->horizontalFit = eng::FitMode::PreferredSize;
        for (int i = 0; i < 6; ++i) eng::UiFactory::CreateElement(fmt::format("Slot{}", i), row->transform(), {100, 100});
        eng::Canvas::UpdateAllLayouts();
    }
    ~Hud() { eng::Canvas::SetScreenSizeOverride({0, 0}); }
};

void BM_CanvasLayoutAtRest(benchmark::State& state) {
    Hud h;
    for (auto _ : state) eng::Canvas::UpdateAllLayouts();
}
BENCHMARK(BM_CanvasLayoutAtRest);

// One element moves between the column and the row before each layout.
void BM_CanvasLayoutAfterAReparent(benchmark::State& state) {
    Hud h;
    eng::Transform* moving = h.column->transform()->GetChild(0);
    bool inRow = false;
    for (auto _ : state) {
        inRow = !inRow;
        moving->SetParent(inRow ? h.row->transform() : h.column->transform(), false);
        eng::Canvas::UpdateAllLayouts();
    }
}
BENCHMARK(BM_CanvasLayoutAfterAReparent);

}  // namespace

BENCHMARK_MAIN();
