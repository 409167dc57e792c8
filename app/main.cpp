// The tumble program: parses the command line, prepares the data folder and the log, runs
// the frame loop and reports its figures.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <vector>

#include "app/Modules.h"
#include "app/InputScript.h"
#include "app/LevelWatch.h"
#include "app/Options.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"
#include "engine/core/Runtime.h"
#include "engine/data/SceneManager.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/data/Validator.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Localization.h"
#include "engine/ui/VirtualInput.h"
#include "game/bot/Autoplay.h"
#include "engine/math/Random.h"
#include "game/progress/GameManager.h"
#include "game/progress/PlayerData.h"

namespace {

double PeakMegabytes() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // The figure is the highest of the whole process so far, start-up and scene loading included,
    // not the memory in use now.
    return static_cast<double>(u.ru_maxrss) / 1024.0;  // ru_maxrss is in KiB on Linux
}

int Run(const app::Options& opt) {
    if (!opt.logFile.empty() && !eng::Log::SetFile(opt.logFile)) {
        std::fprintf(stderr, "tumble: cannot open the log file %s\n", opt.logFile.c_str());
        return 1;
    }
    std::string error;
    std::filesystem::path dataDir = opt.dataDir.empty() ? eng::Application::DefaultDataPath() : std::filesystem::path(opt.dataDir);
    if (!eng::Application::SetPersistentDataPath(dataDir, &error)) {
        eng::Log::Error(error);
        return 1;
    }
    if (opt.seed) eng::Random::InitState(*opt.seed);
    if (!opt.character.empty()) {
        app::ConnectModules();
        std::string characterError;
        std::optional<std::string> id = app::ResolveCharacter(opt.character, characterError);
        if (!id) {
            std::fprintf(stderr, "tumble: --character: %s\n", characterError.c_str());
            return 2;
        }
        game::GameManager::ChooseCharacterForRun(*id);
    }

    std::vector<app::ScriptEvent> script;
    if (!opt.script.empty()) {
        std::string scriptError;
        if (!app::LoadScript(opt.script, script, scriptError)) {
            std::fprintf(stderr, "tumble: bad script: %s\n", scriptError.c_str());
            return 2;
        }
    }
    const bool headless = opt.headless;
    if (headless && !opt.screenshot.empty()) {
        eng::Log::Error("--screenshot needs a window: run it without --headless (under Xvfb on a machine without a display)");
        return 1;
    }
    eng::Application::SetHeadless(headless);
    // Once the options and the script are found sound: one running game per data folder; a
    // folder nothing can be written to is played without saving (a warning shows while saves fail).
    eng::DataFolderLock folderLock;
    if (folderLock.Acquire(&error) == eng::DataFolderLock::Result::InUse) {
        eng::Log::Errorf("Cannot start: {}", error);
        return 1;
    }
    if (!eng::Application::CanWritePersistentData(&error))
        eng::Log::Errorf("{}; the game plays, but progress cannot be saved", error);
    app::ConnectModules();
    // The stored choice, else the system locale; before the first scene shows any text.
    eng::Localization::ApplyStartLanguage();
    // Headless runs advance a synthetic clock; a window runs on the wall clock, except for a
    // screenshot, which must show the same game time on every machine.
    std::unique_ptr<eng::Clock> clock;
    if (headless || !opt.screenshot.empty())
        clock = std::make_unique<eng::SyntheticClock>(opt.frameDt);
    else
        clock = std::make_unique<eng::SystemClock>();
    eng::Runtime runtime(std::move(clock));
    // The save is the runtime's: however the run ends, the runtime lets the writer finish what
    // is queued before it goes.
    game::PlayerData::StartBackgroundWriter();
    std::string windowError;
    app::Systems systems(runtime, headless, &windowError, !opt.screenshot.empty());
    if (!systems.ok()) {
        eng::Log::Error(windowError);
        return 1;
    }
    // Programmed input comes after the devices' events and before the frame reads them.
    eng::VirtualInput virtualInput;
    runtime.AddSystem(&virtualInput);
    std::unique_ptr<app::ScriptPlayer> scriptPlayer;
    if (!script.empty()) {
        scriptPlayer = std::make_unique<app::ScriptPlayer>(std::move(script), virtualInput);
        runtime.AddSystem(scriptPlayer.get());
    }
    std::unique_ptr<eng::EngineSystem> bot;
    if (opt.autoplay) {
        bot = game::MakePlayerBot(virtualInput, opt.seed.value_or(1));
        runtime.AddSystem(bot.get());
    }
    app::LevelWatch watch;
    runtime.AddSystem(&watch);
    // However the run ends, the scenes go first and then the systems added here, before any of
    // them is destroyed (the runtime must not be left holding a system that is gone).
    struct Teardown {
        eng::Runtime& runtime;
        std::vector<eng::EngineSystem*> added;
        bool done = false;
        void Run() {
            if (done) return;
            done = true;
            runtime.UnloadAll();
            for (auto it = added.rbegin(); it != added.rend(); ++it) runtime.RemoveSystem(*it);
        }
        ~Teardown() { Run(); }
    } teardown{runtime, {&virtualInput, scriptPlayer.get(), bot.get(), &watch}};
    std::erase(teardown.added, nullptr);
    const std::vector<std::string>& order = eng::SceneManager::BuildList();
    const std::string boot = order.empty() ? std::string() : order.front();
    std::string first = opt.scene.empty() ? boot : opt.scene;
    // A level asked for by name boots as the game does (the save, the services and the progress
    // controller), which then goes straight into play in that level; any other scene starts on
    // its own.
    if (first != boot && !boot.empty() && game::GameManager::IsLevelScene(first)) {
        game::GameManager::StartAtLevel(first);
        first = boot;
    }
    if (!first.empty() && !eng::SceneManager::LoadSceneNow(first)) {
        eng::Log::Errorf("Cannot start: the scene \"{}\" could not be loaded", first);
        return 1;
    }
    // A bot run told how many levels to win runs until it has won them; any other headless run
    // needs an end, so it gets a short default.
    const bool openEnded = headless && !opt.frames && !opt.maxSeconds && !opt.levels;
    if (openEnded)
        eng::Log::Info("Headless run: give --frames N or --max-seconds S to stop (stopping after 600 frames)");

    auto wallStart = std::chrono::steady_clock::now();
    long frames = 0;
    bool shotRequested = false, shotDone = false, shotOk = false;
    for (;;) {
        if (shotDone) break;
        if (!opt.screenshot.empty() && !shotRequested && runtime.time().time + 1e-9 >= opt.screenshotAt) {
            shotRequested = true;
            // The renderer logs the outcome; the run ends once the file is written.
            systems.renderer()->RequestScreenshot(opt.screenshot, [&](bool ok, const std::string&) {
                shotDone = true;
                shotOk = ok;
            });
        }
        if (opt.levels && watch.wins() >= *opt.levels) break;
        if (opt.frames && frames >= *opt.frames) break;
        if (opt.maxSeconds && runtime.time().time >= *opt.maxSeconds) break;
        if (runtime.QuitRequested()) break;
        if (openEnded && frames >= 600) break;
        runtime.Frame();
        ++frames;
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    const eng::PhysicsWorld* physics = runtime.GetSystem<eng::PhysicsWorld>();
    const double physicsSeconds = physics ? physics->stepSeconds() : 0.0;
    const double bulletSeconds = physics ? physics->bulletStepSeconds() : 0.0;
    const eng::FrameTimes& frameTimes = runtime.frameTimes();
    const double frameSeconds = frameTimes.total();
    int code = 0;
    if (opt.levels && watch.wins() < *opt.levels) {
        eng::Log::Errorf("Stopped after {:.1f} s of game time with {} of {} levels won", runtime.time().time, watch.wins(),
                         *opt.levels);
        code = 3;
    }
    teardown.Run();
    // Whatever is held only in memory (the last win's coins) is written now, and a save that
    // failed is tried again; if it still fails the run must not look like a success.
    if (!game::PlayerData::SaveAtExit()) code = 1;
    if (!opt.screenshot.empty() && !shotOk) return 1;
    if (opt.stats) {
        double game = runtime.time().time;
        std::printf("frames: %ld\ngame seconds: %.3f\nwall seconds: %.3f\nreal-time factor: %.1f\npeak memory MB: %.1f\n",
                    frames, game, wall, wall > 0 ? game / wall : 0.0, PeakMegabytes());
        std::printf("physics step seconds: %.3f (%.0f %% of wall)\n", physicsSeconds,
                    wall > 0 ? 100.0 * physicsSeconds / wall : 0.0);
        // Bullet's own step beside the frames that hold it: the rest is the game around it.
        std::printf("bullet step seconds: %.3f; frames %.3f; the rest costs %.2f x Bullet's step\n", bulletSeconds,
                    frameSeconds, bulletSeconds > 0 ? (frameSeconds - bulletSeconds) / bulletSeconds : 0.0);
        std::printf("frame time ms (without the pacing wait): median %.2f p95 %.2f p99 %.2f max %.2f\n",
                    1e3 * frameTimes.Median(), 1e3 * frameTimes.Percentile(0.95), 1e3 * frameTimes.Percentile(0.99),
                    1e3 * frameTimes.longest());
    }
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    app::Options opt;
    if (auto code = app::ParseOptions(argc, argv, opt)) return *code;
    if (opt.version) {
        std::cout << app::VersionText();
        return 0;
    }
    if (opt.validate) {
        app::ConnectModules();
        std::filesystem::path dir = opt.validateDir.empty() ? eng::Application::assetsPath() : std::filesystem::path(opt.validateDir);
        return eng::RunValidate(dir, std::cout);
    }
    return Run(opt);
}
