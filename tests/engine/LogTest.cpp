/*
 * Exercises the ways a log line can go out, namely standard error, a file and listeners, and
 * takes(), which tells whether any of them would receive a given level. Standard error is filtered
 * by a switch and a minimum level, while the file and the listeners get every level. Each test
 * builds its own Log, so settings do not carry over; files do, and the tests that create one
 * remove it at the end.
 */
#include "engine/Log.h"

#include "engine/BuildInfo.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using sl::BuildInfo;
using sl::Log;
using sl::LogLevel;

struct Line {
    LogLevel level;
    std::string text;
    // Lets whole lists of lines be compared in one expectation, levels and order included.
    bool operator==(const Line&) const = default;
};

// The process id in the name keeps test processes that run at the same time from writing to one
// file.
std::filesystem::path scratchFile(const std::string& name) {
    return std::filesystem::temp_directory_path() /
           ("sl-log-" + std::to_string(::getpid()) + "-" + name);
}

std::string readAll(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

TEST(LogTest, ListenersGetEveryLineUntilRemoved) {
    Log log;
    log.setStderrEnabled(false);
    std::vector<Line> first;
    std::vector<Line> second;
    const int firstId = log.addListener([&](LogLevel level, std::string_view text) {
        first.push_back({level, std::string(text)});
    });
    log.addListener([&](LogLevel level, std::string_view text) {
        second.push_back({level, std::string(text)});
    });

    log.debug("d");
    log.info("i");
    log.warning("w");
    log.error("e");
    // Removed after four lines, so the first list stops there while the second goes on to a fifth.
    log.removeListener(firstId);
    log.write(LogLevel::Info, "after");

    const std::vector<Line> all = {{LogLevel::Debug, "d"},
                                   {LogLevel::Info, "i"},
                                   {LogLevel::Warning, "w"},
                                   {LogLevel::Error, "e"}};
    EXPECT_EQ(first, all);
    std::vector<Line> withLast = all;
    withLast.push_back({LogLevel::Info, "after"});
    EXPECT_EQ(second, withLast);
}

TEST(LogTest, ListenerMayLogAndRemoveItself) {
    Log log;
    log.setStderrEnabled(false);
    std::vector<std::string> seen;
    // Declared before the listener and captured by reference: the id is known only once
    // addListener() returns, and a captured copy would still be 0 when the listener runs.
    int id = 0;
    id = log.addListener([&](LogLevel, std::string_view text) {
        seen.emplace_back(text);
        // Removal comes before the nested line; a listener still registered would be called by its
        // own message again and again. The captures are used after the removal, so the log has to
        // keep the callable alive until it returns. Neither the nested line nor "second" is seen.
        log.removeListener(id);
        log.info("from listener");
    });
    log.info("first");
    log.info("second");
    EXPECT_EQ(seen, std::vector<std::string>{"first"});
}

TEST(LogTest, StderrHonoursMinimumLevelAndSwitch) {
    Log log;
    EXPECT_TRUE(log.stderrEnabled());
    log.setStderrLevel(LogLevel::Warning);
    testing::internal::CaptureStderr();
    log.info("quiet info");
    log.warning("loud warning");
    log.error("loud error");
    const std::string shown = testing::internal::GetCapturedStderr();
    EXPECT_EQ(shown.find("quiet info"), std::string::npos);
    EXPECT_NE(shown.find("[Warning] loud warning"), std::string::npos);
    EXPECT_NE(shown.find("[Error] loud error"), std::string::npos);

    log.setStderrEnabled(false);
    testing::internal::CaptureStderr();
    log.error("hidden");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(LogTest, FileGetsEveryLevelAndAppends) {
    const auto path = scratchFile("file.log");
    // Opening appends, so a file left by an earlier run would add its lines to the comparison.
    std::filesystem::remove(path);
    {
        // This log is never closed by hand. Leaving the block destroys it, which has to write out
        // its lines before the second log opens the same file.
        Log log;
        log.setStderrEnabled(false);
        ASSERT_TRUE(log.openFile(path.string()));
        EXPECT_TRUE(log.hasFile());
        log.debug("one");
        log.error("two");
    }
    {
        Log log;
        log.setStderrEnabled(false);
        ASSERT_TRUE(log.openFile(path.string()));
        log.info("three");
        log.closeFile();
        EXPECT_FALSE(log.hasFile());
        log.info("not written");
    }
    // Each opening starts its part of the file with the build that wrote it.
    const std::string version = "[Info] " + BuildInfo::line() + "\n";
    // The debug line is in the file although standard error starts at Info by default: the minimum
    // level does not apply to files.
    EXPECT_EQ(readAll(path), version + "[Debug] one\n[Error] two\n" + version + "[Info] three\n");
    std::filesystem::remove(path);
}

TEST(LogTest, UnopenableFileIsReportedNotFatal) {
    Log log;
    log.setStderrEnabled(false);
    std::vector<Line> lines;
    log.addListener([&](LogLevel level, std::string_view text) {
        lines.push_back({level, std::string(text)});
    });
    // The folders on this path do not exist, so the file cannot be created. The failure is itself
    // logged as one error that names the path.
    const std::string bad = scratchFile("missing-dir").string() + "/sub/file.log";
    EXPECT_FALSE(log.openFile(bad));
    EXPECT_FALSE(log.hasFile());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, LogLevel::Error);
    EXPECT_NE(lines[0].text.find(bad), std::string::npos);
}

// What takes() says must follow every way a line can go out.
TEST(LogTest, TakesTellsWhetherAnyoneGetsALineOfThatLevel) {
    const auto path = scratchFile("takes.log");
    Log log;
    EXPECT_FALSE(log.takes(LogLevel::Debug));  // standard error from Info, by default
    EXPECT_TRUE(log.takes(LogLevel::Info));
    log.setStderrLevel(LogLevel::Warning);
    EXPECT_FALSE(log.takes(LogLevel::Info));
    EXPECT_TRUE(log.takes(LogLevel::Error));
    log.setStderrEnabled(false);
    EXPECT_FALSE(log.takes(LogLevel::Error));

    // A listener that does nothing is enough: what counts is that somebody is registered, at
    // whatever level.
    const int id = log.addListener([](LogLevel, std::string_view) {});
    EXPECT_TRUE(log.takes(LogLevel::Debug));
    log.removeListener(id);
    EXPECT_FALSE(log.takes(LogLevel::Error));

    ASSERT_TRUE(log.openFile(path.string()));
    EXPECT_TRUE(log.takes(LogLevel::Debug));
    log.closeFile();
    EXPECT_FALSE(log.takes(LogLevel::Error));
    // The minimum level set earlier outlasts the switch, so Warning is taken again and Info is
    // not.
    log.setStderrEnabled(true);
    EXPECT_TRUE(log.takes(LogLevel::Warning));
    EXPECT_FALSE(log.takes(LogLevel::Info));
    std::filesystem::remove(path);
}

}  // namespace
