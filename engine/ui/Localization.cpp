#include "engine/ui/Localization.h"

#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/Application.h"
#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"

namespace eng {

namespace {

struct Table {
    bool loaded = false;
    std::string language;
    std::map<std::string, std::string, std::less<>> terms;
    std::set<std::string, std::less<>> reported;
};

Table& T() {
    static Table t;
    return t;
}

bool Parse(std::string_view text, Table& out, std::string* error) {
    std::string where;
    if (std::string limit = eng::JsonLimits::Check(text, &where); !limit.empty()) {
        if (error) *error = where + ": " + limit;
        return false;
    }
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        if (error) *error = "not a JSON object";
        return false;
    }
    auto terms = j.find("terms");
    if (terms == j.end() || !terms->is_object()) {
        if (error) *error = "\"terms\" must be an object of term to text";
        return false;
    }
    out.terms.clear();
    for (auto it = terms->begin(); it != terms->end(); ++it) {
        if (!it.value().is_string()) {
            if (error) *error = "terms/" + it.key() + ": expected a string";
            return false;
        }
        out.terms[it.key()] = it.value().get<std::string>();
    }
    if (auto l = j.find("language"); l != j.end() && l->is_string()) out.language = l->get<std::string>();
    return true;
}

bool IsPlainName(std::string_view s) {
    if (s.empty() || s.size() > 32) return false;
    for (char c : s)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_')) return false;
    return true;
}

void EnsureLoaded() {
    if (!T().loaded) Localization::SetLanguage("English");
}

}  // namespace

Event& Localization::OnLanguageChanged() {
    static Event e;
    return e;
}

bool Localization::LoadFromString(std::string_view json, std::string* error) {
    Table next;
    if (!Parse(json, next, error)) return false;
    Table& t = T();
    t.terms = std::move(next.terms);
    t.language = next.language;
    t.loaded = true;
    t.reported.clear();
    OnLanguageChanged().Raise();
    return true;
}

bool Localization::SetLanguage(std::string_view language) {
    Table& t = T();
    t.loaded = true;  // a failed first load is not retried on every lookup
    if (!IsPlainName(language)) {
        Log::Errorf("Localisation: \"{}\" is not a language name", language);
        return false;
    }
    std::filesystem::path file = Application::assetsPath() / "localisation" / (std::string(language) + ".json");
    std::string text, err;
    if (!ReadWholeFile(file, text, &err)) {
        Log::Errorf("Localisation: cannot read {}: {}", file.string(), err);
        return false;
    }
    Table next;
    if (!Parse(text, next, &err)) {
        Log::Errorf("Localisation: {}: {}", file.string(), err);
        return false;
    }
    t.terms = std::move(next.terms);
    t.language = next.language.empty() ? std::string(language) : next.language;
    t.reported.clear();
    OnLanguageChanged().Raise();
    return true;
}

const std::string& Localization::CurrentLanguage() {
    EnsureLoaded();
    return T().language;
}

bool Localization::Has(std::string_view term) {
    EnsureLoaded();
    return T().terms.find(term) != T().terms.end();
}

std::string Localization::Get(std::string_view term, bool* found) {
    EnsureLoaded();
    Table& t = T();
    if (auto it = t.terms.find(term); it != t.terms.end()) {
        if (found) *found = true;
        return it->second;
    }
    if (found) *found = false;
    if (!term.empty() && t.reported.insert(std::string(term)).second)
        Log::Errorf("Localisation term not found: \"{}\"", term);
    return std::string(term);
}

}  // namespace eng
