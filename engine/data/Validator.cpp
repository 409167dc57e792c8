/*
 * Checks the JSON files of an asset folder: by place and extension, a file is built as a scene or
 * template, read as a data asset, passed to its registered loader or given to the checks
 * registered for its folder. One Checker does a single run and gathers everything into one problem
 * list, so one broken file doesn't hide the next. Its load options replace the Resources defaults,
 * so templates and assets are looked up under the checked folder and the generated one.
 */
#include "engine/data/DataProblem.h"
#include "engine/core/JsonLimits.h"
#include "engine/data/Validator.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

#include "engine/core/Application.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/data/DataAsset.h"
#include "engine/data/DataTypes.h"
#include "engine/data/FieldReader.h"
#include "engine/data/Prefab.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneLoader.h"
#include "engine/data/TagLayerTable.h"

namespace eng {

namespace fs = std::filesystem;

namespace {

// Built on first use, so a static initialiser in another source file can register a check whatever
// the initialisation order; never deleted, so the list also outlives static destructors. The three
// lists below work the same way. A run reads them as it goes, so checks have to be registered
// before it.
std::vector<std::pair<std::string, ValidatorCheck>>& Checks() {
    static auto* c = new std::vector<std::pair<std::string, ValidatorCheck>>();
    return *c;
}

std::vector<ValidatorObjectCheck>& ObjectChecks() {
    static auto* c = new std::vector<ValidatorObjectCheck>();
    return *c;
}

std::vector<ValidatorSceneCheck>& SceneChecks() {
    static auto* c = new std::vector<ValidatorSceneCheck>();
    return *c;
}

std::vector<ValidatorFolderCheck>& FolderChecks() {
    static auto* c = new std::vector<ValidatorFolderCheck>();
    return *c;
}

std::string ParseMessage(const Json::parse_error& e) { return InvalidJsonMessage(e.what()); }

/// A template built only to be looked at: the scene it lives in is the validator's own.
class CheckedPrefab final : public Prefab {
public:
    CheckedPrefab() : scene_(std::make_unique<Scene>("[validate template]")) {}
    GameObject* root() const override { return root_; }
    Scene& scene() { return *scene_; }
    // Points into scene_, so it lasts as long as this prefab; null until LoadTemplate has built
    // the scene.
    GameObject* root_ = nullptr;

private:
    std::unique_ptr<Scene> scene_;
};

class Checker {
public:
    // Both callbacks capture `this`, so a Checker must stay where it was constructed: a copy would
    // go on using the original's lists.
    explicit Checker(fs::path dir) : dir_(std::move(dir)) {
        // ReadDataAssetJson searches these in order, so there the checked folder wins over the
        // generated one.
        roots_ = {dir_ / "resources", Application::generatedPath() / "resources"};
        options_.loadTemplate = [this](const std::string& path) { return LoadTemplate(path); };
        // Only existence is checked and the field pointer is ignored, so this callback leaves
        // asset fields unfilled in the objects that the registered checks see.
        options_.loadAsset = [this](const TypeInfo& type, void*, const std::string& path, std::string* error) {
            return AssetExists(type, path, error);
        };
    }

    DataProblems Run() {
        std::error_code ec;
        if (!fs::is_directory(dir_, ec)) {
            out_.Add(dir_.string(), "$", "no such folder");
            return out_;
        }
        // Tags and layers first: the scenes are checked against the table of this folder.
        LoadTagsAndLayers(dir_ / "layers.json", out_, "layers.json");

        std::vector<fs::path> files;
        for (auto it = fs::recursive_directory_iterator(dir_, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            if (it->is_regular_file(ec) && it->path().extension() == ".json") files.push_back(it->path());
        }
        std::sort(files.begin(), files.end());
        // Names first, checks second: build.json sorts before scenes/, so a single pass would call
        // every listed scene missing.
        for (const fs::path& f : files) {
            std::string rel = f.lexically_relative(dir_).generic_string();
            if (rel.rfind("scenes/", 0) == 0) sceneNames_.insert(f.stem().string());
        }
        for (const fs::path& f : files) {
            ++checked_;
            std::string rel = f.lexically_relative(dir_).generic_string();
            if (rel == "layers.json") continue;
            if (rel == "build.json") {
                CheckBuildOrder(f, rel);
            } else if (rel.rfind("scenes/", 0) == 0) {
                CheckObjects(f, rel, DataFileKind::Scene);
            } else if (rel.rfind("resources/", 0) == 0 && rel.ends_with(".prefab.json")) {
                CheckObjects(f, rel, DataFileKind::Template);
            } else if (rel.rfind("resources/", 0) == 0 && rel.ends_with(".asset.json")) {
                CheckDataAsset(f, rel);
            } else if (Resources::Loader load = Resources::LoaderFor(f); load && rel.rfind("resources/", 0) == 0) {
                CheckLoaded(f, rel, load);
            } else {
                CheckOther(f, rel);
            }
        }
        // The loop sees only files that exist, so a missing build order needs its own test.
        if (!fs::exists(dir_ / "build.json", ec)) out_.Add("build.json", "$", "the build order file is missing");
        for (const ValidatorFolderCheck& check : FolderChecks()) check(dir_, out_);
        return out_;
    }

    size_t checked() const { return checked_; }

private:
    // An empty result means the problem is already in out_, so callers just return.
    std::optional<Json> ParseFile(const fs::path& f, const std::string& rel) {
        std::string text, error;
        if (!ReadWholeFile(f, text, &error)) {
            out_.Add(rel, "$", "cannot read the file: " + error);
            return std::nullopt;
        }
        std::string where;
        if (std::string limit = JsonLimits::Check(text, &where); !limit.empty()) {
            out_.Add(rel, where, limit);
            return std::nullopt;
        }
        try {
            return Json::parse(text);
        } catch (const Json::parse_error& e) {
            out_.Add(rel, "$", ParseMessage(e));
            return std::nullopt;
        }
    }

    void CheckBuildOrder(const fs::path& f, const std::string& rel) {
        auto doc = ParseFile(f, rel);
        if (!doc) return;
        auto it = doc->is_object() ? doc->find("scenes") : doc->end();
        if (!doc->is_object() || it == doc->end() || !it->is_array()) {
            out_.Add(rel, "$", "expected {\"scenes\": [\"First scene\", ...]}");
            return;
        }
        std::set<std::string> seen;
        for (size_t i = 0; i < it->size(); ++i) {
            const Json& e = (*it)[i];
            std::string w = "$.scenes[" + std::to_string(i) + "]";
            if (!e.is_string()) {
                out_.Add(rel, w, "expected a scene name, got " + FieldReader::Describe(e));
                continue;
            }
            const std::string name = e.get<std::string>();
            if (!seen.insert(name).second) out_.Add(rel, w, "'" + name + "' is listed twice");
            if (!sceneNames_.count(name)) out_.Add(rel, w, "no scene file scenes/" + name + ".json");
        }
        for (auto k = doc->begin(); k != doc->end(); ++k)
            if (k.key() != "scenes" && !FieldReader::IsComment(k.key()))
                out_.Add(rel, "$." + k.key(), "unknown key '" + k.key() + "' (expected \"scenes\")");
    }

    void CheckObjects(const fs::path& f, const std::string& rel, DataFileKind kind) {
        auto file = SceneFile::Read(f, kind, out_, rel);
        if (!file) return;
        // Built for real, under an inactive holder in a scratch scene, so the check is exactly
        // what a load would do; nothing wakes and the scene goes with this scope.
        Scene scratch("[validate]");
        StagedObjects staged = SceneLoader::Build(*file, scratch, out_, options_);
        if (kind == DataFileKind::Template && staged.ok && staged.roots.empty())
            out_.Add(rel, "$.root", "the template has no root object");
        if (!staged.ok) return;
        if (kind == DataFileKind::Scene) {
            std::vector<ObjectFault> faults;
            for (const ValidatorSceneCheck& check : SceneChecks()) check(staged.roots, faults);
            // A scene check gets all roots at once and its faults name no object, so they are
            // placed at the top of the file.
            for (const ObjectFault& fault : faults) out_.Add(rel, "$", fault.component + ": " + fault.message);
        }
        if (ObjectChecks().empty()) return;
        const Json& doc = file->document();
        if (kind == DataFileKind::Template) {
            // contains() comes first because operator[] on a const document requires the key to
            // exist.
            if (!staged.roots.empty() && doc.contains("root")) CheckBuilt(rel, *staged.roots.front(), &doc["root"], "$.root");
        } else if (doc.contains("objects") && doc["objects"].is_array()) {
            const Json& objects = doc["objects"];
            // Roots come in file order and are paired with entries by position; one past the end
            // of the array gets no entry, and its faults keep the plain object path.
            for (size_t i = 0; i < staged.roots.size(); ++i) {
                const Json* entry = i < objects.size() ? &objects[i] : nullptr;
                CheckBuilt(rel, *staged.roots[i], entry, "$.objects[" + std::to_string(i) + "]");
            }
        }
    }

    /// Runs the object checks on `object` and its children. `entry` is the object's entry in
    /// the file, when it has one of its own (a template's parts have none: their faults are
    /// put on the nearest entry that has, naming the part).
    void CheckBuilt(const std::string& rel, GameObject& object, const Json* entry, const std::string& where,
                    const std::string& part = {}) {
        std::vector<ObjectFault> faults;
        for (const ValidatorObjectCheck& check : ObjectChecks()) check(object, faults);
        for (const ObjectFault& f : faults) {
            std::string at = where;
            // Only an object with its own entry gets a component index; the first component entry
            // of the faulting type is taken, and without a match the fault stays on the object.
            if (entry && part.empty() && entry->contains("components") && (*entry)["components"].is_array()) {
                const Json& comps = (*entry)["components"];
                for (size_t k = 0; k < comps.size(); ++k)
                    if (comps[k].is_object() && comps[k].value("type", std::string()) == f.component) {
                        at += ".components[" + std::to_string(k) + "]";
                        break;
                    }
            }
            out_.Add(rel, at, (part.empty() ? "" : "part '" + part + "': ") + f.component + ": " + f.message);
        }
        Transform* t = object.transform();
        for (int c = 0; c < t->childCount(); ++c) {
            GameObject& child = *t->GetChild(c)->gameObject();
            const Json* childEntry = nullptr;
            std::string childWhere = where;
            // Children are matched to entries by name rather than by position, because a
            // template's parts are children too but have no entry here.
            if (entry && part.empty() && entry->contains("children") && (*entry)["children"].is_array()) {
                const Json& kids = (*entry)["children"];
                for (size_t k = 0; k < kids.size(); ++k)
                    if (kids[k].is_object() && kids[k].value("name", std::string()) == child.name()) {
                        childEntry = &kids[k];
                        childWhere = where + ".children[" + std::to_string(k) + "]";
                        break;
                    }
            }
            // For an object at $.objects[2] with a template part Wheel holding a Hub, the path
            // stays $.objects[2] while the part grows from "Wheel" to "Wheel/Hub". A child with
            // its own entry gets a longer path and an empty part.
            const std::string childPart =
                childEntry ? std::string() : (part.empty() ? child.name() : part + "/" + child.name());
            CheckBuilt(rel, child, childEntry ? childEntry : entry, childWhere, childPart);
        }
    }

    void CheckDataAsset(const fs::path& f, const std::string& rel) {
        auto doc = ParseFile(f, rel);
        if (!doc) return;
        auto t = doc->is_object() ? doc->find("type") : doc->end();
        if (!doc->is_object() || t == doc->end() || !t->is_string()) {
            out_.Add(rel, "$", "expected {\"type\": \"<data asset type>\", ...}");
            return;
        }
        const DataAssetType* type = FindDataAssetType(t->get<std::string>());
        if (!type) {
            out_.Add(rel, "$.type", "unknown data asset type '" + t->get<std::string>() + "'");
            return;
        }
        // ReadDataAsset is handed the path and not `doc`, which serves to find the type and is
        // passed on to the type's own check.
        std::shared_ptr<Asset> value = ReadDataAsset(*type, f, rel, out_, options_.loadAsset);
        if (value && type->check) {
            // The context lets a type's check follow references into other files while staying
            // within the roots of this run.
            DataCheckContext context;
            context.readDataAsset = [this](const std::string& path) { return ReadDataAssetJson(path); };
            context.loadTemplate = [this](const std::string& path) { return LoadTemplate(path); };
            context.resourceExists = [this](std::type_index assetType, const std::string& path) {
                return !Resources::ResolveIn(roots_, assetType, path).empty();
            };
            context.sceneExists = [this](const std::string& name) { return sceneNames_.count(name) > 0; };
            type->check(*value, *doc, rel, out_, context);
        }
    }

    /// A data asset file of the checked folder by resource path, parsed; problems with it are
    /// reported when the file itself is checked.
    std::optional<Json> ReadDataAssetJson(const std::string& path) {
        auto norm = Resources::Normalize(path);
        if (!norm) return std::nullopt;
        for (const fs::path& root : roots_) {
            const fs::path file = root / (*norm + ".asset.json");
            std::string text;
            // A file that can't be read moves the search on to the next root, but one that reads
            // and doesn't parse ends it: the first readable file is the one that counts.
            if (!ReadWholeFile(file, text, nullptr)) continue;
            try {
                return Json::parse(text);
            } catch (const Json::parse_error&) {
                return std::nullopt;
            }
        }
        return std::nullopt;
    }

    /// A resource file read by its registered loader (a material, a mesh): the loader's own
    /// error, "<file>: <JSON path>: <message>", becomes the problem.
    void CheckLoaded(const fs::path& f, const std::string& rel, const Resources::Loader& load) {
        // Parsed only for its reports: syntax and limit problems get the same wording as
        // elsewhere, and the loader isn't tried on a broken file.
        if (!ParseFile(f, rel)) return;
        std::string error;
        if (load(f, &error)) return;
        const std::string prefix = f.string() + ": ";
        if (error.rfind(prefix, 0) == 0) error.erase(0, prefix.size());
        // With the file prefix gone, "$.color: expected a number" splits at the first ": " into
        // the path "$.color" and the message. An error that doesn't start with "$" is kept whole
        // and put at "$".
        const size_t colon = error.find(": ");
        if (error.rfind('$', 0) == 0 && colon != std::string::npos) {
            out_.Add(rel, error.substr(0, colon), error.substr(colon + 2));
        } else {
            out_.Add(rel, "$", error.empty() ? "the file does not load" : error);
        }
    }

    void CheckOther(const fs::path& f, const std::string& rel) {
        // Parsed even when no check covers the folder, so a stray .json file must at least be
        // valid JSON.
        auto doc = ParseFile(f, rel);
        if (!doc) return;
        // The added "/" keeps a check for "items" off "items_old/a.json". Every matching check
        // runs, not just the first.
        for (const auto& [folder, check] : Checks())
            if (rel.rfind(folder + "/", 0) == 0) check(rel, *doc, out_);
    }

    AssetPtr<Prefab> LoadTemplate(const std::string& path) {
        auto norm = Resources::Normalize(path);
        if (!norm) return nullptr;
        // A null entry is a remembered failure, so a broken template is built once and each
        // further use gets nullptr straight away.
        if (auto it = templates_.find(*norm); it != templates_.end()) return it->second;
        if (loading_.count(*norm)) return nullptr;  // a template inside itself
        fs::path file = Resources::ResolveIn(roots_, typeid(Prefab), *norm);
        if (file.empty()) return nullptr;
        // Marked before Build, which comes back into this method for nested templates; if A holds
        // B and B holds A, the inner request for A finds the mark and gets nullptr instead of
        // recursing without end.
        loading_.insert(*norm);
        // The template's own problems are reported when its file is checked, not per use.
        DataProblems ignored;
        std::shared_ptr<CheckedPrefab> prefab;
        if (auto parsed = SceneFile::Read(file, DataFileKind::Template, ignored)) {
            prefab = std::make_shared<CheckedPrefab>();
            StagedObjects staged = SceneLoader::Build(*parsed, prefab->scene(), ignored, options_);
            if (staged.ok && !staged.roots.empty()) {
                prefab->root_ = staged.roots.front();
            } else {
                prefab.reset();
            }
        }
        loading_.erase(*norm);
        templates_[*norm] = prefab;
        return prefab;
    }

    // `error` must not be null: it is written on failure without a test.
    bool AssetExists(const TypeInfo& type, const std::string& path, std::string* error) {
        std::string reason;
        auto norm = Resources::Normalize(path, &reason);
        if (!norm) {
            *error = "refused resource path '" + path + "': " + reason;
            return false;
        }
        if (!Resources::Extensions(type.assetType).empty()) {
            if (!Resources::ResolveIn(roots_, type.assetType, *norm).empty()) return true;
        } else {
            // No loader for this asset type in this program: any file of that name will do.
            fs::path rel(*norm);
            for (const fs::path& root : roots_) {
                std::error_code ec;
                fs::path folder = (root / rel).parent_path();
                // For "audio/horn" the folder searched is audio and the prefix is "horn.", so
                // horn.wav counts and horn2.wav doesn't.
                std::string prefix = rel.filename().string() + ".";
                if (!fs::is_directory(folder, ec)) continue;
                for (const auto& entry : fs::directory_iterator(folder, ec))
                    if (entry.path().filename().string().rfind(prefix, 0) == 0) return true;
            }
        }
        *error = "no " + TypeDisplayName(type) + " resource at '" + path + "'";
        return false;
    }

    fs::path dir_;
    std::vector<fs::path> roots_;
    SceneLoadOptions options_;
    DataProblems out_;
    std::set<std::string> sceneNames_;
    // Keyed by normalised path, so spellings that normalise to the same path share one build.
    std::map<std::string, AssetPtr<Prefab>> templates_;
    std::set<std::string> loading_;
    size_t checked_ = 0;
};

}  // namespace

void AddValidatorCheck(std::string folder, ValidatorCheck check) {
    while (!folder.empty() && folder.back() == '/') folder.pop_back();
    // Trailing slashes are gone by now because CheckOther appends its own. These checks see only
    // files that no earlier branch of Run has claimed.
    Checks().emplace_back(std::move(folder), std::move(check));
}

void AddValidatorObjectCheck(ValidatorObjectCheck check) { ObjectChecks().push_back(std::move(check)); }

void AddValidatorSceneCheck(ValidatorSceneCheck check) { SceneChecks().push_back(std::move(check)); }

void AddValidatorFolderCheck(ValidatorFolderCheck check) { FolderChecks().push_back(std::move(check)); }

DataProblems ValidateAssets(const fs::path& assetsDir) {
    RegisterDataTypes();
    // Template copies need a runtime; a private one keeps the caller's scenes untouched.
    std::optional<Runtime> own;
    // `own` is declared before `checker` and so destroyed after it: the templates the checker
    // still holds are torn down while the runtime is there.
    if (!Runtime::Current()) own.emplace();
    Checker checker(assetsDir);
    return checker.Run();
}

int RunValidate(const fs::path& assetsDir, std::ostream& out) {
    RegisterDataTypes();
    std::optional<Runtime> own;
    if (!Runtime::Current()) own.emplace();
    // Uses a Checker directly instead of ValidateAssets because the summary needs checked().
    Checker checker(assetsDir);
    DataProblems problems = checker.Run();
    for (const DataProblem& p : problems.all()) out << p.ToString() << "\n";
    out << "validate: " << checker.checked() << " files checked under " << assetsDir.string() << ", "
        << problems.size() << (problems.size() == 1 ? " problem" : " problems") << "\n";
    // 0 only when the problem list is empty; a single problem in any file gives 1.
    return problems.empty() ? 0 : 1;
}

}  // namespace eng
