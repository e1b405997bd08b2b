/*
 * Checks that a key-value store keeps its entries on disk through reopening, damaged files,
 * interrupted saves and other processes writing the same file. Each fixture test works in a
 * temporary folder of its own: it sets values through one store, then reads them through a second
 * one from reopen(), so what is compared has gone through the file. Warnings from stores on the
 * shared log gather in warnings_, and a listing of the folder shows files left behind. Tests that
 * fork judge the child by its exit status, as a failed expectation there would not reach the
 * parent.
 */
#include "engine/Preferences.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Log.h"

namespace {

namespace fs = std::filesystem;
using sl::Log;
using sl::LogLevel;
using sl::Preferences;
using SaveStep = Preferences::SaveStep;

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

// The stream is closed on return, so the text is in the file before the next open or rename.
void writeAll(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

class PreferencesTest : public testing::Test {
protected:
    void SetUp() override {
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        // Process id and test name keep parallel runs apart; the folder is cleared first in case
        // an earlier process with the same id left one.
        dir_ = fs::temp_directory_path() /
               ("sl-prefs-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        file_ = dir_ / "prefs.json";
        log_.setStderrEnabled(false);
        log_.addListener([this](LogLevel level, std::string_view text) {
            if (level == LogLevel::Warning) {
                warnings_.emplace_back(text);
            }
        });
    }
    void TearDown() override { fs::remove_all(dir_); }

    // A fresh store on the same file, as the next run of the game would see it.
    Preferences reopen() {
        Preferences prefs;
        prefs.open(file_.string(), log_);
        return prefs;
    }

    // The order of a folder listing is unspecified, and no caller relies on it. Subfolders are
    // listed but not entered.
    std::vector<fs::path> filesInDir() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            found.push_back(entry.path());
        }
        return found;
    }

    fs::path dir_;
    fs::path file_;
    Log log_;
    std::vector<std::string> warnings_;
};

TEST_F(PreferencesTest, ValuesSurviveReopen) {
    {
        Preferences prefs;
        EXPECT_TRUE(prefs.open(file_.string(), log_));
        prefs.setInt("LEVEL", 7);
        prefs.setInt("negative", std::numeric_limits<int>::min());
        prefs.setFloat("volume", 0.1f);
        // Below the smallest normal float, about 1.18e-38, so it survives only if subnormals are
        // written and read at full precision.
        prefs.setFloat("tiny", 1e-38f);
        prefs.setFloat("infinite", std::numeric_limits<float>::infinity());
        prefs.setString("name", "Sir \"Quote\" \\ \n ünïcode");
        prefs.setString("empty", "");
    }
    Preferences prefs = reopen();
    EXPECT_EQ(prefs.getInt("LEVEL"), 7);
    EXPECT_EQ(prefs.getInt("negative"), std::numeric_limits<int>::min());
    EXPECT_EQ(prefs.getFloat("volume"), 0.1f);
    EXPECT_EQ(prefs.getFloat("tiny"), 1e-38f);
    EXPECT_EQ(prefs.getFloat("infinite"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(prefs.getString("name"), "Sir \"Quote\" \\ \n ünïcode");
    // A lookup would give an empty string for a missing key too, so only hasKey tells that the
    // entry was stored.
    EXPECT_TRUE(prefs.hasKey("empty"));
    EXPECT_EQ(prefs.keys(), (std::vector<std::string>{"LEVEL", "empty", "infinite", "name",
                                                      "negative", "tiny", "volume"}));
    EXPECT_TRUE(warnings_.empty());
}

TEST_F(PreferencesTest, NaNSurvivesReopen) {
    reopen().setFloat("nan", std::numeric_limits<float>::quiet_NaN());
    // NaN is unequal to itself, hence isnan; the default of 1 makes a lost entry fail.
    EXPECT_TRUE(std::isnan(reopen().getFloat("nan", 1.0f)));
    EXPECT_TRUE(warnings_.empty());
}

TEST_F(PreferencesTest, EntriesKeepTheirTypes) {
    Preferences prefs = reopen();
    prefs.setInt("i", 3);
    prefs.setFloat("f", 3.0f);
    prefs.setString("s", "3");
    const Preferences::Entries expected = {{"f", Preferences::Value(3.0f)},
                                           {"i", Preferences::Value(std::int32_t{3})},
                                           {"s", Preferences::Value(std::string("3"))}};
    EXPECT_EQ(prefs.entries(), expected);
    EXPECT_EQ(reopen().entries(), expected);
}

TEST_F(PreferencesTest, MissingKeysReadAsZeroEmptyOrTheDefault) {
    Preferences prefs = reopen();
    EXPECT_FALSE(prefs.hasKey("nope"));
    EXPECT_EQ(prefs.getInt("nope"), 0);
    EXPECT_EQ(prefs.getInt("nope", 5), 5);
    EXPECT_EQ(prefs.getFloat("nope"), 0.0f);
    EXPECT_EQ(prefs.getFloat("nope", 2.5f), 2.5f);
    EXPECT_EQ(prefs.getString("nope"), "");
    EXPECT_EQ(prefs.getString("nope", "fallback"), "fallback");
    EXPECT_FALSE(fs::exists(file_)) << "reading alone must not create the file";
}

TEST_F(PreferencesTest, ReadingAnotherTypeGivesTheDefault) {
    Preferences prefs = reopen();
    prefs.setInt("i", 4);
    prefs.setFloat("f", 1.5f);
    prefs.setString("s", "12");
    EXPECT_EQ(prefs.getInt("f", -1), -1);
    EXPECT_EQ(prefs.getInt("s", -1), -1);
    EXPECT_EQ(prefs.getFloat("i", -1.0f), -1.0f);
    EXPECT_EQ(prefs.getFloat("s", -1.0f), -1.0f);
    EXPECT_EQ(prefs.getString("i", "d"), "d");
    EXPECT_EQ(prefs.getString("f", "d"), "d");
    EXPECT_TRUE(prefs.hasKey("f"));

    // A key has one type at a time. The old integer must leave the file as well, because a key
    // found in two sections counts as damage, as the last row of the broken contents below shows.
    prefs.setString("i", "now text");
    EXPECT_EQ(prefs.getInt("i", -1), -1);
    EXPECT_EQ(reopen().getString("i"), "now text");
}

TEST_F(PreferencesTest, DeletesPersist) {
    {
        Preferences prefs = reopen();
        prefs.setInt("a", 1);
        prefs.setInt("b", 2);
        prefs.setString("c", "x");
        prefs.deleteKey("b");
        prefs.deleteKey("never there");
    }
    EXPECT_EQ(reopen().keys(), (std::vector<std::string>{"a", "c"}));
    reopen().deleteAll();
    Preferences prefs = reopen();
    EXPECT_TRUE(prefs.keys().empty());
    EXPECT_EQ(prefs.getInt("a"), 0);
}

TEST_F(PreferencesTest, MemoryOnlyWithoutPath) {
    Preferences prefs;
    prefs.setInt("a", 9);
    EXPECT_EQ(prefs.getInt("a"), 9);
    // A store that was never opened has nowhere to write, and saving it counts as success.
    EXPECT_TRUE(prefs.save());
    EXPECT_TRUE(filesInDir().empty());
}

TEST_F(PreferencesTest, FirstSaveCreatesMissingFolders) {
    file_ = dir_ / "Velmora" / "Siegeline" / "prefs.json";
    reopen().setInt("LEVEL", 2);
    EXPECT_EQ(reopen().getInt("LEVEL"), 2);
}

TEST_F(PreferencesTest, UnusableFileIsMovedAsideAndStoreStartsEmpty) {
    // No entry can be kept from these. Some are not the expected JSON object; in others the value
    // does not fit: 1.5 is no integer, 4294967296 is 2^32 and overflows 32 bits, 1e300 is beyond
    // the largest float, about 3.4e38. In the last row one key has two types, and neither is
    // taken. An empty file counts as damaged, unlike a missing one, which opens without complaint.
    const std::vector<std::string> broken = {
        "",
        "{\"ints\": {\"a\": 1}",
        "not json",
        "[1, 2, 3]",
        "{\"other\": {}}",
        "{\"ints\": [1]}",
        "{\"ints\": {\"a\": \"1\"}}",
        "{\"ints\": {\"a\": 1.5}}",
        "{\"ints\": {\"a\": 4294967296}}",
        "{\"floats\": {\"a\": \"fast\"}}",
        "{\"floats\": {\"a\": 1e300}}",
        "{\"strings\": {\"a\": 3}}",
        "{\"ints\": {\"a\": 1}, \"strings\": {\"a\": \"1\"}}",
    };
    for (const std::string& content : broken) {
        SCOPED_TRACE("content: " + content);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        warnings_.clear();
        writeAll(file_, content);

        Preferences prefs;
        EXPECT_FALSE(prefs.open(file_.string(), log_));
        EXPECT_TRUE(prefs.keys().empty());
        EXPECT_FALSE(fs::exists(file_));

        const auto files = filesInDir();
        ASSERT_EQ(files.size(), 1u);
        const fs::path aside = files[0];
        EXPECT_EQ(aside.filename().string().rfind("prefs.json.corrupt-", 0), 0u);
        EXPECT_EQ(readAll(aside), content);

        ASSERT_EQ(warnings_.size(), 1u);
        EXPECT_NE(warnings_[0].find(file_.string()), std::string::npos);
        EXPECT_NE(warnings_[0].find(aside.string()), std::string::npos);

        // The store goes on working and writes a good file.
        prefs.setInt("fresh", 1);
        // Reading it back while the first store is still alive shows that setInt itself writes the
        // file.
        EXPECT_EQ(reopen().getInt("fresh"), 1);
        EXPECT_EQ(warnings_.size(), 1u);
    }
}

TEST_F(PreferencesTest, RepeatedCorruptionKeepsEveryCopy) {
    writeAll(file_, "bad one");
    reopen();
    // The first reopen moved the file away, so this makes a new one; the second copy must not
    // replace the first even when both are made within moments.
    writeAll(file_, "bad two");
    reopen();
    EXPECT_EQ(filesInDir().size(), 2u);
    EXPECT_EQ(warnings_.size(), 2u);
}

TEST_F(PreferencesTest, FolderInPlaceOfFileKeepsStoreInMemory) {
    fs::create_directories(file_);
    Preferences prefs;
    EXPECT_FALSE(prefs.open(file_.string(), log_));
    EXPECT_EQ(warnings_.size(), 1u);
    prefs.setInt("a", 1);
    EXPECT_EQ(prefs.getInt("a"), 1);
    EXPECT_TRUE(fs::is_directory(file_));
}

TEST_F(PreferencesTest, CrashAtAnyStepOfASaveLeavesOldOrNewContent) {
    const int lastStep = static_cast<int>(SaveStep::DirSynced);
    for (bool hadFile : {true, false}) {
        for (int s = 0; s <= lastStep; ++s) {
            const auto stopAt = static_cast<SaveStep>(s);
            SCOPED_TRACE("step " + std::to_string(s) +
                         (hadFile ? ", over a file" : ", first save"));
            fs::remove_all(dir_);
            fs::create_directories(dir_);

            Preferences::Entries before;
            if (hadFile) {
                Preferences setup = reopen();
                setup.setInt("LEVEL", 3);
                setup.setString("name", std::string(5000, 'o'));
                before = setup.entries();
            }

            Preferences prefs = reopen();
            // A hook that returns false ends the save right after that step and leaves the disk as
            // it is, which stands in for a crash there.
            prefs.setSaveHook([&](SaveStep step) { return step != stopAt; });
            prefs.setString("name", std::string(7000, 'n'));
            const Preferences::Entries after = prefs.entries();
            ASSERT_NE(before, after);

            // The two strings differ in length and letter, so a mix of old and new bytes would not
            // pass.
            const Preferences::Entries seen = reopen().entries();
            // Until the rename the old file stands; from then on the new one does.
            EXPECT_EQ(seen, s < static_cast<int>(SaveStep::Renamed) ? before : after);
            EXPECT_TRUE(warnings_.empty());

            // The same value written again must reach the disk although nothing changed in memory.
            prefs.setSaveHook(nullptr);
            // So the store has to remember that its last save did not finish, rather than skip
            // equal values.
            prefs.setString("name", std::string(7000, 'n'));
            EXPECT_EQ(reopen().entries(), after);
            EXPECT_EQ(filesInDir().size(), 1u) << "no temporary file may stay behind";
        }
    }
}

TEST_F(PreferencesTest, BadEntriesAreDroppedAndEveryGoodOneIsKept) {
    const std::string original =
        R"({"ints": {"LEVEL": 12, "GOLD": "lots", "TUTORIAL_FINISHED": 1},
            "floats": {"volume": 0.5, "PRICE": 1e300},
            "strings": {"name": "Ada"}, "other": {"x": 1}})";
    writeAll(file_, original);
    Preferences prefs;
    // False means that something was dropped, not that the store is empty: the four good entries
    // are kept.
    EXPECT_FALSE(prefs.open(file_.string(), log_));
    const Preferences::Entries good = {{"LEVEL", Preferences::Value(std::int32_t{12})},
                                       {"TUTORIAL_FINISHED", Preferences::Value(std::int32_t{1})},
                                       {"name", Preferences::Value(std::string("Ada"))},
                                       {"volume", Preferences::Value(0.5f)}};
    EXPECT_EQ(prefs.entries(), good);

    // The original stays aside as it was; the file holds the good entries again.
    fs::path aside;
    for (const fs::path& f : filesInDir()) {
        if (f.filename().string().rfind("prefs.json.corrupt-", 0) == 0)
            aside = f;
    }
    ASSERT_FALSE(aside.empty());
    EXPECT_EQ(readAll(aside), original);
    EXPECT_EQ(filesInDir().size(), 2u);
    // One line for each entry dropped, naming it.
    const std::vector<std::string> dropped = {"'GOLD'", "'PRICE'", "'other'"};
    ASSERT_EQ(warnings_.size(), dropped.size());
    for (const std::string& key : dropped) {
        EXPECT_EQ(
            std::count_if(warnings_.begin(), warnings_.end(),
                          [&](const std::string& w) { return w.find(key) != std::string::npos; }),
            1)
            << key;
    }
    for (const std::string& warning : warnings_) {
        EXPECT_NE(warning.find(file_.string()), std::string::npos) << warning;
        EXPECT_NE(warning.find(aside.string()), std::string::npos) << warning;
    }
    // The rewritten file opens without new warnings, so the damage is reported once.
    EXPECT_EQ(reopen().entries(), good);
    EXPECT_EQ(warnings_.size(), dropped.size());
}

// Two instances of the game on one machine, each saving its own keys as fast as it can.
TEST_F(PreferencesTest, TwoProcessesSavingAtOnceKeepBothSetsOfKeys) {
    constexpr int kRounds = 30;
    constexpr int kKeys = 40;
    int lostRounds = 0;
    for (int round = 0; round < kRounds; ++round) {
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        // Starting gate: the children block reading until each copy of the write end is closed,
        // which gives them end of file. A child must close its inherited copy, or it would wait
        // for itself.
        int gate[2];
        ASSERT_EQ(::pipe(gate), 0);
        pid_t children[2];
        for (int c = 0; c < 2; ++c) {
            children[c] = ::fork();
            ASSERT_GE(children[c], 0);
            if (children[c] == 0) {
                ::close(gate[1]);
                Log log;
                log.setStderrEnabled(false);
                bool complained = false;
                log.addListener([&](LogLevel level, std::string_view) {
                    complained = complained || level >= LogLevel::Warning;
                });
                Preferences prefs;
                // Both stores load before either has saved, so a save that wrote back just its own
                // entries would wipe out the other's. Each save has to merge with what is in the
                // file by then.
                prefs.open(file_.string(), log);
                char byte;
                // Both started: go together once the parent closes its end.
                while (::read(gate[0], &byte, 1) < 0 && errno == EINTR) {
                }
                // The child leaves through _exit, which runs no destructors and no TearDown. So
                // the shared folder survives, and each key must be on disk when its setInt
                // returns.
                for (int k = 0; k < kKeys; ++k)
                    prefs.setInt(std::string(1, char('A' + c)) + std::to_string(k), k);
                ::_exit(complained ? 1 : 0);
            }
        }
        ::close(gate[0]);
        ::close(gate[1]);
        for (pid_t child : children) {
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << "round " << round << ": an instance logged a warning or an error";
        }
        const Preferences prefs = reopen();
        int kept = 0;
        for (int c = 0; c < 2; ++c) {
            for (int k = 0; k < kKeys; ++k)
                kept += prefs.getInt(std::string(1, char('A' + c)) + std::to_string(k), -1) == k;
        }
        // Adds 1 for a round that fell short of 2 * 40 = 80 keys; the default of -1 equals no k,
        // so a missing key is not counted.
        lostRounds += kept != 2 * kKeys;
        EXPECT_EQ(filesInDir().size(), 1u) << "round " << round << ": a temporary file stayed";
    }
    EXPECT_EQ(lostRounds, 0) << "of " << kRounds << " rounds lost keys";
}

TEST_F(PreferencesTest, TemporaryFilesOfUnfinishedSavesAreClearedAtStart) {
    writeAll(file_, R"({"ints": {"a": 1}})");
    // One name without and one with a process id; both hold JSON cut short, which must be neither
    // read nor reported.
    writeAll(dir_ / "prefs.json.tmp", "{\"ints\": {\"a\"");
    writeAll(dir_ / "prefs.json.tmp.4242", "{\"ints\"");
    EXPECT_EQ(reopen().getInt("a"), 1);
    EXPECT_EQ(filesInDir(), std::vector<fs::path>{file_});
    EXPECT_TRUE(warnings_.empty());
}

// Another instance in the middle of a save holds the lock: its temporary file is not stale, and
// start-up waits for the save to finish rather than reading the file before it.
TEST_F(PreferencesTest, StartUpWaitsForASaveUnderWay) {
    writeAll(file_, R"({"ints": {"a": 1}})");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t saver = ::fork();
    ASSERT_GE(saver, 0);
    if (saver == 0) {
        ::close(ready[0]);
        // The lock is an exclusive flock on the folder, not on the file, since a save replaces the
        // file by a rename. It belongs to this descriptor and goes when the child exits, after its
        // rename.
        const int folder = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY);
        const fs::path temp = dir_ / ("prefs.json.tmp." + std::to_string(::getpid()));
        if (folder < 0 || ::flock(folder, LOCK_EX) != 0)
            ::_exit(2);
        writeAll(temp, R"({"ints": {"a": 1, "b": 2}})");
        const char byte = 1;
        // Tells the parent to start only now, when the lock is held and the temporary file exists.
        if (::write(ready[1], &byte, 1) != 1)
            ::_exit(2);
        // Long enough for the other side to reach its lock; a shorter wait only lets a broken
        // start-up slip through, never fails a sound one.
        ::usleep(200 * 1000);
        // Looks whether the parent's start-up has cleared the file. Exit status 1 means that it
        // was gone or could not be renamed, 2 that the setup failed.
        const bool intact = fs::exists(temp);
        ::_exit(intact && ::rename(temp.c_str(), file_.c_str()) == 0 ? 0 : 1);
    }
    ::close(ready[1]);
    char byte = 0;
    // The parent's write end is closed by now, so a child that dies early gives end of file and a
    // failed assertion instead of a hang.
    ASSERT_EQ(::read(ready[0], &byte, 1), 1);
    ::close(ready[0]);
    const Preferences prefs = reopen();
    EXPECT_EQ(prefs.getInt("b"), 2) << "read the file before the other instance's save ended";
    int status = 0;
    ASSERT_EQ(::waitpid(saver, &status, 0), saver);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "its temporary file was removed";
}

// A save that cannot be written (here: over the process's file-size limit, the game ignoring the
// signal that would kill it) is one line however often it fails; nothing set meanwhile is lost.
TEST_F(PreferencesTest, ASaveThatKeepsFailingIsOneLineAndACount) {
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(out[0]);
        // Ignored, the signal turns into a write that fails with EFBIG, which the store can
        // report.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        const rlimit roomy = limit;
        // Each string below is 300 characters, so even the first save goes over 256 bytes. The
        // store is opened before the limit applies.
        limit.rlim_cur = 256;
        std::string lines;
        log_.addListener([&lines](LogLevel level, std::string_view text) {
            if (level == LogLevel::Error)
                lines.append(text).append("\n");
        });
        Preferences prefs;
        prefs.open(file_.string(), log_);
        ::setrlimit(RLIMIT_FSIZE, &limit);
        for (int i = 0; i < 25; ++i)
            prefs.setString("key" + std::to_string(i), std::string(300, 'x'));
        ::setrlimit(RLIMIT_FSIZE, &roomy);
        // With room again this save succeeds, writes all 26 keys and brings the closing count.
        prefs.setInt("after", 1);
        const bool written =
            ::write(out[1], lines.data(), lines.size()) == static_cast<ssize_t>(lines.size());
        ::_exit(written ? 0 : 2);
    }
    ::close(out[1]);
    std::string lines;
    char buffer[4096];
    for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) > 0;)
        lines.append(buffer, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    ASSERT_EQ(WEXITSTATUS(status), 0);

    const std::string failure = "Cannot save preferences to '" + file_.string() + "': write '" +
                                file_.string() + ".tmp." + std::to_string(child) +
                                "': " + std::strerror(EFBIG);
    // 25 failures give one full line, a count after 10 repeats, and, once a save works, the total
    // of 25 - 1 = 24 repeats. There is no line at 20.
    EXPECT_EQ(lines, failure + "\n" + failure + " (again 10 times so far)\n" + failure +
                         " (again 24 times in all)\n");
    const Preferences saved = reopen();
    EXPECT_EQ(saved.keys().size(), 26u);
    EXPECT_EQ(saved.getString("key24"), std::string(300, 'x'));
    EXPECT_EQ(filesInDir(), std::vector<fs::path>{file_}) << "a temporary file was left";
}

TEST_F(PreferencesTest, ASymbolicLinkIsFollowedAndStaysALink) {
    for (const bool targetExists : {true, false}) {
        SCOPED_TRACE(targetExists ? "link to a file" : "link to a file not made yet");
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "saves");
        const fs::path target = dir_ / "saves" / "real.json";
        if (targetExists)
            writeAll(target, R"({"ints": {"LEVEL": 4}})");
        // The link's relative target is resolved from the link's own folder, not from the working
        // directory.
        fs::create_symlink("saves/real.json", file_);

        Preferences prefs = reopen();
        EXPECT_EQ(prefs.getInt("LEVEL"), targetExists ? 4 : 0);
        prefs.setInt("GOLD", 9);
        // A second save, because a first one that replaced the link would leave a plain file for
        // this one to write.
        prefs.setInt("GOLD", 10);
        EXPECT_TRUE(fs::is_symlink(file_));
        EXPECT_EQ(fs::read_symlink(file_), fs::path("saves/real.json"));
        Preferences direct;
        direct.open(target.string(), log_);
        EXPECT_EQ(direct.getInt("GOLD"), 10);
        EXPECT_EQ(reopen().getInt("LEVEL"), targetExists ? 4 : 0);
        // Nothing left beside the link or beside its target.
        EXPECT_EQ(filesInDir().size(), 2u);
        EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "saves"), fs::directory_iterator()),
                  1);
        EXPECT_TRUE(warnings_.empty());
    }
}

// Puts one environment variable back as it was when the test ends, so later tests in this process
// are not affected. It keeps the name pointer without copying, so the text must outlive the guard,
// as the literals do. An empty optional means that the variable was unset, which differs from set
// but empty.
class EnvironmentGuard {
public:
    explicit EnvironmentGuard(const char* name) : name_(name) {
        if (const char* value = std::getenv(name)) {
            // Copied at once, because a later setenv may change the storage getenv points to.
            saved_ = value;
        }
    }
    ~EnvironmentGuard() {
        if (saved_) {
            ::setenv(name_, saved_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> saved_;
};

TEST(PreferencesPathTest, DefaultPathFollowsDataHomeConvention) {
    EnvironmentGuard dataHome("XDG_DATA_HOME");
    EnvironmentGuard home("HOME");

    ::setenv("XDG_DATA_HOME", "/data/home/", 1);
    ::setenv("HOME", "/home/player", 1);
    // The data home wins over HOME, and its trailing slash does not double.
    EXPECT_EQ(Preferences::defaultPath(), "/data/home/Velmora/Siegeline/prefs.json");

    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(Preferences::defaultPath(), "/home/player/.local/share/Velmora/Siegeline/prefs.json");

    // A relative or empty data home is not usable.
    ::setenv("XDG_DATA_HOME", "relative/dir", 1);
    EXPECT_EQ(Preferences::defaultPath(), "/home/player/.local/share/Velmora/Siegeline/prefs.json");
    ::setenv("XDG_DATA_HOME", "", 1);
    EXPECT_EQ(Preferences::defaultPath(), "/home/player/.local/share/Velmora/Siegeline/prefs.json");
}

}  // namespace
