/*
 * Translates the command line into an options struct, resolves a character name against the
 * catalogue and composes the version text. Parsing writes straight into the caller's struct, so
 * options that are not given keep the defaults set there, and optional fields stay empty, which
 * tells "not given" from zero. An exit code as the result means the caller should stop; no result
 * means the run goes on.
 */
#include "app/Options.h"

#include <CLI/CLI.hpp>

#include <iostream>

#include "engine/core/Application.h"
#include "engine/data/Resources.h"
#include "game/progress/Catalogues.h"

#ifndef TUMBLE_VERSION
// Used only when the build does not define the version itself.
#define TUMBLE_VERSION "unknown"
#endif

namespace app {

std::optional<int> ParseOptions(int argc, char** argv, Options& out) {
    CLI::App cli{"Tumble Movers: carry the furniture out and throw it into the truck.", "tumble"};
    cli.add_flag("--headless", out.headless, "no window and no audio device; frames advance on the synthetic clock");
    // Range checks attached to an option run during parsing, so a value such as 0 ends in the
    // usage error below and never reaches the frame loop.
    cli.add_option("--frame-dt", out.frameDt, "synthetic frame time in seconds when headless")
        ->check(CLI::Range(1e-4, 1.0));
    cli.add_option("--data-dir", out.dataDir, "the persistent data folder");
    cli.add_option("--frames", out.frames, "stop after N frames, exit 0")->check(CLI::NonNegativeNumber);
    cli.add_option("--max-seconds", out.maxSeconds, "stop after S seconds of game time")->check(CLI::PositiveNumber);
    cli.add_option("--seed", out.seed, "seed of every random choice");
    cli.add_option("--log-file", out.logFile, "write every log line, with its game time, to FILE");
    cli.add_option("--scene", out.scene, "start in the scene NAME instead of the first of the build order");
    cli.add_flag("--autoplay", out.autoplay, "the player bot drives the input");
    cli.add_option("--levels", out.levels, "with --autoplay: exit 0 once N levels have been won in this run")
        ->check(CLI::PositiveNumber);
    cli.add_option("--character", out.character,
                   "play the catalogue character NAME (its name or id) in this run, bought and equipped as in the shop");
    cli.add_option("--script", out.script, "timed input events from FILE (format in the README)");
    auto* shot = cli.add_option("--screenshot", out.screenshot, "save a PNG of the game at game time --at, then exit 0");
    // Giving a time without `--screenshot` is a parse error, because the option is declared to
    // need it.
    cli.add_option("--at", out.screenshotAt, "game time in seconds of --screenshot")->check(CLI::NonNegativeNumber)->needs(shot);
    CLI::App* validate = cli.add_subcommand("validate", "check the authored data and report every problem (exit 1 if any)");
    validate->add_option("DIR", out.validateDir, "assets folder to check (default: the shipped assets)");
    cli.add_flag("--version", out.version, "print the version and the data folders in use, then exit");
    cli.add_flag("--stats", out.stats, "at exit, print frames, game and wall seconds, real-time factor, peak memory, physics and Bullet step time, frame-time percentiles");
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        std::cout << cli.help();
        return 0;
    } catch (const CLI::ParseError& e) {
        std::cerr << "tumble: " << e.what() << "\n\n" << cli.help();
        return 2;
    }
    out.validate = validate->parsed();
    // Checked by hand after parsing, with the same output and exit code as a parse error.
    if (out.levels && !out.autoplay) {
        std::cerr << "tumble: --levels needs --autoplay\n\n" << cli.help();
        return 2;
    }
    return std::nullopt;
}

std::optional<std::string> ResolveCharacter(const std::string& nameOrId, std::string& error) {
    auto catalogue = eng::Resources::Load<game::CharactersDB>(game::CharactersDB::kResourcePath);
    if (!catalogue) {
        error = "the characters catalogue cannot be read";
        return std::nullopt;
    }
    // Whether a name or an id was typed, the result is the unique id, so later code handles one
    // form only.
    if (const game::CharacterData* found = game::FindCharacter(*catalogue, nameOrId)) return found->uniqueID;
    error = "no character \"" + nameOrId + "\"; the characters are " + game::CharacterNames(*catalogue);
    return std::nullopt;
}

std::string VersionText() {
    return std::string("tumble ") + TUMBLE_VERSION + "\nassets: " + eng::Application::assetsPath().string() +
           "\ngenerated: " + eng::Application::generatedPath().string() + "\n";
}

}  // namespace app
