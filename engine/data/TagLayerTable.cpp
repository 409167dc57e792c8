/*
 * Reads the tag and layer table and applies it to the shared Tags and Layers. The whole file is
 * read, checked against the limits and parsed before the first entry is applied, so a failure
 * there applies nothing; after that, each bad entry is reported and skipped while the rest still
 * takes effect. Nothing is cleared first, so a second table builds on the one before it.
 */
#include "engine/data/DataProblem.h"
#include "engine/core/JsonLimits.h"
#include "engine/data/TagLayerTable.h"

#include "engine/core/Application.h"
#include "engine/core/Layers.h"
#include "engine/data/FieldReader.h"

namespace eng {

// True means the table was usable, not that it was free of problems: callers learn of skipped
// entries from `problems` alone.
bool LoadTagsAndLayers(const std::filesystem::path& file, DataProblems& problems, const std::string& displayName,
                       bool optional) {
    const std::string name = displayName.empty() ? file.string() : displayName;
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        if (!optional) problems.Add(name, "$", "the file does not exist");
        // With `optional` set, a missing file counts as an empty table and gives true.
        return optional;
    }
    std::string text, error;
    if (!ReadWholeFile(file, text, &error)) {
        problems.Add(name, "$", "cannot read the file: " + error);
        return false;
    }
    std::string where;
    if (std::string limit = JsonLimits::Check(text, &where); !limit.empty()) {
        problems.Add(name, where, limit);
        return false;
    }
    Json doc;
    try {
        doc = Json::parse(text);
    } catch (const Json::parse_error& e) {
        problems.Add(name, "$", InvalidJsonMessage(e.what()));
        return false;
    }
    if (!doc.is_object()) {
        problems.Add(name, "$", "expected {\"tags\": [...], \"layers\": {...}}, got " + FieldReader::Describe(doc));
        return false;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        if (FieldReader::IsComment(key)) continue;
        if (key == "tags") {
            if (!v.is_array()) {
                problems.Add(name, "$.tags", "expected an array of tag names, got " + FieldReader::Describe(v));
                continue;
            }
            for (size_t i = 0; i < v.size(); ++i) {
                if (!v[i].is_string() || v[i].get<std::string>().empty()) {
                    problems.Add(name, "$.tags[" + std::to_string(i) + "]", "expected a tag name, got " + FieldReader::Describe(v[i]));
                    continue;
                }
                Tags::Add(v[i].get<std::string>());
            }
        } else if (key == "layers") {
            if (!v.is_object()) {
                problems.Add(name, "$.layers", "expected {\"number\": \"name\", ...}, got " + FieldReader::Describe(v));
                continue;
            }
            for (auto l = v.begin(); l != v.end(); ++l) {
                std::string w = "$.layers." + l.key();
                int index = -1;
                try {
                    size_t used = 0;
                    index = std::stoi(l.key(), &used);
                    // stoi stops at the first character it can't use, so "8x" gives 8 with `used`
                    // at 1 and is refused because the key has 2 characters.
                    if (used != l.key().size()) index = -1;
                } catch (const std::exception&) {
                    // stoi throws for "Ground" and for numbers beyond int; both end up at -1 and
                    // are reported by the range test below.
                    index = -1;
                }
                if (index < 0 || index > 31) {
                    problems.Add(name, w, "layer numbers run from 0 to 31, got '" + l.key() + "'");
                    continue;
                }
                if (!l.value().is_string()) {
                    problems.Add(name, w, "expected a layer name, got " + FieldReader::Describe(l.value()));
                    continue;
                }
                Layers::Set(index, l.value().get<std::string>());
            }
        } else {
            problems.Add(name, "$." + key, "unknown key '" + key + "' (expected tags, layers)");
        }
    }
    return true;
}

}  // namespace eng
