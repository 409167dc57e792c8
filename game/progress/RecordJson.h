#pragma once
/// JSON form of the catalogue records, shared by the save file and the catalogue files.
/// Internal to game/progress (the save and the catalogue loaders use it).
///
/// Reading is strict about types and lenient about presence: a key that is missing keeps the
/// record's default, a key that names no field is ignored, and a value of the wrong type is an
/// error naming the JSON path ("characters[2].cost: expected a 32-bit integer, found string").
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

#include "game/progress/LevelData.h"
#include "game/progress/Unlockable.h"

namespace game::recordjson {

using Json = nlohmann::ordered_json;   ///< written: keys in the order they were set
using ReadJson = nlohmann::json;      ///< read: order does not matter, and a sorted map grows without copying

/// The JSON number a float is written as: the shortest decimal that reads back as the same
/// float (0.1f is written 0.1, not 0.10000000149011612). Non-finite values have no JSON form
/// and are written as 0.
double FloatToJsonNumber(float value);

Json ToJson(const CharacterData& c);
Json ToJson(const AccessoryData& a);
Json ToJson(const LevelData& l);

/// Each returns false and sets `error` when `j` is not an object or a field has the wrong type.
bool Read(const ReadJson& j, const std::string& path, CharacterData& out, std::string* error);
bool Read(const ReadJson& j, const std::string& path, AccessoryData& out, std::string* error);
bool Read(const ReadJson& j, const std::string& path, LevelData& out, std::string* error);

/// Field readers: a missing key leaves `out` unchanged; a wrong type returns false with `error`.
bool ReadInt(const ReadJson& obj, const char* key, const std::string& path, int32_t& out, std::string* error);
bool ReadFloat(const ReadJson& obj, const char* key, const std::string& path, float& out, std::string* error);
bool ReadBool(const ReadJson& obj, const char* key, const std::string& path, bool& out, std::string* error);
bool ReadString(const ReadJson& obj, const char* key, const std::string& path, std::string& out, std::string* error);

/// An empty object with room for `keys` keys. The ordered map under ordered_json is a vector
/// whose keys are const, so growing it copies every value: reserving keeps a nested list from
/// being copied deep each time the object grows.
Json ObjectWithRoom(size_t keys);

/// "string", "float", "array"... for error messages.
std::string KindName(const Json& j);
std::string KindName(const ReadJson& j);
/// Compact text: no spaces or line breaks; invalid UTF-8 in strings is replaced, never thrown on.
std::string Dump(const Json& j);

}  // namespace game::recordjson
