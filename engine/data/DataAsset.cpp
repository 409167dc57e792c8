/*
 * Keeps a process-wide table of data asset types by name and turns a JSON file into a freshly made
 * asset of one of them. Reading goes through stages that each stop at the first outright failure:
 * file text, limits, parse, root object, type name, then the fields. Checks are only stored and
 * chained here; neither reading function runs them.
 */
#include "engine/data/DataProblem.h"
#include "engine/core/JsonLimits.h"
#include "engine/data/DataAsset.h"

#include <map>

#include "engine/core/Application.h"
#include "engine/data/FieldReader.h"
#include "engine/data/SceneLoader.h"

namespace eng {

namespace {
// Allocated once and never freed, so lookups still work during static destruction. The transparent
// comparator lets a string_view be looked up without building a string.
std::map<std::string, DataAssetType, std::less<>>& Types() {
    static auto* t = new std::map<std::string, DataAssetType, std::less<>>();
    return *t;
}
}  // namespace

void AddDataAssetType(DataAssetType type) {
    if (!type.type) return;
    // Registering again keeps a check added to the earlier registration.
    auto it = Types().find(type.type->name);
    if (it != Types().end() && !type.check) type.check = std::move(it->second.check);
    Types()[type.type->name] = std::move(type);
}

// The type must already be registered, since a check for an unknown name is dropped. Each addition
// wraps the previous function: adding A, B, then C gives ((A, B), C), which runs in that order.
void AddDataAssetCheck(std::string_view typeName, DataAssetCheck check) {
    auto it = Types().find(typeName);
    if (it == Types().end()) return;
    DataAssetCheck before = std::move(it->second.check);
    if (!before) {
        it->second.check = std::move(check);
        return;
    }
    it->second.check = [before = std::move(before), check = std::move(check)](
                           const Asset& value, const nlohmann::ordered_json& doc, const std::string& file,
                           DataProblems& out, const DataCheckContext& context) {
        before(value, doc, file, out, context);
        check(value, doc, file, out, context);
    };
}

// The pointer stays valid across later registrations, because map nodes don't move and no entry is
// erased; registering the same name again changes what it points to.
const DataAssetType* FindDataAssetType(std::string_view name) {
    auto it = Types().find(name);
    return it == Types().end() ? nullptr : &it->second;
}

std::shared_ptr<Asset> ReadDataAsset(
    const DataAssetType& type, const std::filesystem::path& file, const std::string& displayName,
    DataProblems& problems,
    const std::function<bool(const TypeInfo&, void*, const std::string&, std::string*)>& loadAsset) {
    std::string text, error;
    if (!ReadWholeFile(file, text, &error)) {
        problems.Add(displayName, "$", "cannot read the file: " + error);
        return nullptr;
    }
    std::string where;
    // Runs on the raw text so that a document over the limits never reaches the parser.
    if (std::string limit = JsonLimits::Check(text, &where); !limit.empty()) {
        problems.Add(displayName, where, limit);
        return nullptr;
    }
    Json doc;
    try {
        doc = Json::parse(text);
    } catch (const Json::parse_error& e) {
        problems.Add(displayName, "$", InvalidJsonMessage(e.what()));
        return nullptr;
    }
    const std::string& name = type.type->name;
    if (!doc.is_object()) {
        problems.Add(displayName, "$", "expected {\"type\": \"" + name + "\", ...}, got " + FieldReader::Describe(doc));
        return nullptr;
    }
    auto t = doc.find("type");
    if (t == doc.end() || !t->is_string()) {
        problems.Add(displayName, "$.type", "expected \"type\": \"" + name + "\"");
        return nullptr;
    }
    if (t->get<std::string>() != name) {
        problems.Add(displayName, "$.type", "this file holds a " + t->get<std::string>() + ", expected a " + name);
        return nullptr;
    }
    std::shared_ptr<Asset> asset = type.make();
    FieldReader reader(displayName, problems, loadAsset ? loadAsset : SceneLoader::DefaultOptions().loadAsset, false);
    // "type" is reserved because it was consumed above and would otherwise be reported as an
    // unknown key. The owner call converts Asset* to the record's own pointer, which the field
    // addresses cast back from void*.
    reader.ReadFields(*type.type, doc, type.owner(asset.get()), "$", {"type"});
    return asset;
}

std::shared_ptr<Asset> LoadDataAssetFile(const DataAssetType& type, const std::filesystem::path& file,
                                         std::string* error) {
    DataProblems problems;
    std::shared_ptr<Asset> asset = ReadDataAsset(type, file, file.string(), problems);
    if (!asset) {
        if (error) *error = problems.Joined("; ");
        return nullptr;
    }
    // Only problems that did not stop the read remain here, so they are logged and error is left
    // untouched.
    problems.LogAll();
    return asset;
}

}  // namespace eng
