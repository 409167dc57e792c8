// Writes every clip of the game as "<dir>/<name>.asset.json", then touches the stamp file.
// Usage: tumble_animgen <output folder> <stamp file>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tools/animgen/ClipRecipes.h"

// Exit codes are 2 for a wrong argument count, 1 for a failed write and 0 for success.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <output folder> <stamp file>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    // With the error_code overload a failure does not throw; a folder that could not be made shows
    // up below as a clip that cannot be written.
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    for (const auto& [name, clip] : animgen::AllClips()) {
        const std::filesystem::path file = dir / (name + ".asset.json");
        std::ofstream out(file);
        out << clip.dump(1) << "\n";
        if (!out) {
            std::fprintf(stderr, "animgen: cannot write %s\n", file.c_str());
            return 1;
        }
        std::printf("animgen: %-8s %6.2f s %s\n", name.c_str(), clip["length"].get<double>(),
                    clip["loop"].get<bool>() ? "loop" : "once");
    }
    // Reached after the whole loop has passed, so a failed clip leaves the stamp untouched.
    std::ofstream stamp(argv[2]);
    stamp << "clips\n";
    return stamp ? 0 : 1;
}
