// The preference store and whole-file writes survive the process being killed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine_test_support.h"
#include "platform/types.h"

namespace fs = std::filesystem;
using testing_support::makeTempDir;
using testing_support::writeText;

namespace {

// Runs `body` in a child process and returns how it ended (waitpid status).
template <class F>
int inChild(F body) {
    // The child works on a copy of the test's memory, so nothing it changes or asserts there
    // reaches the parent. Only files and the exit status carry results back.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // A body that returns ends in _exit, which skips the exit handlers and destructors the
        // child inherited from the test process.
        body();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

// Lists files whose name starts with `stem` and ".tmp-", such as "pack.mcaddon.tmp-1" for
// "pack.mcaddon"; the target itself does not match.
std::vector<std::string> leftovers(const std::string& dir, const std::string& stem) {
    std::vector<std::string> r;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind(stem + ".tmp-", 0) == 0) r.push_back(e.path().filename().string());
    return r;
}

class EngineStorage : public ::testing::Test {
protected:
    void SetUp() override { dir = makeTempDir("brevox-storage"); }
    // With an error code, a failed removal is ignored and does not throw out of the teardown.
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string dir;
};

}  // namespace

TEST_F(EngineStorage, APreferenceKeepsItsValueAcrossAProcessKill) {
    const std::string db = dir + "/prefs.db";
    const int status = inChild([&] {
        // The store is opened inside the child, so no SQLite connection is carried across the
        // fork.
        engine::LogHub log;
        engine::SqlitePrefs prefs(db, log);
        prefs.setInt("unlock", 7);
        ::raise(SIGKILL);  // no destructor, no close: only what was committed remains
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    engine::LogHub log;
    engine::SqlitePrefs prefs(db, log);
    // The fallback 0 differs from the stored 7, so a lost write cannot pass for a kept one.
    EXPECT_EQ(prefs.getInt("unlock", 0), 7);
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(EngineStorage, AWholeFileWriteKilledHalfwayLeavesTheOldFileUnderItsName) {
    const std::string target = dir + "/pack.mcaddon";
    writeText(target, "old content");
    // At 1 MiB the content is four times the 256 KiB limit set below, so the write cannot finish.
    // The limit applies to the child alone.
    const std::string big(1 << 20, 'n');
    // The file size limit kills the child (SIGXFSZ) in the middle of the write.
    const int status = inChild([&] {
        rlimit lim{256 * 1024, 256 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &lim);
        engine::writeFileAtomic(target, ByteView(reinterpret_cast<const std::uint8_t*>(big.data()), big.size()));
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
    // The old text survives because the new content is not written under the target's name until
    // it is complete. Temporary files are not checked here, as a killed process cannot remove its
    // own.
    EXPECT_EQ(testing_support::readText(target), "old content");
}

TEST_F(EngineStorage, AFailedWholeFileWriteThrowsAndCleansUp) {
    const std::string target = dir + "/pack.mcaddon";
    writeText(target, "old content");
    const std::string big(1 << 20, 'n');
    const int status = inChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG, as on a full disk
        rlimit lim{256 * 1024, 256 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &lim);
        // The outcome travels in the exit status: 0 if the write threw, 3 if it returned as though
        // it had succeeded.
        try {
            engine::writeFileAtomic(target, ByteView(reinterpret_cast<const std::uint8_t*>(big.data()), big.size()));
        } catch (const std::runtime_error&) {
            ::_exit(0);
        }
        ::_exit(3);
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write did not throw";
    EXPECT_EQ(testing_support::readText(target), "old content");
    EXPECT_TRUE(leftovers(dir, "pack.mcaddon").empty());
}

TEST_F(EngineStorage, AWholeFileWriteReplacesTheFileWhole) {
    const std::string target = dir + "/pack.mcaddon";
    // The old text is longer than the new one, so writing over it in place without truncating
    // would leave a visible tail.
    writeText(target, "old content that is longer");
    const std::string next = "new";
    engine::writeFileAtomic(target, ByteView(reinterpret_cast<const std::uint8_t*>(next.data()), next.size()));
    EXPECT_EQ(testing_support::readText(target), "new");
    EXPECT_TRUE(leftovers(dir, "pack.mcaddon").empty());
}

TEST_F(EngineStorage, AStoreFoundDamagedOnlyAtAWriteIsKeptAsideAndTheWriteLands) {
    // A file that passes the check at open but fails when its pages are written (found by fuzzing).
    const std::string db = dir + "/prefs.db";
    fs::copy_file(std::string(BREVOX_SOURCE_DIR) + "/fuzz/corpus/prefs/damaged-on-write", db);
    // The bytes are read before the store opens the file, to compare them later with the copy set
    // aside.
    const std::string damaged = testing_support::readText(db);
    engine::LogHub log;
    engine::SqlitePrefs prefs(db, log);
    // The write meets the damage, the old file is moved aside, and the value goes into a fresh
    // store, all within this one call.
    EXPECT_NO_THROW(prefs.setInt("TestKey1", 1));
    EXPECT_EQ(prefs.getInt("TestKey1", 0), 1);
    EXPECT_TRUE(testing_support::readText(db + ".corrupt") == damaged);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].text,
              "Preference store " + db + " could not be read; kept as " + db + ".corrupt, starting afresh");
    engine::LogHub again;
    // A second store on the same path shows that the value is in the file and not just in the
    // first object's memory, and that the new file opens normally.
    EXPECT_EQ(engine::SqlitePrefs(db, again).getInt("TestKey1", 0), 1);
}
