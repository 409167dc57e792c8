// Writes the character templates ("<dir>/<id>.prefab.json") and their animated models
// ("<dir>/Animated/<id>.prefab.json") from the character styles.
// Usage: tumble_make_characters <assets/resources/Characters>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "game/ragdoll/RigTemplate.h"

// Exits with 2 on wrong usage, 1 at the first file that cannot be written and 0 on success; files
// written before a failure stay in place.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    std::error_code ec;
    // The error code keeps this call from throwing, and it is not read: a folder that could not be
    // made shows up when the file in it fails to open.
    std::filesystem::create_directories(dir, ec);
    for (const game::CharacterStyle& s : game::CharacterStyles()) {
        const std::filesystem::path file = dir / (s.id + ".prefab.json");
        std::ofstream out(file);
        out << game::MakePlayableTemplate(s).dump(2) << "\n";
        // A failed open also sets the stream's fail state and turns the insertions into no-ops, so
        // one test covers both cases.
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", file.c_str());
            return 1;
        }
        std::printf("wrote %s\n", file.c_str());
    }
    std::filesystem::create_directories(dir / "Animated", ec);
    for (const game::CharacterStyle& s : game::CharacterStyles()) {
        const std::filesystem::path file = dir / "Animated" / (s.id + ".prefab.json");
        std::ofstream out(file);
        out << game::MakeAnimatedModelTemplate(s, "Animations/Dancer").dump(2) << "\n";
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", file.c_str());
            return 1;
        }
        std::printf("wrote %s\n", file.c_str());
    }
    return 0;
}
