/*
 * Finds the device identifier in the cheapest place that has it: the current runtime's cache, then
 * the stored file, then a fresh hash of the machine id that is written back to that file. The
 * cache and the machine id path share one runtime-local state, so reading the identifier, setting
 * the path and resetting the cache need a running runtime. Derive touches no state and works
 * without one.
 */
#include "game/progress/PlayerID.h"

#include <optional>
#include <random>

#include "engine/core/Application.h"
#include "engine/core/Check.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "game/progress/Sha256.h"

namespace game {

namespace fs = std::filesystem;

namespace {
constexpr const char* kSalt = "tumble-movers.device-id.v1:";

struct IdState {
    std::optional<std::string> cached;
    fs::path machineIdPath = "/etc/machine-id";
};
/// The current runtime's: a new runtime reads the data folder again.
IdState& S() {
    eng::Runtime* rt = eng::Runtime::Current();
    ENG_CHECK(rt, "the device identifier is read in a runtime, and none is running");
    return rt->Local<IdState>();
}

bool IsWellFormed(const std::string& id) {
    // Accepts just the form Derive emits, so a cut-off or uppercase stored value counts as absent
    // and is replaced.
    if (id.size() != 32) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string Trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
    size_t start = s.find_first_not_of(" \t");
    return start == std::string::npos ? std::string() : s.substr(start);
}

std::string MachineId() {
    std::string text;
    // A blank file counts as having no machine id.
    if (eng::ReadWholeFile(S().machineIdPath, text) && !Trimmed(text).empty()) return Trimmed(text);
    // No machine id (containers, other platforms): a random one, which the stored file then
    // keeps stable for this installation.
    std::random_device rd;
    std::string random;
    for (int i = 0; i < 4; ++i) random += std::to_string(rd());
    return "random:" + random;
}
}  // namespace

std::string PlayerID::Derive(const std::string& machineId) {
    return Sha256Hex(std::string(kSalt) + machineId).substr(0, 32);
}

// The reference points into the runtime's state, so it must not be kept across ResetCache.
const std::string& PlayerID::ID() {
    IdState& s = S();
    if (s.cached) return *s.cached;
    const fs::path file = eng::Application::persistentDataPath() / kFileName;
    std::string stored;
    if (eng::ReadWholeFile(file, stored) && IsWellFormed(Trimmed(stored))) {
        s.cached = Trimmed(stored);
        return *s.cached;
    }
    // Cached before the write, so a failed write still leaves one identifier for the rest of this
    // runtime.
    s.cached = Derive(MachineId());
    std::string error;
    if (!eng::WriteFileAtomically(file, *s.cached + "\n", &error))
        eng::Log::Errorf("Could not store the device identifier in {}: {}", file.string(), error);
    return *s.cached;
}

void PlayerID::SetMachineIdPath(fs::path path) { S().machineIdPath = std::move(path); }
void PlayerID::ResetCache() { S().cached.reset(); }

}  // namespace game
