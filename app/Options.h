#pragma once
/// The `tumble` command line.
#include <optional>
#include <string>

namespace app {

struct Options {
    bool headless = false;
    double frameDt = 1.0 / 60.0;  ///< seconds per synthetic frame when headless
    std::string dataDir;          ///< "" = the default data folder
    std::optional<long> frames;   ///< stop after this many frames
    std::optional<double> maxSeconds;  ///< stop after this much game time
    std::optional<unsigned> seed;
    std::string logFile;
    bool stats = false;
    std::string scene;            ///< start in this scene instead of the first of the build order
    bool autoplay = false;        ///< the player bot drives the input
    std::optional<int> levels;    ///< with autoplay: exit 0 once this many levels are won
    std::string script;           ///< timed input events (see InputScript.h)
    std::string screenshot;       ///< save a PNG of the game at game time `screenshotAt`, then exit
    double screenshotAt = 0.0;
    std::string character;        ///< play this catalogue character (name or id) in this run
    bool version = false;         ///< `--version`: print the version and the data folders, exit 0
    bool validate = false;        ///< `tumble validate [DIR]`
    std::string validateDir;      ///< "" = the shipped assets
};

/// Parses argv; on bad input prints the usage and returns the exit code to use (2), on
/// --help returns 0; otherwise returns nothing and fills `out`.
std::optional<int> ParseOptions(int argc, char** argv, Options& out);

/// The id of the catalogue character named (name in any letter case, or id) by `nameOrId`;
/// none, with `error` naming the known characters, when the catalogue has no such character.
std::optional<std::string> ResolveCharacter(const std::string& nameOrId, std::string& error);

/// "tumble VERSION", then the folders the program reads its data from, one per line.
std::string VersionText();

}  // namespace app
