/*
 * Keeps one process-wide copy of the settings in two maps, one per kind of value, and mirrors it
 * in a JSON file. The getters, setters and deletions go through EnsureLoaded first, which reads
 * the file once per path and hands its text to Parse. A change is made in memory and Save then
 * writes both maps out whole. Text that Parse rejects leaves the maps empty, and its file is
 * renamed by MoveAsideCorrupt so that the next save starts a new one.
 */
#include "engine/core/PlayerPrefs.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <limits>
#include <map>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"

namespace eng {

namespace fs = std::filesystem;

namespace {
struct PrefsState {
    PlayerPrefs::Values values;
    PlayerPrefs::Strings strings;
    // The path the maps were read from; EnsureLoaded compares it with the current path to notice
    // that the data folder has changed.
    fs::path loadedFrom;
    bool loaded = false;
};
PrefsState& S() {
    static PrefsState s;
    return s;
}

fs::path FilePath() { return Application::persistentDataPath() / PlayerPrefs::kFileName; }

// Must run before the maps are touched. If the data folder changes, the values of the old one are
// dropped and the new folder's file is read.
void EnsureLoaded() {
    PrefsState& s = S();
    fs::path file = FilePath();
    if (s.loaded && s.loadedFrom == file) return;
    s.values.clear();
    s.strings.clear();
    // Set before the reading, so a missing or unreadable file is tried once and not again on each
    // look-up.
    s.loaded = true;
    s.loadedFrom = file;
    std::error_code ec;
    if (!fs::exists(file, ec)) return;
    std::string text, err;
    if (!ReadWholeFile(file, text, &err)) {
        Log::Errorf("Settings file {}: {}; using the defaults", file.string(), err);
        return;
    }
    std::string why;
    std::vector<std::string> dropped;
    const bool ok = PlayerPrefs::Parse(text, s.values, s.strings, &why, &dropped);
    for (const std::string& d : dropped) Log::Errorf("Settings file {}: {}; using its default", file.string(), d);
    if (!ok) {
        std::string aside = MoveAsideCorrupt(file.string());
        Log::Errorf("Settings file {} {}; kept it as {} and using the defaults", file.string(), why,
                    aside.empty() ? std::string("(could not move it)") : aside);
    }
}
}  // namespace

// Checks every entry before storing one, so a false return leaves both maps empty rather than half
// filled. Either out pointer may be null.
bool PlayerPrefs::Parse(std::string_view text, Values& ints, Strings& strings, std::string* why,
                        std::vector<std::string>* dropped) {
    ints.clear();
    strings.clear();
    std::string where;
    if (const std::string limit = JsonLimits::Check(text, &where); !limit.empty()) {
        if (why) *why = "is refused: " + where + ": " + limit;
        return false;
    }
    // With exceptions off, malformed text gives a discarded value, which is not an object and so
    // fails the next test.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    bool ok = j.is_object();
    if (ok) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (!it.value().is_number_integer() &&
                !(it.value().is_string() && it.value().get_ref<const std::string&>().size() <= kMaxStringBytes)) {
                ok = false;
                break;
            }
        }
    }
    if (!ok) {
        if (why) *why = "is not a JSON object of integers and short strings";
        return false;
    }
    // A setting is a 32-bit integer; one beyond that range is left out (its default applies)
    // and the others are kept.
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.value().is_string()) {
            strings[it.key()] = it.value().get<std::string>();
            continue;
        }
        // The parser holds non-negative integers as unsigned, so these are compared unsigned:
        // 18446744073709551615 read as int64_t would become -1 and seem to fit. 2147483647 is
        // kept, 3000000000 is dropped.
        const bool fits = it.value().is_number_unsigned()
                              ? it.value().get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max())
                              : it.value().get<int64_t>() >= std::numeric_limits<int>::min() &&
                                    it.value().get<int64_t>() <= std::numeric_limits<int>::max();
        if (!fits) {
            if (dropped) dropped->push_back("\"" + it.key() + "\" is " + it.value().dump() + ", beyond a 32-bit integer");
            continue;
        }
        ints[it.key()] = it.value().get<int>();
    }
    return true;
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    EnsureLoaded();
    auto it = S().values.find(key);
    return it == S().values.end() ? defaultValue : it->second;
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
    EnsureLoaded();
    // Removes a string under the same key, which keeps the two maps free of common keys.
    if (auto it = S().strings.find(key); it != S().strings.end()) S().strings.erase(it);
    S().values[std::string(key)] = value;
    Save();
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    EnsureLoaded();
    auto it = S().strings.find(key);
    return it == S().strings.end() ? std::string(defaultValue) : it->second;
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    EnsureLoaded();
    if (value.size() > kMaxStringBytes) {
        Log::Errorf("Settings: \"{}\" is {} bytes, more than {}; not stored", key, value.size(), kMaxStringBytes);
        return;
    }
    // Comes after the size check, so a refused string leaves the key's earlier value in place.
    if (auto it = S().values.find(key); it != S().values.end()) S().values.erase(it);
    S().strings[std::string(key)] = std::string(value);
    Save();
}

bool PlayerPrefs::HasKey(std::string_view key) {
    EnsureLoaded();
    return S().values.count(key) > 0 || S().strings.count(key) > 0;
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    EnsureLoaded();
    bool erased = false;
    if (auto it = S().values.find(key); it != S().values.end()) {
        S().values.erase(it);
        erased = true;
    }
    if (auto it = S().strings.find(key); it != S().strings.end()) {
        S().strings.erase(it);
        erased = true;
    }
    // An unknown key changes nothing, so the file is not rewritten.
    if (erased) Save();
}

void PlayerPrefs::DeleteAll() {
    EnsureLoaded();
    S().values.clear();
    S().strings.clear();
    Save();
}

bool PlayerPrefs::Save() {
    EnsureLoaded();
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [k, v] : S().values) j[k] = v;
    // No key is in both maps, so this loop cannot overwrite an integer written by the one above.
    for (const auto& [k, v] : S().strings) j[k] = v;
    std::string err;
    if (!WriteFileAtomically(FilePath(), j.dump(), &err)) {
        Log::Errorf("Cannot save the settings: {}", err);
        return false;
    }
    return true;
}

void PlayerPrefs::Reload() {
    S().loaded = false;
    EnsureLoaded();
}

std::string MoveAsideCorrupt(const std::string& path) {
    std::error_code ec;
    fs::path target = path + ".corrupt";
    // Tries names until one is free: if ".corrupt" and ".corrupt.1" exist, the file becomes
    // ".corrupt.2".
    for (int n = 1; fs::exists(target, ec); ++n) target = path + ".corrupt." + std::to_string(n);
    fs::rename(path, target, ec);
    if (ec) return {};
    return target.string();
}

}  // namespace eng
