/*
 * Keeps two process-wide name tables, one of 32 layer slots and one growing list of tags, each
 * built on first use. The lookups scan their table linearly, and masks are built by turning names
 * into slot numbers and then bits. Nothing here locks, so changes must not run alongside reads on
 * another thread.
 */
#include "engine/core/Layers.h"

#include <algorithm>

namespace eng {

namespace {
std::vector<std::string>& LayerTable() {
    // The project's layer table; scenes refer to layers by these names.
    static std::vector<std::string> names = [] {
        // The size stays 32, one slot per mask bit; slots not assigned below have empty names.
        std::vector<std::string> n(32);
        n[0] = "Default";
        n[1] = "TransparentFX";
        n[2] = "Ignore Raycast";
        n[4] = "Water";
        n[5] = "UI";
        n[8] = "Ground";
        n[9] = "Player_1";
        n[10] = "RagdollLayer";
        n[11] = "Prop";
        n[12] = "Wall";
        n[13] = "Truck";
        n[14] = "Trigger";
        n[15] = "Debris";
        return n;
    }();
    return names;
}
std::vector<std::string>& TagTable() {
    static std::vector<std::string> tags = {
        "Untagged",  "Respawn",     "Finish",   "EditorOnly", "MainCamera", "Player",     "GameController",
        "Prop",      "CanBeGrabbed", "ThrowTrigger", "ThrowPoint", "DropTrigger", "GrabPoint", "SpawnPoint",
        "Joystick",  "Wall",        "Sound",    "KeyText",    "Coin",       "Truck",      "Ground"};
    return tags;
}
}  // namespace

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    uint32_t v = 0;
    for (std::string_view n : names) {
        int l = NameToLayer(n);
        // Layer n sets bit n, so "Ground" (8) and "Wall" (12) give 256 + 4096 = 4352. Repeating a
        // name changes nothing.
        if (l >= 0) v |= 1u << l;
    }
    return LayerMask(v);
}

int LayerMask::NameToLayer(std::string_view name) {
    // Without this check an empty name would match the first unnamed slot, 3.
    if (name.empty()) return -1;
    const auto& t = LayerTable();
    // If two slots share a name, the lowest number wins.
    for (size_t i = 0; i < t.size(); ++i)
        if (t[i] == name) return static_cast<int>(i);
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= 32) return {};
    return LayerTable()[static_cast<size_t>(layer)];
}

bool Tags::Exists(std::string_view tag) {
    const auto& t = TagTable();
    return std::find(t.begin(), t.end(), tag) != t.end();
}

void Tags::Add(std::string_view tag) {
    // Empty and already known tags are ignored, so the list holds no duplicates.
    if (!tag.empty() && !Exists(tag)) TagTable().emplace_back(tag);
}

const std::vector<std::string>& Tags::All() { return TagTable(); }

void Layers::Set(int index, std::string_view name) {
    // An index outside the table is ignored. Renaming a slot leaves existing masks alone, since
    // they store bits and not names.
    if (index >= 0 && index < 32) LayerTable()[static_cast<size_t>(index)] = std::string(name);
}

const std::vector<std::string>& Layers::Names() { return LayerTable(); }

}  // namespace eng
