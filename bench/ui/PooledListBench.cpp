// Cost of one content update of the pooled level list, for 100 and for 100,000 records: the
// list binds only the elements in view, so both should cost about the same.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "game/ui/ItemLayoutController.h"
#include "game/ui/UiGameTypes.h"

namespace {

// A 600-unit view over 100-unit level buttons: seven elements bound at any time.
struct List {
    std::unique_ptr<eng::Runtime> runtime;
    eng::ScrollRect* scroll = nullptr;
    game::ItemLayoutController* list = nullptr;

    explicit List(int records) {
        game::RegisterUiGameTypes();
        runtime = std::make_unique<eng::Runtime>();
        eng::Canvas::SetScreenSizeOverride({1080, 1920});
        eng::GameObject* canvas = eng::UiFactory::CreateCanvas();
        eng::Image* view = eng::UiFactory::CreateImage("List", canvas->transform(), nullptr, eng::Color::White(), {500, 600});
        view->gameObject()->SetActive(false);
        scroll = view->gameObject()->AddComponent<eng::ScrollRect>();
        scroll->horizontal = false;
        eng::RectTransform* content = eng::UiFactory::CreateElement("Content", view->transform(), {0, 0});
        eng::UiFactory::Place(content, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 600});
        content->gameObject()->AddComponent<eng::VerticalLayoutGroup>()->childForceExpandHeight = false;
        scroll->content = content;
        eng::Image* button = eng::UiFactory::CreateImage("Level", canvas->transform(), nullptr, eng::Color::White(), {500, 100});
        eng::Text* number = eng::UiFactory::CreateText("Number", button->transform(), "", 48, eng::Color::White(), {200, 80});
        auto* level = button->gameObject()->AddComponent<game::Level>();
        level->Button = button;
        level->LevelNumber = number;
        auto* tmpl = button->gameObject()->AddComponent<game::LevelElement>();
        button->gameObject()->SetActive(false);
        list = view->gameObject()->AddComponent<game::ItemLayoutController>();
        list->Template = tmpl;
        list->ElementsPoolCapacity = 8;
        for (int i = 1; i <= records; ++i) {
            game::LevelData d;
            d.LevelNumber = i;
            d.IsUnlocked = i % 3 != 0;
            list->Data.push_back(d);
        }
        view->gameObject()->SetActive(true);
        runtime->Frame();
    }
    ~List() { eng::Canvas::SetScreenSizeOverride({0, 0}); }
};

// Scrolls one record forward or back per iteration: one position change, one content update
// that recycles one element and binds it.
void BM_PooledListScrollOneRecord(benchmark::State& state) {
    List l(static_cast<int>(state.range(0)));
    const int n = static_cast<int>(state.range(0));
    const float step = 1.0f / static_cast<float>(n - 6);
    int at = n / 2;
    int dir = 1;
    for (auto _ : state) {
        at += dir;
        if (at >= n - 8 || at <= 1) dir = -dir;
        l.scroll->SetVerticalNormalizedPosition(1.0f - (static_cast<float>(at) + 0.5f) * step);
    }
    state.counters["boundElements"] = static_cast<double>(l.list->ActiveElements.size());
}
BENCHMARK(BM_PooledListScrollOneRecord)->Arg(100)->Arg(100000);

// A content update with nothing to change (the list at rest).
void BM_PooledListUpdateAtRest(benchmark::State& state) {
    List l(static_cast<int>(state.range(0)));
    l.scroll->SetVerticalNormalizedPosition(0.5f);
    for (auto _ : state) l.list->UpdateContent();
}
BENCHMARK(BM_PooledListUpdateAtRest)->Arg(100)->Arg(100000);

// A jump across the list (a scroll bar drag or a fling of many pages): every element rebinds
// in place, whatever the distance.
void BM_PooledListJump(benchmark::State& state) {
    List l(static_cast<int>(state.range(0)));
    bool far = false;
    for (auto _ : state) {
        far = !far;
        l.scroll->SetVerticalNormalizedPosition(far ? 0.1f : 0.9f);
    }
}
BENCHMARK(BM_PooledListJump)->Arg(100)->Arg(100000);

}  // namespace

BENCHMARK_MAIN();
