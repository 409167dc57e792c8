/*
 * Keeps a map of configuration strings in step with a JSON file in the data folder, falling back
 * to shipped values read once at construction. Refresh compares the file's bytes with the last
 * read, parses only on a difference, and replaces the map only if the resulting values differ.
 */
#include "engine/services/offline/RemoteConfig.h"

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"

namespace eng {

std::filesystem::path RemoteConfig::DefaultPath() { return Application::assetsPath() / "config" / kFileName; }

bool RemoteConfig::Parse(const std::string& text, Values& out, std::string& why) {
    std::string where;
    if (std::string limit = JsonLimits::Check(text, &where); !limit.empty()) {
        why = where + ": " + limit;
        return false;
    }
    // The false argument turns parse exceptions off; bad text comes back as a discarded value
    // instead.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        why = "not valid JSON";
        return false;
    }
    if (!doc.is_object()) {
        why = "expected an object of configuration values";
        return false;
    }
    // Cleared only once every check has passed, so a failed parse leaves `out` as it was.
    out.clear();
    for (const auto& [key, value] : doc.items())
        out[key] = value.is_string() ? value.get<std::string>() : value.dump();
    return true;
}

RemoteConfig::RemoteConfig(std::filesystem::path shippedDefault) {
    std::string text, why;
    if (!ReadWholeFile(shippedDefault, text, &why) || !Parse(text, shipped_, why)) {
        Log::Errorf("{}: {}; using the built-in remote configuration defaults", shippedDefault.string(), why);
        shipped_.clear();
    }
    // Needed before Refresh, which returns early without touching values_ when the data folder has
    // no file.
    values_ = shipped_;
    Refresh();
}

bool RemoteConfig::Refresh() {
    const std::filesystem::path path = Application::persistentDataPath() / kFileName;
    std::error_code ec;
    const bool exists = std::filesystem::is_regular_file(path, ec);
    std::string text;
    if (exists) {
        std::string why;
        if (!ReadWholeFile(path, text, &why)) return false;  // mid-replace or unreadable: keep what we have
    }
    // Unchanged bytes give unchanged values: no re-parse, and a broken file is reported once.
    if (exists == hadFile_ && text == lastText_) return false;
    hadFile_ = exists;
    lastText_ = text;

    // A parsed file replaces the shipped values whole: a key it lacks is absent, not filled in
    // from them.
    Values next = shipped_;
    if (exists) {
        std::string why;
        Values parsed;
        if (Parse(text, parsed, why))
            next = std::move(parsed);
        else
            Log::Errorf("{}: {}; using the shipped remote configuration", path.string(), why);
    }
    // The bytes may differ in layout alone; equal maps are not reported as a change.
    if (next == values_) return false;
    values_ = std::move(next);
    return true;
}

std::optional<std::string> RemoteConfig::Get(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

}  // namespace eng
