#pragma once
/// Appends JSON objects, one per line, to a file in the persistent data folder (the local
/// service logs "analytics.jsonl" and "attribution.jsonl"). Each line goes to the file with a
/// single write call as soon as it is made, so a crash of the game never loses or tears an
/// event that was sent. Thread-safe.
#include <nlohmann/json.hpp>

#include <filesystem>
#include <mutex>
#include <string>

namespace eng {

class JsonLinesWriter {
public:
    /// `fileName` is a plain name inside eng::Application::persistentDataPath().
    explicit JsonLinesWriter(std::string fileName);
    ~JsonLinesWriter();
    JsonLinesWriter(const JsonLinesWriter&) = delete;
    JsonLinesWriter& operator=(const JsonLinesWriter&) = delete;

    /// Writes `object` as one compact line; false (with one error line until it works again)
    /// when the file cannot be written.
    bool Append(const nlohmann::ordered_json& object);
    /// The file in the current data folder.
    std::filesystem::path Path() const;
    const std::string& fileName() const { return fileName_; }

private:
    bool OpenFor(const std::filesystem::path& path);
    void CloseLocked();

    std::string fileName_;
    mutable std::mutex mutex_;
    int fd_ = -1;
    std::filesystem::path openPath_;
    bool failing_ = false;
};

}  // namespace eng
