/*
 * Reads scene and template JSON and builds its objects under an inactive holder, so nothing wakes
 * half-built. Parse or Read checks the text and yields a SceneFile; Build runs a Builder over it,
 * which creates objects from the top down and resolves references between them last. Mistakes in
 * the data are collected as problems with their JSON path, and most of them let the rest go on
 * loading. The staged result must then be handed over with Commit or dropped with Discard;
 * LoadInto runs the whole sequence.
 */
#include "engine/data/DataProblem.h"
#include "engine/core/JsonLimits.h"
#include "engine/data/SceneLoader.h"

#include <map>

#include "engine/core/Application.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/data/FieldReader.h"
#include "engine/data/Prefab.h"
#include "engine/data/Resources.h"

namespace eng {

namespace {

// Used only in the error text. The keys are matched one by one in BuildObject, so a new key has to
// be added in both places.
const char* const kObjectKeys = "name, tag, layer, active, transform, components, children, template";

// Extends a JSON path for messages: "$", "objects" and 2 give "$.objects[2]".
std::string Index(const std::string& where, const char* key, size_t i) {
    return where + "." + key + "[" + std::to_string(i) + "]";
}

/// nlohmann's message without its "[json.exception.parse_error.101] " prefix; it already says
/// the line, the column and what was expected there.
class Builder {
public:
    // Keeps references to the file, the scene and the options, so all three must outlive the
    // Builder.
    Builder(const SceneFile& file, Scene& scene, DataProblems& problems, const SceneLoadOptions& options)
        : file_(file),
          scene_(scene),
          options_(options),
          reader_(file.displayName(), problems, options.loadAsset, true) {}

    // Stages the whole file and returns the holder with its top-level objects. From then on the
    // caller has to call Commit or Discard.
    StagedObjects Run() {
        StagedObjects out;
        // No activation batch here: everything is built under the inactive holder, so nothing
        // wakes, and a template copy's own batch finds its objects asleep when it closes. An
        // outer batch would instead keep those copies queued ahead of the file's other objects.
        out.holder = GameObject::Create("[loading " + file_.displayName() + "]", &scene_);
        // Done before the first object is built, since the holder's inactive state is what keeps
        // its descendants asleep.
        out.holder->SetActive(false);
        try {
            // Parse has already made sure that "root" is an object or "objects" an array. The
            // look-ups below depend on it, because operator[] on a const document must not be
            // given a missing key.
            const Json& doc = file_.document();
            if (file_.kind() == DataFileKind::Template) {
                if (GameObject* g = BuildObject(doc["root"], out.holder->transform(), "$.root")) roots_.push_back(g);
            } else {
                const Json& objects = doc["objects"];
                for (size_t i = 0; i < objects.size(); ++i)
                    if (GameObject* g = BuildObject(objects[i], out.holder->transform(), Index("$", "objects", i)))
                        roots_.push_back(g);
            }
            // Waits until the whole tree exists, because a reference may name an object that comes
            // later in the file.
            ResolveReferences();
        } catch (const std::exception& e) {
            // An exception carries no JSON path, so it is reported against the whole document.
            reader_.Problem("$", std::string("the load failed: ") + e.what());
            out.Discard();
            return {};
        }
        // Means the build ran to its end, not that the data was free of problems. A caller that
        // wants a strict load must look at the collected problems too.
        out.ok = true;
        out.roots = roots_;
        return out;
    }

private:
    void Problem(const std::string& where, std::string message) { reader_.Problem(where, std::move(message)); }

    // Builds one entry and everything below it. The object is created or copied from a template
    // first, then its simple keys are applied, then its components, then its children by
    // recursion. It returns null only when the entry is not a JSON object; other mistakes are
    // reported and still leave an object.
    GameObject* BuildObject(const Json& j, Transform* parent, const std::string& where) {
        if (!j.is_object()) {
            Problem(where, "expected an object entry {\"name\": ...}, got " + FieldReader::Describe(j));
            return nullptr;
        }
        std::string name;
        // Kept apart from the text so that an explicit empty name counts as given.
        bool hasName = false;
        if (auto it = j.find("name"); it != j.end()) {
            if (it->is_string()) {
                name = it->get<std::string>();
                hasName = true;
                // FindPath splits at '/', so no reference path could reach such an object. The
                // name is reported but still used.
                if (name.find('/') != std::string::npos)
                    Problem(where + ".name", "object names cannot hold '/', which separates the names of a path");
            } else {
                Problem(where + ".name", "expected a string, got " + FieldReader::Describe(*it));
            }
        }

        GameObject* g = nullptr;
        bool isInstance = false;
        if (auto it = j.find("template"); it != j.end()) {
            if (!it->is_string()) {
                Problem(where + ".template", "expected a template resource path, got " + FieldReader::Describe(*it));
            } else {
                // The local pointer keeps the template alive while it is being copied.
                AssetPtr<Prefab> prefab = options_.loadTemplate ? options_.loadTemplate(it->get<std::string>()) : nullptr;
                if (!prefab || !prefab->root()) {
                    Problem(where + ".template", "no template at '" + it->get<std::string>() + "'");
                } else {
                    g = Instantiate(prefab->root(), parent, false);
                    if (g) {
                        isInstance = true;
                        // References are matched by name, so the copy takes the entry's name or,
                        // if it has none, the name of the template's root.
                        g->SetName(hasName ? name : prefab->root()->name());
                    }
                }
            }
        }
        // A template that failed falls back to a plain object, so the entry's other keys,
        // components and children are still read and their problems show up in the same pass.
        if (!g) {
            // A name of the wrong type was reported above and is not reported again as missing. A
            // template copy does not come here, so it may leave its name out.
            if (!hasName && !j.contains("name")) Problem(where, "missing \"name\"");
            g = GameObject::Create(hasName ? name : "GameObject", &scene_);
            g->transform()->SetParent(parent, false);
        }

        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            const Json& v = it.value();
            std::string w = where + "." + key;
            // Components and children are handled after the loop, so the tag, layer, active state
            // and transform are set before them in whatever order the file lists the keys.
            if (key == "name" || key == "template" || key == "components" || key == "children" ||
                FieldReader::IsComment(key)) {
                continue;
            } else if (key == "tag") {
                if (!v.is_string()) {
                    Problem(w, "expected a tag name, got " + FieldReader::Describe(v));
                } else if (!Tags::Exists(v.get<std::string>())) {
                    Problem(w, "unknown tag \"" + v.get<std::string>() + "\" (tags are listed in layers.json)");
                } else {
                    g->SetTag(v.get<std::string>());
                }
            } else if (key == "layer") {
                // Stays negative until a name or number gives a valid layer, so one test below
                // covers unknown names, numbers out of range and wrong types.
                int layer = -1;
                if (v.is_string()) layer = LayerMask::NameToLayer(v.get<std::string>());
                // The range is checked on 64 bits before narrowing: 4294967296 is refused here,
                // while cast to a 32-bit int first it would become layer 0.
                if (v.is_number_integer() && v.get<int64_t>() >= 0 && v.get<int64_t>() < 32)
                    layer = static_cast<int>(v.get<int64_t>());
                if (layer < 0) {
                    Problem(w, v.is_string() ? "unknown layer \"" + v.get<std::string>() + "\" (layers are listed in layers.json)"
                                             : "expected a layer name or a number 0 to 31, got " + FieldReader::Describe(v));
                } else {
                    g->SetLayer(layer);
                }
            } else if (key == "active") {
                if (!v.is_boolean()) {
                    Problem(w, "expected true or false, got " + FieldReader::Describe(v));
                } else {
                    g->SetActive(v.get<bool>());
                }
            } else if (key == "transform") {
                ApplyTransform(g, v, w);
            } else {
                Problem(w, "unknown key '" + key + "' of an object (expected " + kObjectKeys + ")");
            }
        }

        // For a template copy the entries may override components it already has, which is why
        // isInstance is passed on.
        if (auto it = j.find("components"); it != j.end()) ApplyComponents(g, *it, where + ".components", isInstance);
        // Children listed on a template copy are added next to those it brought along; an entry is
        // not matched to an existing child of the same name.
        if (auto it = j.find("children"); it != j.end()) {
            if (!it->is_array()) {
                Problem(where + ".children", "expected an array of objects, got " + FieldReader::Describe(*it));
            } else if (depth_ >= kMaxDepth && !it->empty()) {
                // A runaway file must not run the loader out of stack.
                Problem(where + ".children", "objects nested deeper than " + std::to_string(kMaxDepth) + " levels are not loaded");
            } else {
                // The count is 0 while a top-level object is built and 1 for its children. An
                // object built at kMaxDepth is kept, but a non-empty list of children on it is
                // reported and skipped. An exception skips the decrement, which does no harm
                // because it also ends the run.
                ++depth_;
                for (size_t i = 0; i < it->size(); ++i) BuildObject((*it)[i], g->transform(), Index(where, "children", i));
                --depth_;
            }
        }
        return g;
    }

    // Touches only the parts the entry names. On a template copy, an entry with just "position"
    // keeps the template's rotation and scale.
    void ApplyTransform(GameObject* g, const Json& j, const std::string& where) {
        if (!j.is_object()) {
            Problem(where, "expected {\"position\": [x, y, z], \"rotation\": [x, y, z], \"scale\": [x, y, z]}, got " +
                               FieldReader::Describe(j));
            return;
        }
        Transform* t = g->transform();
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            std::string w = where + "." + key;
            if (FieldReader::IsComment(key)) continue;
            if (key == "position") {
                // Starts from the current value, so whatever the reader does not fill in keeps
                // what the object had. The result goes back through the setter and is not written
                // into the transform directly.
                Vector3 p = t->localPosition();
                reader_.ReadValue(*TypeOf<Vector3>(), it.value(), &p, w, "position");
                t->SetLocalPosition(p);
            } else if (key == "rotation") {
                Quaternion q = t->localRotation();
                reader_.ReadValue(*TypeOf<Quaternion>(), it.value(), &q, w, "rotation");
                t->SetLocalRotation(q);
            } else if (key == "scale") {
                Vector3 s = t->localScale();
                // A single number scales evenly: 2 becomes (2, 2, 2).
                if (it.value().is_number()) {
                    float f = it.value().get<float>();
                    s = Vector3(f, f, f);
                } else {
                    reader_.ReadValue(*TypeOf<Vector3>(), it.value(), &s, w, "scale");
                }
                t->SetLocalScale(s);
            } else {
                Problem(w, "unknown key '" + key + "' of a transform (expected position, rotation, scale)");
            }
        }
    }

    // Applies the entries in file order. A faulty entry is reported and skipped, and the ones
    // after it are still applied.
    void ApplyComponents(GameObject* g, const Json& list, const std::string& where, bool isInstance) {
        if (!list.is_array()) {
            Problem(where, "expected an array of components, got " + FieldReader::Describe(list));
            return;
        }
        // On a template copy, the n-th entry of a type sets the copy's n-th component of that
        // type (an override); entries beyond those add components.
        std::map<std::type_index, size_t> seen;
        for (size_t i = 0; i < list.size(); ++i) {
            const Json& entry = list[i];
            std::string w = where + "[" + std::to_string(i) + "]";
            if (!entry.is_object()) {
                Problem(w, "expected a component {\"type\": ...}, got " + FieldReader::Describe(entry));
                continue;
            }
            auto typeIt = entry.find("type");
            if (typeIt == entry.end() || !typeIt->is_string()) {
                Problem(w + ".type", typeIt == entry.end() ? std::string("missing \"type\" (the component's name)")
                                                           : "expected a component name, got " + FieldReader::Describe(*typeIt));
                continue;
            }
            const std::string typeName = typeIt->get<std::string>();
            // An object already has its transform, so a component entry must not attach a second
            // one.
            if (typeName == "Transform") {
                Problem(w + ".type", "the Transform is set with the object's \"transform\" key");
                continue;
            }
            const ComponentType* ct = ComponentRegistry::Find(typeName);
            // A registered type without a create function cannot be attached, so it is reported
            // like an unknown name.
            if (!ct || !ct->create) {
                Problem(w + ".type", "unknown component '" + typeName + "'");
                continue;
            }
            Component* c = nullptr;
            if (isInstance) {
                // Suppose a copy holds two components of a type and the file lists three. The
                // first two entries get 0 and 1 and select the existing ones; the third gets 2,
                // the scan runs out, and a new one is attached. Entries skipped above do not
                // count.
                size_t wanted = seen[ct->type]++;
                size_t n = 0;
                for (const auto& existing : g->Components()) {
                    // Compares the exact dynamic type, so a component of a derived type is not
                    // counted as one of its base.
                    if (typeid(*existing) != ct->type) continue;
                    if (n++ == wanted) {
                        c = existing.get();
                        break;
                    }
                }
            }
            // On an object that is not a template copy, c is still null here, so each valid entry
            // adds a component.
            if (!c) c = g->AttachComponent(ct->create());
            // Without this key the state is left alone, so an override keeps the template's
            // setting.
            if (auto en = entry.find("enabled"); en != entry.end()) {
                if (en->is_boolean()) {
                    c->SetEnabled(en->get<bool>());
                } else {
                    Problem(w + ".enabled", "expected true or false, got " + FieldReader::Describe(*en));
                }
            }
            const TypeInfo& info = TypeSlot(ct->type);
            // With no registered fields there is nothing to read into, so each remaining key is
            // reported by itself. An entry with only "type" and "enabled" passes without a
            // message.
            if (!info.registered) {
                for (auto it = entry.begin(); it != entry.end(); ++it)
                    if (it.key() != "type" && it.key() != "enabled" && !FieldReader::IsComment(it.key()))
                        Problem(w + "." + it.key(), "unknown field '" + it.key() + "': " + typeName + " has no registered fields");
                continue;
            }
            // "type" and "enabled" were handled above and are named here so the reader can tell
            // them from fields. Object references are not set at this point; they wait in the
            // reader's pending list for ResolveReferences.
            reader_.ReadFields(info, entry, ComponentOwner(info, *c), w, {"type", "enabled"});
        }
    }

    /// Every object at `path` (names from a top-level object of the file, joined by '/').
    std::vector<GameObject*> FindPath(const std::string& path) const {
        std::vector<std::string> segments;
        size_t start = 0;
        // The test includes the end of the text, so there is at least one segment and segments[0]
        // exists even for an empty path. Unlike resource paths, empty segments are kept: "a//b"
        // asks for a child with an empty name.
        while (start <= path.size()) {
            size_t slash = path.find('/', start);
            if (slash == std::string::npos) slash = path.size();
            segments.push_back(path.substr(start, slash - start));
            start = slash + 1;
        }
        // Holds every match at the current level. With two top-level objects named "Hero", each
        // with a child "Arm", "Hero/Arm" goes from two matches to two again. The walk follows the
        // built objects, not the JSON, so children that came from a template can be reached.
        std::vector<GameObject*> current;
        for (GameObject* r : roots_)
            if (r->name() == segments[0]) current.push_back(r);
        for (size_t s = 1; s < segments.size() && !current.empty(); ++s) {
            std::vector<GameObject*> next;
            for (GameObject* g : current)
                for (Transform* c : g->transform()->children())
                    if (c->gameObject()->name() == segments[s]) next.push_back(c->gameObject());
            current = std::move(next);
        }
        return current;
    }

    // Sets the fields that name other objects of this file. A reference that cannot be resolved is
    // reported and its field is not written, and the remaining ones are still tried.
    void ResolveReferences() {
        for (const PendingReference& ref : reader_.pending()) {
            std::vector<GameObject*> found = FindPath(ref.path);
            if (found.empty()) {
                Problem(ref.where, ref.label + ": no object at '" + ref.path + "' in this file");
                continue;
            }
            // Only reported: the code goes on with the first match, in the order of the top-level
            // objects and their children.
            if (found.size() > 1)
                Problem(ref.where, ref.label + ": " + std::to_string(found.size()) + " objects are at '" + ref.path +
                                       "'; the first is used (give them distinct names)");
            GameObject* target = found.front();
            // This kind stores the object itself. For other kinds the type's refFromObject has to
            // find the wanted component on it.
            if (ref.type->kind == FieldKind::ObjectRef) {
                ref.type->refSet(ref.field, target);
                continue;
            }
            Object* c = ref.type->refFromObject ? ref.type->refFromObject(target) : nullptr;
            if (!c) {
                std::string want = TypeDisplayName(*ref.type);
                // Takes the inner name out for the message: "Ref<Light>" has 10 characters, so 5
                // are taken from position 4, which gives "Light".
                if (want.rfind("Ref<", 0) == 0) want = want.substr(4, want.size() - 5);
                Problem(ref.where, ref.label + ": the object at '" + ref.path + "' has no " + want + " component");
                continue;
            }
            ref.type->refSet(ref.field, c);
        }
    }

    static constexpr int kMaxDepth = 100;  ///< object levels; each takes two levels of the file's JSON nesting

    const SceneFile& file_;
    Scene& scene_;
    int depth_ = 0;
    const SceneLoadOptions& options_;
    FieldReader reader_;
    std::vector<GameObject*> roots_;
};

}  // namespace

// Checks the limits, the syntax and the top-level shape, and returns null at the first of these
// that fails. What lies inside the objects is left to the Builder.
std::shared_ptr<const SceneFile> SceneFile::Parse(std::string_view text, DataFileKind kind, std::string displayName,
                                                  DataProblems& problems) {
    auto file = std::shared_ptr<SceneFile>(new SceneFile());
    file->displayName_ = std::move(displayName);
    file->kind_ = kind;
    std::string where;
    // Runs on the raw text before the parser builds a document from it. A non-empty result is the
    // reason for refusing.
    if (std::string limit = JsonLimits::Check(text, &where); !limit.empty()) {
        problems.Add(file->displayName_, where, limit);
        return nullptr;
    }
    try {
        file->doc_ = Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        problems.Add(file->displayName_, "$", InvalidJsonMessage(e.what()));
        return nullptr;
    }
    const Json& doc = file->doc_;
    const char* topKey = kind == DataFileKind::Scene ? "objects" : "root";
    const char* shape = kind == DataFileKind::Scene ? "{\"objects\": [ ... ]}" : "{\"root\": { ... }}";
    if (!doc.is_object()) {
        problems.Add(file->displayName_, "$", std::string("expected ") + shape + ", got " + FieldReader::Describe(doc));
        return nullptr;
    }
    auto it = doc.find(topKey);
    if (it == doc.end()) {
        problems.Add(file->displayName_, "$", std::string("missing \"") + topKey + "\": expected " + shape);
        return nullptr;
    }
    // Builder::Run indexes this value without testing it again, so a wrong type has to stop here.
    if (kind == DataFileKind::Scene ? !it->is_array() : !it->is_object()) {
        problems.Add(file->displayName_, std::string("$.") + topKey,
                     std::string(kind == DataFileKind::Scene ? "expected an array of objects" : "expected an object") +
                         ", got " + FieldReader::Describe(*it));
        return nullptr;
    }
    // Unknown keys are reported, but the file is still returned and can be built.
    for (auto k = doc.begin(); k != doc.end(); ++k)
        if (k.key() != topKey && !FieldReader::IsComment(k.key()))
            problems.Add(file->displayName_, "$." + k.key(), "unknown key '" + k.key() + "' (expected \"" + topKey + "\")");
    return file;
}

std::shared_ptr<const SceneFile> SceneFile::Read(const std::filesystem::path& path, DataFileKind kind,
                                                 DataProblems& problems, std::string displayName) {
    if (displayName.empty()) displayName = path.string();
    std::string text, error;
    if (!ReadWholeFile(path, text, &error)) {
        problems.Add(displayName, "$", "cannot read the file: " + error);
        return nullptr;
    }
    // The parsed document owns its strings, so the local text can go when this returns.
    return Parse(text, kind, std::move(displayName), problems);
}

size_t SceneFile::TopLevelCount() const {
    if (kind_ == DataFileKind::Template) return 1;
    auto it = doc_.find("objects");
    return it == doc_.end() ? 0 : it->size();
}

// The roots are moved out before the holder is destroyed, because anything still below it would be
// destroyed with it. Leaving the inactive holder is also the point where active objects can wake,
// so a caller that wants them to wake together opens an ActivationBatch first.
void StagedObjects::Commit(Transform* parent) {
    for (GameObject* r : roots) r->transform()->SetParent(parent, false);
    if (holder) {
        if (Runtime* rt = Runtime::Current()) rt->DestroyNow(holder);
        // Cleared so that a second Commit or a later Discard does not destroy it again.
        holder = nullptr;
    }
}

void StagedObjects::Discard() {
    if (holder) {
        if (Runtime* rt = Runtime::Current()) rt->DestroyNow(holder);
        holder = nullptr;
    }
    // These objects were under the holder, so the pointers must not be used after it is gone.
    roots.clear();
    ok = false;
}

// Supplies loaders that go through Resources, so templates and assets named in a file follow the
// same path rules and the same cache as other loads.
SceneLoadOptions SceneLoader::DefaultOptions() {
    SceneLoadOptions o;
    o.loadTemplate = [](const std::string& path) { return Resources::Load<Prefab>(path); };
    o.loadAsset = [](const TypeInfo& type, void* field, const std::string& path, std::string* error) {
        std::string reason;
        // Checked first to get the reason: assetLoad only returns true or false, so a refused path
        // would otherwise be reported as a missing resource.
        if (!Resources::Normalize(path, &reason)) {
            if (error) *error = "refused resource path '" + path + "': " + reason;
            return false;
        }
        // A type without an assetLoad function ends in the same "no resource" message as an absent
        // file.
        if (type.assetLoad && type.assetLoad(field, path)) return true;
        if (error) *error = "no " + TypeDisplayName(type) + " resource at '" + path + "'";
        return false;
    };
    return o;
}

StagedObjects SceneLoader::Build(const SceneFile& file, Scene& scene, DataProblems& problems,
                                 const SceneLoadOptions& options) {
    // A copy, so each function the caller left out can be filled in while the ones it did set are
    // kept. The Builder refers to this copy, which lives until Run has returned.
    SceneLoadOptions o = options;
    SceneLoadOptions d = DefaultOptions();
    if (!o.loadTemplate) o.loadTemplate = d.loadTemplate;
    if (!o.loadAsset) o.loadAsset = d.loadAsset;
    return Builder(file, scene, problems, o).Run();
}

std::vector<GameObject*> SceneLoader::LoadInto(const std::filesystem::path& path, DataFileKind kind, Scene& scene,
                                               Transform* parent) {
    DataProblems problems;
    auto file = SceneFile::Read(path, kind, problems);
    if (!file) {
        problems.LogAll();
        return {};
    }
    StagedObjects staged = Build(*file, scene, problems);
    // Logged before the result is tested, so a load that succeeds with problems reports them as
    // well as one that fails.
    problems.LogAll();
    if (!staged.ok) return {};
    // Opened before Commit and closed when the function returns, so the objects leaving the holder
    // are activated after all of them have their final parent, not one at a time in between.
    ActivationBatch batch;
    staged.Commit(parent);
    return staged.roots;
}

void DataProblems::LogAll() const {
    for (const DataProblem& p : list_) Log::Error(p.ToString());
}

// The separator goes between entries only: two problems A and B with "; " give "A; B", and an
// empty list gives an empty string.
std::string DataProblems::Joined(const char* separator) const {
    std::string out;
    for (const DataProblem& p : list_) {
        if (!out.empty()) out += separator;
        out += p.ToString();
    }
    return out;
}

}  // namespace eng
