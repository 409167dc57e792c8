/*
 * Checks that JsonLinesWriter puts each object on a line of its own, in the file by the time
 * Append returns. Every test first makes a TempDataDir, and the writer resolves its relative name
 * against the current data folder at each Append. The tests then read the file back after odd
 * input, a folder switch, a failed open, a killed process and concurrent writers.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/services/offline/JsonLinesWriter.h"
#include "tests/engine/services/offline/ServiceTestSupport.h"

using eng::JsonLinesWriter;
using nlohmann::ordered_json;

TEST(JsonLinesWriter, AppendsOneCompactLinePerObjectAfterWhatIsThere) {
    svctest::TempDataDir dir;
    svctest::WriteText(dir / "log.jsonl", "{\"old\":1}\n");
    JsonLinesWriter w("log.jsonl");
    EXPECT_EQ(w.Path(), dir / "log.jsonl");
    // Keys keep the order given here, so "b" stays ahead of "a" in the expected text.
    ASSERT_TRUE(w.Append({{"b", 2}, {"a", "x y"}}));
    ASSERT_TRUE(w.Append({{"n", nullptr}}));
    EXPECT_EQ(svctest::ReadLines(dir / "log.jsonl"),
              (std::vector<std::string>{R"({"old":1})", R"({"b":2,"a":"x y"})", R"({"n":null})"}));
}

TEST(JsonLinesWriter, TextThatIsNotUtf8IsReplacedInsteadOfThrowing) {
    svctest::TempDataDir dir;
    JsonLinesWriter w("log.jsonl");
    // The bytes 0xff and 0xfe cannot occur in UTF-8, and the JSON library's strict dump would
    // throw on them. Just the readable prefix is compared, which leaves the form of the
    // replacement open.
    EXPECT_TRUE(w.Append({{"id", std::string("ab\xff\xfe")}}));
    auto lines = svctest::ReadJsonLines(dir / "log.jsonl");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["id"].get<std::string>().substr(0, 2), "ab");
}

TEST(JsonLinesWriter, FollowsTheDataFolderWhenItChanges) {
    svctest::TempDataDir first;
    JsonLinesWriter w("log.jsonl");
    w.Append({{"n", 1}});
    // Constructing a second TempDataDir redirects the data folder, while the first stays in place
    // until the test ends.
    svctest::TempDataDir second;
    w.Append({{"n", 2}});
    EXPECT_EQ(svctest::ReadLines(first / "log.jsonl"), std::vector<std::string>{R"({"n":1})"});
    EXPECT_EQ(svctest::ReadLines(second / "log.jsonl"), std::vector<std::string>{R"({"n":2})"});
}

TEST(JsonLinesWriter, UnwritableFileGivesOneErrorLineThenRecovers) {
    svctest::TempDataDir dir;
    // A folder where the file should be makes every open fail, whoever runs the test.
    std::filesystem::create_directory(dir / "log.jsonl");
    JsonLinesWriter w("log.jsonl");
    eng::Log::Capture cap;
    EXPECT_FALSE(w.Append({{"n", 1}}));
    EXPECT_FALSE(w.Append({{"n", 2}}));
    // Two failed appends give one error line, so a lasting failure does not flood the log.
    EXPECT_EQ(cap.Count(eng::LogLevel::Error), 1);
    EXPECT_TRUE(cap.ContainsPart((dir / "log.jsonl").string()));
    std::filesystem::remove(dir / "log.jsonl");
    EXPECT_TRUE(w.Append({{"n", 3}}));
    EXPECT_EQ(svctest::ReadLines(dir / "log.jsonl"), std::vector<std::string>{R"({"n":3})"});
}

// The line must be in the file the moment Append returns: a process that dies right after
// (no destructors, no stream flush) still leaves it there.
TEST(JsonLinesWriter, LineSurvivesACrashRightAfterAppend) {
    svctest::TempDataDir dir;
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        JsonLinesWriter w("crash.jsonl");
        w.Append({{"event", "before crash"}});
        // Ends the child by SIGABRT, which the parent checks below, and keeps it from running on
        // through the test program as a second copy.
        std::abort();
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(svctest::ReadLines(dir / "crash.jsonl"), std::vector<std::string>{R"({"event":"before crash"})"});
}

TEST(JsonLinesWriter, LinesFromManyThreadsStayWhole) {
    svctest::TempDataDir dir;
    JsonLinesWriter w("log.jsonl");
    const std::string padding(300, 'p');
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) w.Append({{"t", t}, {"i", i}, {"pad", padding}});
        });
    for (auto& th : threads) th.join();
    auto lines = svctest::ReadJsonLines(dir / "log.jsonl");
    ASSERT_EQ(lines.size(), 800u);
    std::vector<int> next(4, 0);
    for (const auto& j : lines) {
        int t = j["t"];
        EXPECT_EQ(j["i"].get<int>(), next[t]++);  // each thread's lines in its own order
        EXPECT_EQ(j["pad"], padding);
    }
}
