/*
 * Converts the progress records to JSON and back. Writing fills an object with reserved room, key
 * by key; reading goes through one typed reader per value, which keeps the present value when the
 * key is absent and fails when the type or range is wrong. The first failure stops the record and
 * travels up as false, with a message built by Fail from the path, the key and the kind of value
 * found.
 */
#include "game/progress/RecordJson.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <limits>

namespace game::recordjson {

// Keeps the file short without losing precision: 0.1f widened directly would print as
// 0.10000000149011612, while its shortest text "0.1" parses to a double that narrows back to the
// same float.
double FloatToJsonNumber(float value) {
    // JSON has no NaN or infinity; the library would write null, which ReadFloat refuses on the
    // next load.
    if (!std::isfinite(value)) return 0.0;
    // fmt prints the shortest digits that round-trip as a float; parsing them as a double and
    // narrowing again almost always gives the float back. Where double rounding would differ,
    // fall back to the exact double value of the float, which always round-trips.
    std::string shortest = fmt::format("{}", value);
    double d = 0.0;
    auto [ptr, ec] = std::from_chars(shortest.data(), shortest.data() + shortest.size(), d);
    if (ec != std::errc() || static_cast<float>(d) != value) return static_cast<double>(value);
    return d;
}

namespace {
// Writes ten keys, the count the callers reserve for; adding one here means raising the 10 and 11
// in the ToJson functions.
void PutUnlockable(Json& j, const Unlockable& u) {
    j["uniqueID"] = u.uniqueID;
    j["name"] = u.name;
    j["isUnlocked"] = u.isUnlocked;
    j["cost"] = u.cost;
    j["percentageUnlocked"] = FloatToJsonNumber(u.percentageUnlocked);
    j["hasBeenPresentedInOffer"] = u.hasBeenPresentedInOffer;
    j["isPurchased"] = u.isPurchased;
    j["priorityUnlock"] = u.priorityUnlock;
    j["percentageUnlockPerLevel"] = u.percentageUnlockPerLevel;
    j["isEquipped"] = u.isEquipped;
}

// Returns false in every case so that readers can end with it directly. Path "a[2]" and key "cost"
// holding text give "a[2].cost: expected a 32-bit integer, found a string"; an empty path drops
// the dot.
bool Fail(std::string* error, const std::string& path, const char* key, const char* expected, const ReadJson& found) {
    if (error) *error = fmt::format("{}{}{}: expected {}, found {}", path, path.empty() ? "" : ".", key, expected,
                                    KindName(found));
    return false;
}

bool ReadUnlockable(const ReadJson& j, const std::string& path, Unlockable& u, std::string* error) {
    // Needed because find on a non-object yields end(), so every key would count as absent and a
    // number or array would pass as a record of defaults.
    if (!j.is_object()) {
        if (error) *error = fmt::format("{}: expected an object, found {}", path, KindName(j));
        return false;
    }
    // The chain stops at the first failure, so the error names that field. Fields before it are
    // already overwritten, which leaves u partly filled when this returns false.
    return ReadString(j, "uniqueID", path, u.uniqueID, error) && ReadString(j, "name", path, u.name, error) &&
           ReadBool(j, "isUnlocked", path, u.isUnlocked, error) && ReadInt(j, "cost", path, u.cost, error) &&
           ReadFloat(j, "percentageUnlocked", path, u.percentageUnlocked, error) &&
           ReadBool(j, "hasBeenPresentedInOffer", path, u.hasBeenPresentedInOffer, error) &&
           ReadBool(j, "isPurchased", path, u.isPurchased, error) &&
           ReadInt(j, "priorityUnlock", path, u.priorityUnlock, error) &&
           ReadInt(j, "percentageUnlockPerLevel", path, u.percentageUnlockPerLevel, error) &&
           ReadBool(j, "isEquipped", path, u.isEquipped, error);
}
}  // namespace

Json ObjectWithRoom(size_t keys) {
    Json j = Json::object();
    // Reserves in the underlying container, so adding the expected keys does not reallocate it.
    j.get_ref<Json::object_t&>().reserve(keys);
    return j;
}

Json ToJson(const CharacterData& c) {
    Json j = ObjectWithRoom(10);
    PutUnlockable(j, c);
    return j;
}

Json ToJson(const AccessoryData& a) {
    Json j = ObjectWithRoom(11);
    PutUnlockable(j, a);
    // Stored as a number, so renumbering the enumerators would change what existing saves mean.
    j["accessoryType"] = static_cast<int32_t>(a.accessoryType);
    return j;
}

Json ToJson(const LevelData& l) {
    Json j = ObjectWithRoom(5);
    j["LevelNumber"] = l.LevelNumber;
    j["IsUnlocked"] = l.IsUnlocked;
    j["LevelName"] = l.LevelName;
    j["CoinsForCompletingLevel"] = l.CoinsForCompletingLevel;
    j["CoinsInLevelToCollect"] = l.CoinsInLevelToCollect;
    return j;
}

bool Read(const ReadJson& j, const std::string& path, CharacterData& out, std::string* error) {
    return ReadUnlockable(j, path, out, error);
}

bool Read(const ReadJson& j, const std::string& path, AccessoryData& out, std::string* error) {
    if (!ReadUnlockable(j, path, out, error)) return false;
    // Any integer is kept, even one that names no slot: the users of the record report it.
    int32_t type = static_cast<int32_t>(out.accessoryType);
    // type starts from the record's present value, so an absent key leaves the slot unchanged.
    if (!ReadInt(j, "accessoryType", path, type, error)) return false;
    out.accessoryType = static_cast<AccessoryType>(type);
    return true;
}

bool Read(const ReadJson& j, const std::string& path, LevelData& out, std::string* error) {
    if (!j.is_object()) {
        if (error) *error = fmt::format("{}: expected an object, found {}", path, KindName(j));
        return false;
    }
    return ReadInt(j, "LevelNumber", path, out.LevelNumber, error) &&
           ReadBool(j, "IsUnlocked", path, out.IsUnlocked, error) &&
           ReadString(j, "LevelName", path, out.LevelName, error) &&
           ReadInt(j, "CoinsForCompletingLevel", path, out.CoinsForCompletingLevel, error) &&
           ReadInt(j, "CoinsInLevelToCollect", path, out.CoinsInLevelToCollect, error);
}

bool ReadInt(const ReadJson& obj, const char* key, const std::string& path, int32_t& out, std::string* error) {
    auto it = obj.find(key);
    // An absent key is a success and leaves out untouched, so a file lacking a newer field still
    // loads with the default. The other readers follow the same rule.
    if (it == obj.end()) return true;
    const ReadJson& v = *it;
    // Must come before the signed test, which is also true for unsigned values:
    // 18446744073709551615 read as int64_t would become -1 and pass the range check. Here
    // 2147483647 is accepted and 2147483648 refused.
    if (v.is_number_unsigned()) {
        auto u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))
            return Fail(error, path, key, "a 32-bit integer", v);
        out = static_cast<int32_t>(u);
        return true;
    }
    if (v.is_number_integer()) {
        auto i = v.get<int64_t>();
        if (i < std::numeric_limits<int32_t>::min() || i > std::numeric_limits<int32_t>::max())
            return Fail(error, path, key, "a 32-bit integer", v);
        out = static_cast<int32_t>(i);
        return true;
    }
    // Reached by non-numbers and by fractional notation; even 3.0 is refused.
    return Fail(error, path, key, "a 32-bit integer", v);
}

bool ReadFloat(const ReadJson& obj, const char* key, const std::string& path, float& out, std::string* error) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    // Integers count as numbers, so 50 is read as 50.0f.
    if (!it->is_number()) return Fail(error, path, key, "a number", *it);
    double d = it->get<double>();
    // Checked before the cast, since narrowing a double beyond float range is undefined behaviour;
    // 1e39 ends here.
    if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        return Fail(error, path, key, "a number within float range", *it);
    out = static_cast<float>(d);
    return true;
}

bool ReadBool(const ReadJson& obj, const char* key, const std::string& path, bool& out, std::string* error) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    // No conversion from numbers: 0 and 1 are refused.
    if (!it->is_boolean()) return Fail(error, path, key, "true or false", *it);
    out = it->get<bool>();
    return true;
}

bool ReadString(const ReadJson& obj, const char* key, const std::string& path, std::string& out, std::string* error) {
    auto it = obj.find(key);
    if (it == obj.end()) return true;
    if (!it->is_string()) return Fail(error, path, key, "a string", *it);
    out = it->get<std::string>();
    return true;
}

namespace {
// A template because the writing and reading JSON types differ. Numbers are shown with their
// value, while strings and containers give only their kind, which keeps messages short.
template <class J>
std::string KindOf(const J& j) {
    switch (j.type()) {
        case J::value_t::null: return "null";
        case J::value_t::object: return "an object";
        case J::value_t::array: return "an array";
        case J::value_t::string: return "a string";
        case J::value_t::boolean: return "a boolean";
        case J::value_t::number_integer:
        case J::value_t::number_unsigned: return "the integer " + j.dump();
        case J::value_t::number_float: return "the number " + j.dump();
        default: return "an unsupported value";
    }
}
}  // namespace

std::string KindName(const Json& j) { return KindOf(j); }
std::string KindName(const ReadJson& j) { return KindOf(j); }

// Indent -1 puts everything on one line, and false leaves non-ASCII text as UTF-8 instead of
// escapes. The replace handler turns invalid UTF-8 into U+FFFD, where the default would throw and
// abort the dump.
std::string Dump(const Json& j) { return j.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace game::recordjson
