// Writes the generated interface icons: <out>/<name>.png, plus <name>.png.json with the
// nine-slice borders where an icon has them; with a third argument, the application icon as a
// hicolor theme tree under it (<dir>/<N>x<N>/apps/<icon name>.png); then touches the stamp file.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tools/icongen/AppIcon.h"
#include "tools/icongen/Icons.h"

// Optional outputs depend on the argument count: the stamp needs at least two arguments and the
// theme tree all four, so a theme folder without an icon name is ignored. The first failure
// returns 1 and leaves the files written so far in place.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: tumble_icongen OUTPUT_DIR [STAMP_FILE [HICOLOR_DIR ICON_NAME]]\n");
        return 2;
    }
    std::filesystem::path out = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::fprintf(stderr, "tumble_icongen: cannot create %s: %s\n", out.string().c_str(), ec.message().c_str());
        return 1;
    }
    int written = 0;
    for (const icongen::Icon& icon : icongen::MakeIcons()) {
        std::filesystem::path png = out / (icon.name + ".png");
        if (!icon.image.WritePng(png.string())) {
            std::fprintf(stderr, "tumble_icongen: cannot write %s\n", png.string().c_str());
            return 1;
        }
        std::filesystem::path side = png;
        // Appends to the file name instead of replacing the extension, so Coin.png gives
        // Coin.png.json.
        side += ".json";
        if (icon.border[0] || icon.border[1] || icon.border[2] || icon.border[3]) {
            std::ofstream f(side);
            f << "{\"border\": [" << icon.border[0] << ", " << icon.border[1] << ", " << icon.border[2] << ", " << icon.border[3]
              << "]}\n";
            if (!f) {
                std::fprintf(stderr, "tumble_icongen: cannot write %s\n", side.string().c_str());
                return 1;
            }
        } else {
            // Clears a border file left by an earlier run, which would otherwise still describe an
            // icon that has no borders now. A file that does not exist is not an error here.
            std::filesystem::remove(side, ec);
        }
        ++written;
    }
    if (argc >= 5) {
        for (int size : icongen::AppIconSizes()) {
            std::string folder = std::to_string(size) + "x" + std::to_string(size);
            std::filesystem::path dir = std::filesystem::path(argv[3]) / folder / "apps";
            std::filesystem::create_directories(dir, ec);
            std::filesystem::path png = dir / (std::string(argv[4]) + ".png");
            // A failed folder is tested first, so the icon is not drawn in that case; both
            // failures share one message.
            if (ec || !icongen::AppIcon(size).WritePng(png.string())) {
                std::fprintf(stderr, "tumble_icongen: cannot write %s\n", png.string().c_str());
                return 1;
            }
            ++written;
        }
    }
    // Every failure has returned by now, so the stamp is written only after a complete run. With
    // the theme tree the count is 12 interface icons plus 8 sizes, 20 in all.
    if (argc >= 3) std::ofstream(argv[2]) << written << " icons\n";
    std::printf("tumble_icongen: %d icons in %s\n", written, out.string().c_str());
    return 0;
}
