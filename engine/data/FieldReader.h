#pragma once
/// Sets registered values (Reflect.h) from JSON, reporting every mismatch as a DataProblem and
/// keeping the default where a value is wrong. References to scene objects are collected for
/// the caller to resolve once every object of the file exists. Internal to engine/data.
#include <nlohmann/json.hpp>

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/DataProblem.h"
#include "engine/data/Reflect.h"

namespace eng {

using Json = nlohmann::ordered_json;

/// A reference field waiting for its target: the path of names inside the file.
struct PendingReference {
    void* field = nullptr;
    const TypeInfo* type = nullptr;  ///< ObjectRef or ComponentRef
    std::string path;
    std::string where;
    std::string label;  ///< "field 'target' of Follower", for messages
};

class FieldReader {
public:
    /// Sets an asset field from its resource path; false with `error` when there is none.
    using AssetHook = std::function<bool(const TypeInfo& fieldType, void* field, const std::string& path, std::string* error)>;

    FieldReader(std::string file, DataProblems& problems, AssetHook assetHook, bool allowSceneReferences);

    /// Reads `json` into `dst` (a value of `type`); `label` names the value in messages.
    void ReadValue(const TypeInfo& type, const Json& json, void* dst, const std::string& where, const std::string& label);
    /// Reads every key of `object` as a field of `type` (owner points to a `type`), skipping
    /// `reserved` keys and comment keys ("//..."). Unknown keys are problems.
    void ReadFields(const TypeInfo& type, const Json& object, void* owner, const std::string& where,
                    std::initializer_list<std::string_view> reserved);

    std::vector<PendingReference>& pending() { return pending_; }
    const std::string& file() const { return file_; }
    DataProblems& problems() { return problems_; }
    void Problem(const std::string& where, std::string message) { problems_.Add(file_, where, std::move(message)); }

    /// "a string \"abc\"", "a number 2.5", "an array of 3", ... for messages.
    static std::string Describe(const Json& json);
    /// True for keys that only carry a designer's note.
    static bool IsComment(std::string_view key) { return key.rfind("//", 0) == 0; }

private:
    bool ReadNumber(const Json& j, float& out);
    bool ReadVector(const Json& j, float* out, int n, const char* const* names);
    void ReadEnum(const TypeInfo& type, const Json& j, void* dst, const std::string& where, const std::string& label);
    void ReadLayerMask(const Json& j, void* dst, const std::string& where, const std::string& label);
    void ReadList(const TypeInfo& type, const Json& j, void* dst, const std::string& where, const std::string& label);

    std::string file_;
    DataProblems& problems_;
    AssetHook assetHook_;
    bool allowSceneReferences_;
    std::vector<PendingReference> pending_;
};

}  // namespace eng
