#pragma once
/// The table from localisation term to display text of the current language, read from
/// `assets/localisation/<Language>.json`:
///
///     { "language": "German", "code": "de", "terms": { "TIME'S UP !": "DIE ZEIT IST UM!", ... } }
///
/// `code` is the ISO 639-1 code that a system locale (LANG=de_DE.UTF-8) is matched against.
/// English is the reference: it is loaded on first use and stays loaded beside the current
/// table, so a term a language lacks shows the English text (after one error line naming the
/// term and the language), never the term. Only a term English lacks too shows the term itself.
/// Language names are plain words; anything else is refused, so a name never reaches the file
/// system as a path.
///
/// The language at start (ApplyStartLanguage): the stored setting "language" if a player chose
/// one, else the system locale; an unknown one falls back to English with a log line.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"

namespace eng {

class Localization {
public:
    /// The reference language, whose table every other must match.
    static constexpr const char* kEnglish = "English";
    /// The stored setting (a string) holding the language a player chose.
    static constexpr const char* kSettingKey = "language";

    /// The text of `term`; the English text when the current language lacks it; the term
    /// itself (and `found` false) when English lacks it too.
    static std::string Get(std::string_view term, bool* found = nullptr);
    /// True if the current language or English has `term`.
    static bool Has(std::string_view term);
    /// Loads a language table; false (with an error line) if the name or the file is bad, and
    /// the current table stays.
    static bool SetLanguage(std::string_view language);
    static const std::string& CurrentLanguage();
    /// Replaces the current table from JSON text (tests, tools); false with `error` on bad input.
    static bool LoadFromString(std::string_view json, std::string* error = nullptr);
    /// Raised after the language changes; localised labels refresh.
    static Event& OnLanguageChanged();

    /// One shipped language: its file name and its ISO 639-1 code.
    struct Language {
        std::string name;  ///< "German" for localisation/German.json
        std::string code;  ///< "de"
    };
    /// Every table under `assets/localisation/`, English first, then by name.
    static std::vector<Language> Languages();
    /// The shipped language of a POSIX locale name ("es_ES.UTF-8", "de", "pt_BR@euro"), or ""
    /// when none matches ("C", "POSIX", "fr_FR").
    static std::string LanguageForLocale(std::string_view locale);
    /// The system's locale for messages: the first set of LC_ALL, LC_MESSAGES and LANG.
    static std::string SystemLocale();
    /// Picks the language at start, as the header says. Returns the language now in use.
    static std::string ApplyStartLanguage();
    /// A player's choice: loads `language` and stores it; false (nothing stored) if it fails.
    static bool ChooseLanguage(std::string_view language);
    /// The language after the current one in Languages(), wrapping round.
    static std::string NextLanguage();
};

}  // namespace eng
