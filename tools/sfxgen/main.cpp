// tumble_sfxgen OUT_DIR [STAMP]: synthesises every clip of the catalogue into OUT_DIR as WAV
// files and, when done, touches STAMP (the build's record that the set is complete).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tools/sfxgen/ClipCatalogue.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUT_DIR [STAMP]\n", argv[0]);
        return 2;
    }
    std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "sfxgen: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
        return 1;
    }
    for (const sfx::ClipDef& clip : sfx::Catalogue()) {
        std::vector<sfx::Track> channels = clip.make();
        std::string error;
        std::string path = (dir / (clip.name + ".wav")).string();
        if (!sfx::WriteWav(path, channels, &error)) {
            std::fprintf(stderr, "sfxgen: %s\n", error.c_str());
            return 1;
        }
        std::printf("sfxgen: %-16s %6.3f s %s\n", clip.name.c_str(), channels[0].seconds(),
                    channels.size() == 2 ? "stereo" : "mono");
    }
    if (argc > 2) std::ofstream(argv[2]) << sfx::Catalogue().size() << " clips\n";
    return 0;
}
