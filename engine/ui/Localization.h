#pragma once
/// The table from localisation term to display text of the current language, read from
/// `assets/localisation/<Language>.json`:
///
///     { "language": "English", "terms": { "TIME'S UP !": "TIME'S UP!", ... } }
///
/// English is loaded on first use. An unknown term gives the term itself, after one error line
/// naming it (once per term). Language names are plain words; anything else is refused, so a
/// name never reaches the file system as a path.
#include <string>
#include <string_view>

#include "engine/core/Event.h"

namespace eng {

class Localization {
public:
    /// The text of `term`; the term itself (and `found` false) when the table lacks it.
    static std::string Get(std::string_view term, bool* found = nullptr);
    static bool Has(std::string_view term);
    /// Loads a language table; false (with an error line) if the name or the file is bad, and
    /// the current table stays.
    static bool SetLanguage(std::string_view language);
    static const std::string& CurrentLanguage();
    /// Replaces the table from JSON text (tests, tools); false with `error` on bad input.
    static bool LoadFromString(std::string_view json, std::string* error = nullptr);
    /// Raised after the language changes; localised labels refresh.
    static Event& OnLanguageChanged();
};

}  // namespace eng
