#pragma once
/// Stored settings: integers ("isMusicOn" and the like) and a few short strings (the chosen
/// language), kept as "settings.json" in the persistent data folder and written atomically on
/// every change. A key holds one kind at a time; setting the other kind replaces it. A file that cannot be parsed is moved
/// aside to "settings.json.corrupt" (numbered if one exists) and the defaults are used.
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class PlayerPrefs {
public:
    using Values = std::map<std::string, int, std::less<>>;
    using Strings = std::map<std::string, std::string, std::less<>>;
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    /// The stored string of `key`; `defaultValue` when there is none (or the key holds an integer).
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    /// Stores a string of at most kMaxStringBytes bytes; a longer one is refused with an error line.
    static void SetString(std::string_view key, std::string_view value);
    static constexpr size_t kMaxStringBytes = 256;
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    /// Writes now; false if the file could not be written (an error line says why).
    static bool Save();
    /// Forgets what is in memory and reads the file of the current data folder again.
    static void Reload();
    static constexpr const char* kFileName = "settings.json";
    /// Reads a settings file's text into `ints` and `strings`. False, with `why`, when the file
    /// must be kept aside (not a JSON object of integers and short strings, or beyond the JSON
    /// limits); an integer beyond 32 bits is left out and described in `dropped`.
    static bool Parse(std::string_view text, Values& ints, Strings& strings, std::string* why = nullptr,
                      std::vector<std::string>* dropped = nullptr);
};

/// Moves a damaged file aside to "<name>.corrupt" (or "<name>.corrupt.1", ".2", ... when that
/// exists), never deleting anything. Returns the new path, or "" if the move failed.
std::string MoveAsideCorrupt(const std::string& path);

}  // namespace eng
