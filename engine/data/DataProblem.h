#pragma once
/// Problems found in authored data files, each naming the file, where in it (a JSON path such
/// as `$.objects[2].components[0].mass`) and what was expected. The loaders collect them, log
/// each at run time and the validator prints them.
#include <string>
#include <vector>

namespace eng {

struct DataProblem {
    std::string file;     ///< as shown to the reader ("scenes/Level 1.json")
    std::string where;    ///< JSON path, "$" for the whole file
    std::string message;  ///< what is wrong and what was expected
    /// "file: where: message"
    std::string ToString() const { return file + ": " + where + ": " + message; }
};

class DataProblems {
public:
    void Add(std::string file, std::string where, std::string message) {
        list_.push_back({std::move(file), std::move(where), std::move(message)});
    }
    void Append(const DataProblems& other) { list_.insert(list_.end(), other.list_.begin(), other.list_.end()); }
    const std::vector<DataProblem>& all() const { return list_; }
    size_t size() const { return list_.size(); }
    bool empty() const { return list_.empty(); }
    void clear() { list_.clear(); }
    /// Writes every problem as an error line of the log.
    void LogAll() const;
    /// Every problem on its own line.
    std::string Joined(const char* separator = "\n") const;

private:
    std::vector<DataProblem> list_;
};

/// The problem text for a file that is not valid JSON: "invalid JSON: " and the parser's
/// message without its "[json.exception...] " prefix (it names the line and column).
inline std::string InvalidJsonMessage(const std::string& parserWhat) {
    size_t close = parserWhat.find("] ");
    return "invalid JSON: " + (close == std::string::npos ? parserWhat : parserWhat.substr(close + 2));
}

}  // namespace eng
