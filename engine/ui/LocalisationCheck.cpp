/*
 * Validates the language tables and the scenes and templates that use them, collecting problems in
 * `out` rather than stopping at the first. The first pass keeps the terms of each readable table
 * under its file's stem. The English table then becomes the reference; without it the check ends
 * there, as there is nothing to compare with. The other tables are compared with it in both
 * directions, texts are looked up in the default font, and finally the LocalizedText terms of
 * scenes and templates are searched for in English.
 */
#include "engine/ui/LocalisationCheck.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/Application.h"
#include "engine/core/JsonLimits.h"
#include "engine/ui/Font.h"
#include "engine/ui/Localization.h"
#include "engine/ui/RichText.h"

namespace eng {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// False for a file that cannot be read, exceeds the JSON limits or is malformed. Parsing runs with
// exceptions off, so bad syntax comes back as a discarded value.
bool ReadJson(const fs::path& file, Json& out) {
    std::string text;
    if (!ReadWholeFile(file, text) || !JsonLimits::Check(text).empty()) return false;
    out = Json::parse(text, nullptr, false);
    return !out.is_discarded();
}

// Dumping the term as JSON quotes and escapes it, so a term with dots, spaces or quotes still
// reads as one key, as in $.terms["TIME'S UP !"].
std::string TermPath(const std::string& term) { return "$.terms[" + Json(term).dump() + "]"; }

// Walks a scene or template for LocalizedText entries, naming each by its JSON path.
void CollectTerms(const Json& node, const std::string& path, std::vector<std::pair<std::string, std::string>>& out) {
    if (node.is_object()) {
        auto type = node.find("type");
        auto term = node.find("term");
        if (type != node.end() && *type == "LocalizedText" && term != node.end() && term->is_string())
            out.emplace_back(path + ".term", term->get<std::string>());
        // A match does not end the walk: the members of a LocalizedText entry are searched as
        // well, so nested entries are found.
        for (auto it = node.begin(); it != node.end(); ++it) CollectTerms(it.value(), path + "." + it.key(), out);
    } else if (node.is_array()) {
        for (size_t i = 0; i < node.size(); ++i) CollectTerms(node[i], path + "[" + std::to_string(i) + "]", out);
    }
}

}  // namespace

void CheckLocalisation(const fs::path& assetsDir, DataProblems& out) {
    const fs::path folder = assetsDir / "localisation";
    std::error_code ec;
    // An assets folder without localisation passes with no problem added, and its scenes are not
    // looked at either.
    if (!fs::is_directory(folder, ec)) return;

    std::map<std::string, Json> tables;  // file stem -> terms object
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) {
        if (it->path().extension() != ".json") continue;
        const std::string stem = it->path().stem().string();
        const std::string rel = "localisation/" + it->path().filename().string();
        Json doc;
        // Syntax faults are reported by the file pass; a table that does not read is left out here.
        if (!ReadJson(it->path(), doc) || !doc.is_object()) continue;
        if (!doc.contains("terms") || !doc["terms"].is_object()) {
            out.Add(rel, "$.terms", "expected an object of term to text");
            continue;
        }
        if (doc.value("language", std::string()) != stem)
            out.Add(rel, "$.language", "must be \"" + stem + "\", the file's name");
        const std::string code = doc.value("code", std::string());
        if (code.size() != 2 || !std::all_of(code.begin(), code.end(), [](char c) { return c >= 'a' && c <= 'z'; }))
            out.Add(rel, "$.code", "expected the two-letter lowercase ISO 639-1 code of the language");
        // Stored under the file's name even when its language or code was just reported, so the
        // terms are still checked in the same run.
        tables[stem] = doc["terms"];
    }
    auto english = tables.find(Localization::kEnglish);
    if (english == tables.end()) {
        out.Add("localisation/English.json", "$", "the English table, which every other language follows, is missing");
        return;
    }

    std::shared_ptr<Font> font = Font::Default();
    for (const auto& [language, terms] : tables) {
        const std::string rel = "localisation/" + language + ".json";
        for (auto it = terms.begin(); it != terms.end(); ++it) {
            if (!it.value().is_string()) continue;  // the file pass names the wrong type
            const std::string& text = it.value().get_ref<const std::string&>();
            if (text.empty()) out.Add(rel, TermPath(it.key()), "the text is empty");
            if (language != Localization::kEnglish && !english->second.contains(it.key()))
                out.Add(rel, TermPath(it.key()), "the term is not in localisation/English.json");
            // Without a default font only the glyph check is skipped; the comparison of terms goes
            // on.
            if (!font) continue;
            // The set names each missing code point once per text, in ascending order, however
            // often it occurs. Control characters below 0x20 need no glyph.
            std::set<uint32_t> missing;
            for (uint32_t cp : RichText::DecodeUtf8(text))
                if (cp >= 0x20 && cp != '\n' && !font->HasGlyph(cp)) missing.insert(cp);
            for (uint32_t cp : missing)
                out.Add(rel, TermPath(it.key()), fmt::format("the font {} has no glyph for U+{:04X}", font->familyName(), cp));
        }
        // The reverse comparison, from English to this language, would be pointless for English
        // itself.
        if (language == Localization::kEnglish) continue;
        for (auto it = english->second.begin(); it != english->second.end(); ++it)
            if (!terms.contains(it.key()))
                out.Add(rel, TermPath(it.key()), "missing: the " + language + " text of a term English has");
    }

    // Terms that scenes and templates show.
    std::vector<fs::path> files;
    for (const char* sub : {"scenes", "resources"}) {
        // A missing subfolder sets ec, which ends the loop before its first pass, so it is skipped
        // without a problem.
        for (auto it = fs::recursive_directory_iterator(assetsDir / sub, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            const std::string name = it->path().filename().string();
            // Any .json file under scenes counts, but under resources only names ending in
            // .prefab.json do.
            if (it->is_regular_file(ec) && (std::string(sub) == "scenes" ? it->path().extension() == ".json"
                                                                          : name.ends_with(".prefab.json")))
                files.push_back(it->path());
        }
        ec.clear();
    }
    // Directory iteration has no fixed order; sorting keeps the problems in the same order from
    // run to run.
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
        Json doc;
        if (!ReadJson(f, doc)) continue;
        std::vector<std::pair<std::string, std::string>> used;
        CollectTerms(doc, "$", used);
        // An entry with an empty term is accepted. Only English is consulted, since gaps in the
        // other languages were already reported against their own tables.
        for (const auto& [where, term] : used)
            if (!term.empty() && !english->second.contains(term))
                out.Add(f.lexically_relative(assetsDir).generic_string(), where,
                        "the term \"" + term + "\" is not in localisation/English.json");
    }
}

}  // namespace eng
