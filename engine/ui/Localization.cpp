/*
 * Holds one shared Table with the current language's terms and the English ones, and answers
 * look-ups from the first, then the second. Files and JSON strings go through the same Parse into
 * a separate Parsed, which replaces the current terms only after it succeeded, so a failed load
 * leaves the displayed language alone. A look-up made before any load loads English itself. At
 * start the stored setting or the system locale picks the language, and a player's later choice is
 * stored once it has loaded.
 */
#include "engine/ui/Localization.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/Application.h"
#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"
#include "engine/core/PlayerPrefs.h"

namespace eng {

namespace {

using TermMap = std::map<std::string, std::string, std::less<>>;

struct Table {
    bool loaded = false;
    std::string language;
    TermMap terms;
    TermMap english;  ///< the reference table, for terms the current one lacks
    bool englishLoaded = false;
    // Terms already logged as lacking a text. Each successful load clears it, so a gap is logged
    // again for the new language.
    std::set<std::string, std::less<>> reported;
};

// The static is built on first call, so look-ups do not depend on the initialisation order of
// other globals.
Table& T() {
    static Table t;
    return t;
}

struct Parsed {
    std::string language, code;
    TermMap terms;
};

// One term that is not a string fails the whole table, and `out` may then be partly filled, so
// callers must drop it. A missing language or code is no error and leaves that field as it was.
bool Parse(std::string_view text, Parsed& out, std::string* error) {
    std::string where;
    if (std::string limit = JsonLimits::Check(text, &where); !limit.empty()) {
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
    if (auto c = j.find("code"); c != j.end() && c->is_string()) out.code = c->get<std::string>();
    return true;
}

// Accepts 1 to 32 ASCII letters or underscores. Dots, slashes, digits and spaces are refused.
bool IsPlainName(std::string_view s) {
    if (s.empty() || s.size() > 32) return false;
    for (char c : s)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_')) return false;
    return true;
}

std::filesystem::path Folder() { return Application::assetsPath() / "localisation"; }

// Languages() passes false for `logErrors`, because it only probes which tables can be read.
bool ReadTable(std::string_view language, Parsed& out, bool logErrors) {
    std::filesystem::path file = Folder() / (std::string(language) + ".json");
    std::string text, err;
    if (!ReadWholeFile(file, text, &err)) {
        if (logErrors) Log::Errorf("Localisation: cannot read {}: {}", file.string(), err);
        return false;
    }
    if (!Parse(text, out, &err)) {
        if (logErrors) Log::Errorf("Localisation: {}: {}", file.string(), err);
        return false;
    }
    return true;
}

void EnsureEnglish() {
    Table& t = T();
    if (t.englishLoaded) return;
    t.englishLoaded = true;  // a missing reference is reported once, not on every look-up
    Parsed p;
    if (ReadTable(Localization::kEnglish, p, true)) t.english = std::move(p.terms);
}

// The first look-up may therefore raise OnLanguageChanged. Handlers can call Get from there,
// because SetLanguage marks the table loaded before it does anything else.
void EnsureLoaded() {
    if (!T().loaded) Localization::SetLanguage(Localization::kEnglish);
}

// Changes ASCII letters only, so the result does not depend on the C locale.
std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace

Event& Localization::OnLanguageChanged() {
    static Event e;
    return e;
}

bool Localization::LoadFromString(std::string_view json, std::string* error) {
    Parsed next;
    if (!Parse(json, next, error)) return false;
    EnsureEnglish();
    Table& t = T();
    t.terms = std::move(next.terms);
    t.language = next.language;
    t.loaded = true;
    t.reported.clear();
    // Raised last, so handlers that call Get already see the new terms.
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
    Parsed next;
    if (!ReadTable(language, next, true)) return false;
    EnsureEnglish();
    t.terms = std::move(next.terms);
    // The name written in the file wins over the requested one, which is used only when the file
    // gives none.
    t.language = next.language.empty() ? std::string(language) : next.language;
    t.reported.clear();
    OnLanguageChanged().Raise();
    return true;
}

// The reference points into the shared table, so its text changes with the next load; copy it to
// keep the old name.
const std::string& Localization::CurrentLanguage() {
    EnsureLoaded();
    return T().language;
}

bool Localization::Has(std::string_view term) {
    EnsureLoaded();
    return T().terms.find(term) != T().terms.end() || T().english.find(term) != T().english.end();
}

std::string Localization::Get(std::string_view term, bool* found) {
    EnsureLoaded();
    Table& t = T();
    if (auto it = t.terms.find(term); it != t.terms.end()) {
        if (found) *found = true;
        return it->second;
    }
    if (auto it = t.english.find(term); it != t.english.end()) {
        if (found) *found = true;
        // The insert succeeds only the first time, so a label that asks again and again logs a
        // single line.
        if (t.reported.insert(std::string(term)).second)
            Log::Errorf("Localisation: \"{}\" has no {} text; showing the English", term, t.language);
        return it->second;
    }
    if (found) *found = false;
    // An empty term comes back empty with `found` false, but is not logged.
    if (!term.empty() && t.reported.insert(std::string(term)).second)
        Log::Errorf("Localisation term not found: \"{}\"", term);
    return std::string(term);
}

std::vector<Localization::Language> Localization::Languages() {
    std::vector<Language> out;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(Folder(), ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec)) {
        const std::filesystem::path& f = it->path();
        std::string name = f.stem().string();
        if (f.extension() != ".json" || !IsPlainName(name)) continue;
        Parsed p;
        if (!ReadTable(name, p, false)) continue;
        // The name is the file's stem, not the language written inside, so it can be passed
        // straight to SetLanguage.
        out.push_back({name, Lower(p.code)});
    }
    std::sort(out.begin(), out.end(), [](const Language& a, const Language& b) {
        // Decides pairs in which exactly one is English; the others go by name. German, English,
        // Dutch becomes English, Dutch, German.
        if ((a.name == kEnglish) != (b.name == kEnglish)) return a.name == kEnglish;
        return a.name < b.name;
    });
    return out;
}

std::string Localization::LanguageForLocale(std::string_view locale) {
    // language[_territory][.codeset][@modifier]: only the language part chooses the table.
    size_t end = locale.find_first_of("_.@");
    // "de_DE.UTF-8" is cut at the underscore to "de", and "C.UTF-8" at the dot to "c", which names
    // no language. Without a separator the whole string is the code.
    std::string code = Lower(locale.substr(0, end));
    if (code.empty() || code == "c" || code == "posix") return {};
    for (const Language& l : Languages())
        if (!l.code.empty() && l.code == code) return l.name;
    return {};
}

std::string Localization::SystemLocale() {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(name);
        // A variable that is set but empty counts as unset, and the next one is tried.
        if (v && *v) return v;
    }
    return {};
}

std::string Localization::ApplyStartLanguage() {
    const std::string stored = PlayerPrefs::GetString(kSettingKey);
    std::string chosen;
    // A stored language without a readable table leads to English, not to the system locale, and
    // the setting itself is left unchanged.
    if (!stored.empty()) {
        bool shipped = false;
        for (const Language& l : Languages()) shipped = shipped || l.name == stored;
        if (shipped)
            chosen = stored;
        else
            Log::Errorf("Localisation: the stored language \"{}\" is not one of the game's; using English", stored);
    } else {
        const std::string locale = SystemLocale();
        chosen = LanguageForLocale(locale);
        const std::string code = Lower(locale.substr(0, locale.find_first_of("_.@")));
        // A locale that is unset, C or POSIX goes to English quietly; only a real language without
        // a table gets a log line.
        if (chosen.empty() && !code.empty() && code != "c" && code != "posix")
            Log::Infof("Localisation: no table for the system language \"{}\"; using English", locale);
    }
    // English is also loaded when the chosen table fails to load.
    if (chosen.empty() || !SetLanguage(chosen)) SetLanguage(kEnglish);
    Log::Infof("Localisation: {}", CurrentLanguage());
    return CurrentLanguage();
}

bool Localization::ChooseLanguage(std::string_view language) {
    if (!SetLanguage(language)) return false;
    PlayerPrefs::SetString(kSettingKey, language);
    return true;
}

std::string Localization::NextLanguage() {
    std::vector<Language> all = Languages();
    if (all.empty()) return kEnglish;
    const std::string& current = CurrentLanguage();
    // The modulo wraps round: with three languages, index 2 leads to (2 + 1) % 3 = 0. A current
    // language that is not in the list leads to the first one.
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].name == current) return all[(i + 1) % all.size()].name;
    return all.front().name;
}

}  // namespace eng
