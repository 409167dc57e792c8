#pragma once
// Helpers shared by the service tests: a fresh data folder per test and readers of the JSONL
// service logs.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "engine/core/Application.h"
#include "tests/engine/core/TempDataDir.h"

namespace svctest {

using TempDataDir = eng::testing::TempDataDir;

inline std::vector<std::string> ReadLines(const std::filesystem::path& file) {
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

/// Every line parsed as JSON (a line that does not parse fails the test).
inline std::vector<nlohmann::ordered_json> ReadJsonLines(const std::filesystem::path& file) {
    std::vector<nlohmann::ordered_json> out;
    for (const std::string& line : ReadLines(file)) {
        auto j = nlohmann::ordered_json::parse(line, nullptr, false);
        if (j.is_discarded()) {
            ADD_FAILURE() << "not a JSON line in " << file << ": " << line;
            continue;
        }
        out.push_back(std::move(j));
    }
    return out;
}

/// The same lines without their "time" key, as compact text: easy to compare in order.
inline std::vector<std::string> EventsWithoutTime(const std::filesystem::path& file) {
    std::vector<std::string> out;
    for (auto j : ReadJsonLines(file)) {
        j.erase("time");
        out.push_back(j.dump());
    }
    return out;
}

inline void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
}

}  // namespace svctest
