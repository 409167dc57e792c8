// Cost of the offline service backends: one event line written to a JSONL log, the ad
// network's per-frame tick, and an impression report handed to the background thread and
// waited for (what every shown ad costs in a headless run).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/services/offline/OfflineServices.h"

namespace {

// Members are destroyed in reverse order, so the runtime the services were built on outlives them.
// Each benchmark constructs its own fixture ahead of its timed loop, which keeps set-up out of the
// measurement.
struct Fixture {
    Fixture() {
        // The process id in the name keeps two bench processes running at once from sharing, and
        // then deleting, one directory.
        dir = std::filesystem::temp_directory_path() / ("tumble-bench-services-" + std::to_string(::getpid()));
        // Must come before the services are constructed, so that they start with the temporary
        // path already set.
        eng::Application::SetPersistentDataPath(dir);
        eng::OfflineServicesOptions o;
        eng::LocalAdNetworkSettings s;
        s.initializeSeconds = 0.0f;
        o.adNetwork = s;
        o.deterministic = true;
        services = std::make_unique<eng::OfflineServices>(runtime, o);
        runtime.Frame();
    }
    ~Fixture() {
        // The services go first, so the directory isn't removed while they still exist.
        services.reset();
        // The error_code overload reports a failed removal instead of throwing, and a throw out of
        // a destructor would end the process.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path dir;
    eng::Runtime runtime;
    std::unique_ptr<eng::OfflineServices> services;
};

void BM_AnalyticsProgressionEvent(benchmark::State& state) {
    Fixture f;
    for (auto _ : state) f.services->analytics().AddProgressionEvent(eng::ProgressionStatus::Complete, "Level 3");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AnalyticsProgressionEvent);

void BM_AttributionEvent(benchmark::State& state) {
    Fixture f;
    // Built once outside the loop, so only the send is timed.
    const eng::AttributionParams params{{"af_success", "true"}, {"af_tutorial_id", "1"},
                                        {"af_tutorial_content", "Character Movement"}};
    for (auto _ : state) f.services->attribution().SendEvent("af_tutorial_completion", params);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AttributionEvent);

void BM_AdNetworkTickIdle(benchmark::State& state) {
    Fixture f;
    auto& ads = f.services->ads();
    ads.RegisterInterstitialAdUnits({"0123456789abcdef0123456789abcdef"});
    ads.RegisterRewardedVideoAdUnits({"fedcba9876543210fedcba9876543210"});
    ads.RegisterBannerAdUnits({"00000000000000000000000000000001"});
    for (auto _ : state) ads.Tick();
}
BENCHMARK(BM_AdNetworkTickIdle);

void BM_BackgroundHandoffSynchronous(benchmark::State& state) {
    eng::BackgroundWorker worker("bench", true);
    int n = 0;
    for (auto _ : state) worker.Post([&n] { ++n; });
    // Makes the final count observable, so the increments can't be optimised away.
    benchmark::DoNotOptimize(n);
}
BENCHMARK(BM_BackgroundHandoffSynchronous);

}  // namespace

BENCHMARK_MAIN();
