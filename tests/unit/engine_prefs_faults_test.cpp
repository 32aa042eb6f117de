// The preference store against other programs and odd files: a store another process holds locked
// is waited for, never taken for damaged; a store SQLite may only read is replaced by a fresh one
// holding its values; what the store says before the host has an output reaches the output.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "engine/log.h"
#include "engine/prefs.h"
#include "engine_test_support.h"

namespace fs = std::filesystem;
using testing_support::EngineTest;
using testing_support::readText;

namespace {

void store(const std::string& db, std::initializer_list<std::pair<const char*, int>> values) {
    engine::LogHub log;
    engine::SqlitePrefs p(db, log);
    for (const auto& [k, v] : values) p.setInt(k, v);
}

int storedValue(const std::string& db, const std::string& key) {
    engine::LogHub log;
    return engine::SqlitePrefs(db, log).getInt(key, -1);
}

// Another program: takes the lock `begin` asks for on the store, writes under it, holds it for
// `seconds`, then commits. Returns its pid once the lock is held.
pid_t holdLocked(const std::string& db, const char* begin, int seconds) {
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        sqlite3* h = nullptr;
        if (sqlite3_open(db.c_str(), &h) != SQLITE_OK) ::_exit(2);
        if (sqlite3_exec(h, begin, nullptr, nullptr, nullptr) != SQLITE_OK) ::_exit(3);
        if (sqlite3_exec(h, "INSERT OR REPLACE INTO prefs(key, value) VALUES('Other', 5)", nullptr, nullptr, nullptr) !=
            SQLITE_OK)
            ::_exit(4);
        const char ready = 'r';
        if (::write(fds[1], &ready, 1) != 1) ::_exit(5);
        ::sleep(static_cast<unsigned>(seconds));
        sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(h);
        ::_exit(0);
    }
    ::close(fds[1]);
    char ready = 0;
    const bool ok = ::read(fds[0], &ready, 1) == 1;
    ::close(fds[0]);
    if (!ok) throw std::runtime_error("the other program did not take the lock");
    return pid;
}

bool anyStartsWith(const std::vector<std::string>& lines, const std::string& head) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(head, 0) == 0; });
}

class PrefsFaults : public EngineTest {
protected:
    std::string db() const { return data + "/prefs.db"; }
    // What reached the host's output, which is attached only after the engine is built.
    std::vector<std::string> output;
    void attachOutput() {
        eng->logHub().addSink([this](const engine::LogLine& l) { output.push_back(l.text); });
    }
};

}  // namespace

TEST_F(PrefsFaults, AStoreAnotherProgramHoldsLockedIsWaitedForNeverMovedAsideAndKeepsEveryWrite) {
    struct Case {
        const char* what;
        const char* begin;
        bool readableMeanwhile;  // a writer's lock still lets others read; an exclusive one does not
    };
    const Case cases[] = {{"exclusive lock", "BEGIN EXCLUSIVE", false}, {"write lock", "BEGIN IMMEDIATE", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        eng.reset();
        output.clear();
        fs::remove_all(data);
        fs::create_directories(data);
        store(db(), {{"Mod1", 1}});
        const pid_t other = holdLocked(db(), c.begin, 4);
        const auto t0 = std::chrono::steady_clock::now();
        make();
        attachOutput();
        // Meanwhile: the unlock reads as stored (or as unset, saying why), a new one is kept.
        EXPECT_EQ(eng->prefs().getInt("Mod1", 0), c.readableMeanwhile ? 1 : 0);
        eng->prefs().setInt("Bonus", 1);
        EXPECT_EQ(eng->prefs().getInt("Bonus", 0), 1);
        const bool stillHeld = std::chrono::steady_clock::now() - t0 < std::chrono::milliseconds(3500);
        int status = 0;
        ::waitpid(other, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other program failed";
        // Once it is free: everything reads back, and the kept write is saved within a few frames.
        EXPECT_EQ(eng->prefs().getInt("Mod1", 0), 1);
        frames(3);
        EXPECT_TRUE(static_cast<engine::SqlitePrefs&>(eng->prefs()).pending().empty());
        EXPECT_EQ(eng->prefs().getInt("Other", 0), 5) << "the other program's write is there too";
        eng.reset();
        EXPECT_EQ(storedValue(db(), "Bonus"), 1);
        EXPECT_EQ(storedValue(db(), "Mod1"), 1);
        EXPECT_FALSE(fs::exists(db() + ".corrupt")) << "a busy store was taken for damaged";
        if (!stillHeld) continue;  // a very slow machine: the lock was gone before the reads
        EXPECT_TRUE(anyStartsWith(output, "Preference store " + db() + " could not save Bonus ("));
        if (!c.readableMeanwhile) {
            EXPECT_TRUE(anyStartsWith(output, "Preference store " + db() + " is locked by another program; waiting"));
            EXPECT_TRUE(anyStartsWith(output, "Preference store " + db() + " cannot be read ("));
            EXPECT_TRUE(std::any_of(output.begin(), output.end(), [](const std::string& l) {
                return l.find("Mod1 is taken as unset for now") != std::string::npos;
            }));
        }
    }
}

TEST_F(PrefsFaults, AStoreThatRefusesWritesIsReplacedByAFreshOneHoldingItsValuesAndKeptAside) {
    // A store whose header asks for a newer writer (byte 18 = 3): SQLite reads it and writes nothing.
    // Found by fuzzing; the same file is in the fuzz target's seeds.
    const std::string seed = std::string(BREVOX_SOURCE_DIR) + "/fuzz/corpus/prefs/readonly-header";
    fs::copy_file(seed, db());
    const std::string original = readText(db());
    ASSERT_EQ(original[18], 3);
    make();
    attachOutput();
    EXPECT_EQ(eng->prefs().getInt("Mod1", 0), 1);
    EXPECT_EQ(eng->prefs().getInt("Bonus", 0), 1);
    eng->prefs().setInt("Mod3", 1);
    ASSERT_EQ(output.size(), 1u);
    EXPECT_EQ(output[0], "Preference store " + db() + " refuses writes; kept as " + db() +
                             ".readonly, its 2 values carried into a fresh store");
    EXPECT_TRUE(readText(db() + ".readonly") == original) << "the old file was not kept as it was";
    eng.reset();
    EXPECT_NE(readText(db())[18], 3);
    for (const char* key : {"Mod1", "Bonus", "Mod3"}) EXPECT_EQ(storedValue(db(), key), 1) << key;
    EXPECT_FALSE(fs::exists(db() + ".new"));
}

TEST_F(PrefsFaults, WhatTheStoreReportsBeforeTheHostHasAnOutputReachesTheOutputOnce) {
    std::ofstream(db()) << "not a preference store";
    make();
    eng->logHub().info("written before the output");
    attachOutput();
    eng->logHub().info("written after");
    engine::LogHub& hub = eng->logHub();
    std::vector<std::string> second;
    hub.addSink([&](const engine::LogLine& l) { second.push_back(l.text); });
    const std::vector<std::string> want = {
        "Preference store " + db() + " could not be read; kept as " + db() + ".corrupt, starting afresh",
        "written before the output", "written after"};
    EXPECT_EQ(output, want);
    EXPECT_TRUE(second.empty()) << "a later output gets only what comes after it";
}
