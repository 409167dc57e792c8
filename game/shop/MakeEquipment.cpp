// Writes the shop's character models and every character's accessory models:
//   <dir>/Shop/Characters/<character>.prefab.json
//   <dir>/Accessories/<character>/<accessory>.prefab.json
// Usage: tumble_make_equipment <resource folder> [stamp file]
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "game/shop/EquipmentModels.h"

namespace {
bool Write(const std::filesystem::path& file, const nlohmann::ordered_json& doc) {
    std::error_code ec;
    // With an error code this call reports failure without throwing; a folder that could not be
    // made then shows up as a failed stream below.
    std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file);
    out << doc.dump(1) << "\n";
    // A failed open also leaves the stream in a failed state, so this one test covers both the
    // open and the output.
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", file.c_str());
        return false;
    }
    return true;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s <resource folder> [stamp file]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    int written = 0;
    // Each character gets one shop model and one model per accessory: 3 characters and 4
    // accessories would give 3 + 3 x 4 = 15 files. The first failure ends the run with 1.
    for (const game::CharacterStyle& c : game::CharacterStyles()) {
        if (!Write(dir / "Shop" / "Characters" / (c.id + ".prefab.json"), game::MakeShopCharacterTemplate(c))) return 1;
        ++written;
        for (const game::AccessoryStyle& a : game::AccessoryStyles()) {
            if (!Write(dir / "Accessories" / c.id / (a.id + ".prefab.json"), game::MakeAccessoryTemplate(a, c))) return 1;
            ++written;
        }
    }
    // Reached only when no model failed, so a failed run leaves an existing stamp untouched.
    if (argc == 3) {
        std::ofstream stamp(argv[2]);
        stamp << written << " models\n";
    }
    std::printf("wrote %d shop and accessory models under %s\n", written, dir.c_str());
    return 0;
}
