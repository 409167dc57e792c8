/*
 * Fills C++ objects from JSON, guided by TypeInfo descriptions. ReadFields matches each key of an
 * object to a registered field and passes its address to ReadValue, which switches on the kind and
 * recurses through ReadList and ReadFields for nested data. Mistakes are recorded with their JSON
 * path and reading goes on, so one pass can report many. References to scene objects are not
 * resolved here but queued in pending_, and assets are set through the hook given to the
 * constructor.
 */
#include "engine/data/FieldReader.h"

#include <cmath>
#include <limits>

#include "engine/core/Layers.h"
#include "engine/core/Log.h"

namespace eng {

namespace {
const char* const kXyzw[] = {"x", "y", "z", "w"};
const char* const kRgba[] = {"r", "g", "b", "a"};

std::string Quote(std::string_view s) {
    std::string out = "'";
    out += s;
    out += "'";
    return out;
}
}  // namespace

FieldReader::FieldReader(std::string file, DataProblems& problems, AssetHook assetHook, bool allowSceneReferences)
    : file_(std::move(file)),
      problems_(problems),
      assetHook_(std::move(assetHook)),
      allowSceneReferences_(allowSceneReferences) {}

// Gives the "got ..." half of the problem messages. Arrays and objects are only summarised, so a
// message stays short however large the value is.
std::string FieldReader::Describe(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return j.get<bool>() ? "true" : "false";
        case Json::value_t::string: {
            std::string s = j.get<std::string>();
            // Cuts to 40 characters in total: a string of 41 keeps its first 37 and gains three
            // dots.
            if (s.size() > 40) s = s.substr(0, 37) + "...";
            return "a string \"" + s + "\"";
        }
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            return "a number " + j.dump();
        case Json::value_t::array:
            return "an array of " + std::to_string(j.size());
        case Json::value_t::object:
            return "an object";
        default:
            return "an unsupported value";
    }
}

// Writes out before the finite check, so out may be changed even when the result is false. Callers
// therefore read into locals and copy on success.
bool FieldReader::ReadNumber(const Json& j, float& out) {
    if (!j.is_number()) return false;
    out = j.get<float>();
    // A number such as 1e39 is valid JSON but does not fit a float, so it is rejected here.
    return std::isfinite(out);
}

// Accepts an array of exactly n numbers or an object with some of the n names, where n is at most
// 4 because of tmp. A failing array may already have changed the first entries of out, so out must
// be a scratch copy and not the field itself.
bool FieldReader::ReadVector(const Json& j, float* out, int n, const char* const* names) {
    if (j.is_array()) {
        if (static_cast<int>(j.size()) != n) return false;
        for (int i = 0; i < n; ++i)
            if (!ReadNumber(j[static_cast<size_t>(i)], out[i])) return false;
        return true;
    }
    if (j.is_object()) {
        // Starts from the values in out, so names left out of the object keep them: {"y": 5} over
        // (1, 2) gives (1, 5).
        float tmp[4] = {out[0], n > 1 ? out[1] : 0.0f, n > 2 ? out[2] : 0.0f, n > 3 ? out[3] : 0.0f};
        for (auto it = j.begin(); it != j.end(); ++it) {
            int index = -1;
            for (int i = 0; i < n; ++i)
                if (it.key() == names[i]) index = i;
            // An unknown name fails the whole value, so a misspelt component is reported instead
            // of ignored.
            if (index < 0 || !ReadNumber(it.value(), tmp[index])) return false;
        }
        for (int i = 0; i < n; ++i) out[i] = tmp[i];
        return true;
    }
    return false;
}

// The kind decides which type dst is cast to, so dst must point to a live object of just the type
// that is described. A rejected simple value leaves the field as it was, so defaults set by the
// constructor survive a mistake in the file. The label names the field in messages, while where
// locates it in the file.
void FieldReader::ReadValue(const TypeInfo& type, const Json& j, void* dst, const std::string& where,
                            const std::string& label) {
    // Returns void, so a case can report and leave in a single return statement.
    auto expected = [&](const std::string& what) {
        Problem(where, label + ": expected " + what + ", got " + Describe(j));
    };
    switch (type.kind) {
        case FieldKind::Bool:
            if (!j.is_boolean()) return expected("true or false");
            *static_cast<bool*>(dst) = j.get<bool>();
            return;
        case FieldKind::Int: {
            bool ok = false;
            int64_t v = 0;
            if (j.is_number_integer()) {
                if (j.is_number_unsigned()) {
                    uint64_t u = j.get<uint64_t>();
                    // Compared while still unsigned: a value above the int64 range could turn
                    // negative in the cast and then pass a signed check. 3000000000 is rejected
                    // here.
                    ok = u <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
                    v = static_cast<int64_t>(u);
                } else {
                    v = j.get<int64_t>();
                    ok = v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
                }
            } else if (j.is_number_float()) {
                // 3.0 is an integer a designer wrote with a point; 3.5 is not.
                double d = j.get<double>();
                // The range is tested before the cast below, because converting a double that does
                // not fit the integer type is undefined.
                ok = std::isfinite(d) && std::floor(d) == d && d >= std::numeric_limits<int32_t>::min() &&
                     d <= std::numeric_limits<int32_t>::max();
                v = ok ? static_cast<int64_t>(d) : 0;
            }
            if (!ok) return expected("a 32-bit integer");
            *static_cast<int32_t*>(dst) = static_cast<int32_t>(v);
            return;
        }
        case FieldKind::Float: {
            float f = 0;
            if (!ReadNumber(j, f)) return expected("a number");
            *static_cast<float*>(dst) = f;
            return;
        }
        case FieldKind::String:
            if (!j.is_string()) return expected("a string");
            *static_cast<std::string*>(dst) = j.get<std::string>();
            return;
        case FieldKind::Enum:
            return ReadEnum(type, j, dst, where, label);
        case FieldKind::Vector2: {
            auto& v = *static_cast<Vector2*>(dst);
            // Seeded with the current value, because the object form may name only some
            // components.
            float t[2] = {v.x, v.y};
            if (!ReadVector(j, t, 2, kXyzw)) return expected("[x, y]");
            v = Vector2(t[0], t[1]);
            return;
        }
        case FieldKind::Vector3: {
            auto& v = *static_cast<Vector3*>(dst);
            float t[3] = {v.x, v.y, v.z};
            if (!ReadVector(j, t, 3, kXyzw)) return expected("[x, y, z]");
            v = Vector3(t[0], t[1], t[2]);
            return;
        }
        case FieldKind::Quaternion: {
            auto& q = *static_cast<Quaternion*>(dst);
            // Three numbers are Euler angles in degrees; four are x, y, z, w as written.
            bool four = (j.is_array() && j.size() == 4) || (j.is_object() && j.contains("w"));
            // An object counts as a quaternion only if it names "w"; {"y": 90} is read as Euler
            // angles.
            if (four) {
                float t[4] = {q.x, q.y, q.z, q.w};
                if (!ReadVector(j, t, 4, kXyzw)) return expected("Euler degrees [x, y, z] or a quaternion [x, y, z, w]");
                q = Quaternion(t[0], t[1], t[2], t[3]);
            } else {
                // Starts from zero and not from the current rotation, so {"y": 90} means exactly
                // (0, 90, 0).
                float t[3] = {0, 0, 0};
                if (!ReadVector(j, t, 3, kXyzw)) return expected("Euler degrees [x, y, z] or a quaternion [x, y, z, w]");
                q = Quaternion::Euler(t[0], t[1], t[2]);
            }
            return;
        }
        case FieldKind::Color: {
            auto& c = *static_cast<Color*>(dst);
            if (j.is_string()) {
                auto parsed = Color::FromHex(j.get<std::string>());
                if (!parsed) return expected("a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a]");
                c = *parsed;
                return;
            }
            // Alpha starts at 1 and not at the current alpha, so a colour given without it is
            // opaque: {"r": 1} over (0.2, 0.3, 0.4, 0.5) gives (1, 0.3, 0.4, 1).
            float t[4] = {c.r, c.g, c.b, 1.0f};
            // Only a three-element array takes the short form; an object is read with all four
            // names allowed, so "a" is accepted there.
            bool ok = (j.is_array() && j.size() == 3) ? ReadVector(j, t, 3, kRgba) : ReadVector(j, t, 4, kRgba);
            if (!ok) return expected("a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a]");
            c = Color(t[0], t[1], t[2], t[3]);
            return;
        }
        case FieldKind::LayerMask:
            return ReadLayerMask(j, dst, where, label);
        case FieldKind::List:
            return ReadList(type, j, dst, where, label);
        case FieldKind::Record:
            if (!type.registered) {
                Problem(where, label + ": the record type " + TypeDisplayName(type) + " is not registered");
                return;
            }
            if (!j.is_object()) return expected("an object of " + type.name + " fields");
            ReadFields(type, j, dst, where, {});
            return;
        case FieldKind::ObjectRef:
        case FieldKind::ComponentRef: {
            // Null and the empty string both clear the reference at once, even where scene
            // references are not allowed.
            if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) {
                type.refSet(dst, nullptr);
                return;
            }
            if (!j.is_string()) return expected("the path of an object in this file (\"Parent/Child\") or null");
            if (!allowSceneReferences_) {
                Problem(where, label + ": references to scene objects are not allowed in this file");
                return;
            }
            // The target may not have been read yet, so only its path is stored. dst is a raw
            // address inside the owner: until the reference is resolved, the owner must not move
            // and a list that holds the field must not be resized.
            pending_.push_back({dst, &type, j.get<std::string>(), where, label});
            return;
        }
        case FieldKind::Asset: {
            // No asset is named, so the hook is not called and the field keeps its value.
            if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) return;
            if (!j.is_string()) return expected("a resource path (\"Folder/Name\") or null");
            std::string error;
            // The hook's own error text is preferred; the general "no ... at ..." message is used
            // only when it gave none. Without a hook, every path that is given ends as a problem.
            if (!assetHook_ || !assetHook_(type, dst, j.get<std::string>(), &error))
                Problem(where, label + ": " + (error.empty() ? "no " + TypeDisplayName(type) + " at " + Quote(j.get<std::string>()) : error));
            return;
        }
        case FieldKind::Component:
            Problem(where, label + ": a component cannot be a field value; use a reference (Handle)");
            return;
    }
}

// Takes a registered name, matched with its exact case, or a number. The value is written through
// enumSet, which spares this code from knowing the enum's real type.
void FieldReader::ReadEnum(const TypeInfo& type, const Json& j, void* dst, const std::string& where,
                           const std::string& label) {
    std::string names;
    for (const auto& [n, v] : type.enumValues) names += (names.empty() ? "" : ", ") + n;
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        for (const auto& [n, v] : type.enumValues) {
            if (n == s) {
                type.enumSet(dst, v);
                return;
            }
        }
        // With no names registered, a list of choices would be empty, so the message asks for the
        // number instead.
        if (type.enumValues.empty()) {
            Problem(where, label + ": the enumeration " + TypeDisplayName(type) + " is not registered, so \"" + s +
                               "\" cannot be read; give its number");
        } else {
            Problem(where, label + ": expected one of " + names + " (or its number), got " + Describe(j));
        }
        return;
    }
    if (j.is_number_integer()) {
        int64_t v = j.get<int64_t>();
        if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
            // Stored by value: a number outside the named values is kept, as a save would keep it,
            // and left for the component that reads it to report.
            type.enumSet(dst, static_cast<int>(v));
            return;
        }
    }
    Problem(where, label + ": expected " + (names.empty() ? std::string("a number") : "one of " + names + " (or its number)") +
                       ", got " + Describe(j));
}

// Builds the mask in a local and assigns it only when the whole value is good, so a mistake leaves
// the old mask in place.
void FieldReader::ReadLayerMask(const Json& j, void* dst, const std::string& where, const std::string& label) {
    auto& mask = *static_cast<LayerMask*>(dst);
    if (j.is_number_unsigned() || (j.is_number_integer() && j.get<int64_t>() >= 0)) {
        uint64_t v = j.get<uint64_t>();
        // A number is taken as the bits themselves: 5 selects layers 0 and 2. One beyond 32 bits
        // falls through to the general message at the end.
        if (v <= 0xFFFFFFFFull) {
            mask = LayerMask(static_cast<uint32_t>(v));
            return;
        }
    }
    if (j.is_string()) {
        std::string s = j.get<std::string>();
        // These two words count only as a plain string; inside an array they are looked up like
        // other layer names.
        if (s == "Everything") {
            mask = LayerMask::Everything();
            return;
        }
        if (s == "Nothing") {
            mask = LayerMask::Nothing();
            return;
        }
    }
    if (j.is_array() || j.is_string()) {
        uint32_t v = 0;
        bool ok = true;
        // A single name is wrapped in an array so that one loop serves both forms.
        Json names = j.is_array() ? j : Json::array({j});
        for (size_t i = 0; i < names.size(); ++i) {
            const Json& e = names[i];
            int layer = e.is_string() ? LayerMask::NameToLayer(e.get<std::string>()) : -1;
            if (layer < 0) {
                // The index is added to the path only if the file really holds an array, so the
                // path matches what the author wrote.
                Problem(j.is_array() ? where + "[" + std::to_string(i) + "]" : where,
                        label + ": " + (e.is_string() ? "unknown layer \"" + e.get<std::string>() + "\"" : "expected a layer name, got " + Describe(e)));
                ok = false;
                // The loop goes on after a bad name, so each unknown layer in the list gets its
                // own problem.
                continue;
            }
            // Each layer number becomes one bit: layers 0 and 3 give 1 | 8 = 9. An empty array
            // leaves 0, which is a valid mask.
            v |= 1u << layer;
        }
        if (ok) mask = LayerMask(v);
        return;
    }
    Problem(where, label + ": expected a list of layer names, \"Everything\", \"Nothing\" or a mask number, got " + Describe(j));
}

void FieldReader::ReadList(const TypeInfo& type, const Json& j, void* dst, const std::string& where,
                           const std::string& label) {
    if (!j.is_array()) {
        Problem(where, label + ": expected an array, got " + Describe(j));
        return;
    }
    size_t n = j.size();
    // A negative fixedSize means no limit. With a limit of 3 and 5 elements given, one problem is
    // added and the first 3 are still read.
    if (type.fixedSize >= 0 && n > static_cast<size_t>(type.fixedSize)) {
        Problem(where, label + ": expected at most " + std::to_string(type.fixedSize) + " elements, got " + std::to_string(n));
        n = static_cast<size_t>(type.fixedSize);
    }
    // The full size is set before elements are read: growing the list during the loop could move
    // elements whose addresses were already queued in pending_.
    type.listResize(dst, n);
    for (size_t i = 0; i < n; ++i) {
        std::string w = where + "[" + std::to_string(i) + "]";
        // The index goes into both the path and the label, so nested lists stay traceable. A bad
        // element does not stop those after it.
        ReadValue(*type.element, j[i], type.listAt(dst, i), w, label + ", element " + std::to_string(i));
    }
}

// Driven by the keys in the file and not by the registered fields, so a field absent from the file
// is left untouched and needs no default here. The owner must be an object of the given type.
void FieldReader::ReadFields(const TypeInfo& type, const Json& object, void* owner, const std::string& where,
                             std::initializer_list<std::string_view> reserved) {
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::string& key = it.key();
        if (IsComment(key)) continue;
        bool skip = false;
        // Reserved keys are those the caller handles itself, such as "type" in a data asset.
        for (std::string_view r : reserved) skip = skip || key == r;
        if (skip) continue;
        std::string w = where + "." + key;
        // Walk the registered levels so each field gets the owner pointer its type expects.
        bool found = false;
        const TypeInfo* level = &type;
        void* levelOwner = owner;
        // Searches the type itself first and then its bases, so a field registered on the derived
        // type wins over one of the same name in a base.
        while (level && !found) {
            for (const FieldInfo& f : level->fields) {
                if (f.name != key) continue;
                found = true;
                ReadValue(*f.type, it.value(), f.address(levelOwner), w, "field '" + key + "' of " + type.name);
                break;
            }
            if (!found && level->base) {
                // A base part may lie at another address than the whole object, so the pointer is
                // converted at each step up; without this, f.address could point into the wrong
                // memory.
                levelOwner = level->baseCast ? level->baseCast(levelOwner) : levelOwner;
                level = level->base;
            } else {
                break;
            }
        }
        // Reached when no level has the key, which turns a misspelt field name into a problem
        // instead of a silently missing value.
        if (!found) Problem(w, "unknown field '" + key + "' of " + type.name);
    }
}

}  // namespace eng
