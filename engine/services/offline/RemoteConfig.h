#pragma once
/// The remote configuration values of the offline analytics backend: "remote_config.json" in
/// the persistent data folder when it is there, else the shipped default file. The file is a
/// JSON object; string values are used as they are, other values as their JSON text.
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace eng {

class RemoteConfig {
public:
    static constexpr const char* kFileName = "remote_config.json";

    /// Reads `shippedDefault` once and the data folder's file now.
    explicit RemoteConfig(std::filesystem::path shippedDefault);
    /// The shipped file: assets/config/remote_config.json.
    static std::filesystem::path DefaultPath();

    /// Reads the data folder's file again; true when the values changed. A file that does not
    /// parse gives one error line naming it (until its contents change) and the shipped values.
    bool Refresh();
    std::optional<std::string> Get(const std::string& key) const;
    const std::map<std::string, std::string>& values() const { return values_; }

    using Values = std::map<std::string, std::string>;
    /// Parses `text` into `out`; on failure returns false and sets `why`.
    static bool Parse(const std::string& text, Values& out, std::string& why);

private:
    Values shipped_;
    Values values_;
    bool hadFile_ = false;
    std::string lastText_;  ///< contents of the data folder's file at the last read
};

}  // namespace eng
