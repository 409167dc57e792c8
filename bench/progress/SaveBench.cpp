// Saving and loading the save made from the shipped catalogues: the text form alone, and the
// whole round through the disk (temporary file, flush, rename, backup link), and the part of a
// save the frame pays when the background writer does the disk work.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/data/Resources.h"
#include "game/progress/GameManager.h"
#include "game/progress/PlayerData.h"

namespace {

namespace fs = std::filesystem;

struct Setup {
    eng::Runtime runtime;  ///< the save is a runtime's
    fs::path dir;
    Setup() {
        std::string pattern = (fs::temp_directory_path() / "tumble-save-bench-XXXXXX").string();
        dir = ::mkdtemp(pattern.data());
        eng::Application::SetPersistentDataPath(dir);
        eng::Log::SetConsoleLevel(eng::LogLevel::Error);
        game::RegisterProgressTypes();
        game::PlayerData::SetCatalogues(eng::Resources::Load<game::CharactersDB>(game::CharactersDB::kResourcePath),
                                        eng::Resources::Load<game::AccessoryDB>(game::AccessoryDB::kResourcePath),
                                        eng::Resources::Load<game::LevelsDB>(game::LevelsDB::kResourcePath));
        game::PlayerData::Create();
    }
    ~Setup() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

// Built on the first call and kept until exit, so changes one benchmark makes to the save data are
// seen by those that run after it.
Setup& S() {
    static Setup s;
    return s;
}

void BM_SerialiseSave(benchmark::State& state) {
    // The comma runs the setup first, since Instance() is wanted only after Create().
    game::PlayerData* d = (S(), game::PlayerData::Instance());
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = d->ToJsonText();
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_SerialiseSave)->Unit(benchmark::kMicrosecond);

void BM_ParseSave(benchmark::State& state) {
    // Made once outside the loop, so only the parsing is timed.
    const std::string text = (S(), game::PlayerData::Instance()->ToJsonText());
    for (auto _ : state) benchmark::DoNotOptimize(game::PlayerData::FromJsonText(text, nullptr));
}
BENCHMARK(BM_ParseSave)->Unit(benchmark::kMicrosecond);

void BM_SaveToDisk(benchmark::State& state) {
    game::PlayerData* d = (S(), game::PlayerData::Instance());
    for (auto _ : state) {
        // Gives each save a new coin count, so successive saves differ in content.
        d->coins += 1;
        benchmark::DoNotOptimize(d->Save());
    }
}
BENCHMARK(BM_SaveToDisk)->Unit(benchmark::kMicrosecond);

// What a save costs the frame in the program: serialising and handing the text to the
// background writer (the durable write above then happens on the writer's thread; saves that
// come faster than the disk replace the one waiting).
void BM_SaveHandedToWriter(benchmark::State& state) {
    game::PlayerData* d = (S(), game::PlayerData::Instance());
    game::PlayerData::StartBackgroundWriter();
    for (auto _ : state) {
        d->coins += 1;
        benchmark::DoNotOptimize(d->Save());
    }
    // After the loop, outside the timing: the last save reaches the disk before the next bench.
    game::PlayerData::Flush();
    game::PlayerData::StopBackgroundWriter();
}
BENCHMARK(BM_SaveHandedToWriter)->Unit(benchmark::kMicrosecond);

void BM_LoadFromDisk(benchmark::State& state) {
    S();
    for (auto _ : state) {
        game::PlayerData::Instance()->Load();
        benchmark::DoNotOptimize(game::PlayerData::Instance());
    }
}
BENCHMARK(BM_LoadFromDisk)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
