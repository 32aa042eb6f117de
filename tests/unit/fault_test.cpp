// Faults from outside: the process killed mid-write, storage that cannot be written, a damaged
// preference store, missing or damaged scenes and assets.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <set>
#include <sstream>

#include "engine/files.h"
#include "engine/prefs.h"
#include "engine/requests.h"
#include "engine_test_support.h"
#include "platform/asset_request.h"
#include "platform/component.h"
#include "platform/registry.h"
#include "platform/routine.h"
#include "platform/services.h"
#include "platform/types.h"

namespace fs = std::filesystem;
using testing_support::EngineTest;
using testing_support::writeText;

namespace {

class FaultProbe : public Component {
public:
    static void describe(TypeBuilder<FaultProbe>&) {}
};
REGISTER_COMPONENT(FaultProbe)

const char* kScene = R"({"objects": [{"name": "Root", "components": [{"type": "FaultProbe"}]}]})";

// An add-on file of generation `gen`: its size and every byte follow from gen, so a reader can tell a
// whole file from a part of one.
Bytes addOn(std::uint32_t gen) {
    const std::size_t size = 64 * 1024 + (gen % 7) * 61 * 1024;
    Bytes b(size);
    std::memcpy(b.data(), &gen, 4);
    const std::uint64_t n = size;
    std::memcpy(b.data() + 4, &n, 8);
    for (std::size_t i = 12; i < size; ++i) b[i] = static_cast<std::uint8_t>((gen * 31 + i) & 0xff);
    return b;
}

// The generation of a whole add-on file, or -1 for a partial or foreign one.
long wholeGeneration(const std::string& bytes) {
    if (bytes.size() < 12) return -1;
    std::uint32_t gen;
    std::memcpy(&gen, bytes.data(), 4);
    const Bytes want = addOn(gen);
    if (want.size() != bytes.size() || std::memcmp(want.data(), bytes.data(), want.size()) != 0) return -1;
    return gen;
}

// What the child reports through its pipe after each write has returned.
struct Ack {
    char kind;  // 'u' unlock stored, 'f' add-on file written
    std::uint32_t gen;
};

struct TrialResult {
    int unlocksLost = 0;
    bool partial = false;
    bool copyLost = false;
};

// One trial: a child stores unlocks and writes the add-on file in turn until it is killed at a random
// moment; then everything it was told had been stored must be there, and the file whole.
TrialResult killTrial(const std::string& root, const std::string& assets, unsigned delayMicros) {
    const std::string data = root + "/data";
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe");
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        engine::EngineConfig cfg;
        cfg.assetsDir = assets;
        cfg.dataDir = data;
        engine::Engine e(cfg);
        const std::string target = e.files().join(e.files().storagePath(), "pack.mcaddon");
        char ready = 'r';
        if (::write(fds[1], &ready, 1) != 1) ::_exit(2);
        for (std::uint32_t gen = 1;; ++gen) {
            e.prefs().setInt("unlock" + std::to_string(gen), 1);
            Ack a{'u', gen};
            if (::write(fds[1], &a, sizeof a) != sizeof a) ::_exit(2);
            const Bytes b = addOn(gen);
            e.files().writeAll(target, b);
            a.kind = 'f';
            if (::write(fds[1], &a, sizeof a) != sizeof a) ::_exit(2);
        }
    }
    ::close(fds[1]);
    char ready = 0;
    if (::read(fds[0], &ready, 1) != 1) throw std::runtime_error("the writer did not start");
    ::usleep(delayMicros);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    std::vector<Ack> acks;
    Ack a{};
    while (::read(fds[0], &a, sizeof a) == sizeof a) acks.push_back(a);
    ::close(fds[0]);

    TrialResult r;
    engine::EngineConfig cfg;
    cfg.assetsDir = assets;
    cfg.dataDir = data;
    engine::Engine e(cfg);
    long lastFile = 0;
    for (const Ack& k : acks) {
        if (k.kind == 'u' && e.prefs().getInt("unlock" + std::to_string(k.gen), 0) != 1) ++r.unlocksLost;
        if (k.kind == 'f') lastFile = k.gen;
    }
    const std::string target = e.files().join(e.files().storagePath(), "pack.mcaddon");
    if (e.files().exists(target)) {
        const long gen = wholeGeneration(testing_support::readText(target));
        r.partial = gen < 0;
        // The file may be one newer than the last acknowledged (renamed, killed before the ack).
        r.copyLost = gen >= 0 && gen < lastFile;
    } else {
        r.copyLost = lastFile > 0;
    }
    return r;
}

class FaultKill : public ::testing::Test {
protected:
    void SetUp() override {
        root = testing_support::makeTempDir("brevox-fault");
        fs::create_directories(root + "/assets");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    std::string root;
};

}  // namespace

TEST_F(FaultKill, KilledAtRandomMomentsNeverLosesAnUnlockNorLeavesAPartialFile) {
    std::mt19937 rng(20240607);
    std::uniform_int_distribution<unsigned> delay(0, 25000);
    const int trials = 100;
    int lost = 0, partial = 0, copiesLost = 0;
    for (int t = 0; t < trials; ++t) {
        const TrialResult r = killTrial(root + "/t" + std::to_string(t), root + "/assets", delay(rng));
        lost += r.unlocksLost;
        partial += r.partial ? 1 : 0;
        copiesLost += r.copyLost ? 1 : 0;
    }
    std::cout << "trials run " << trials << ", unlocks lost " << lost << ", partial files seen " << partial
              << std::endl;
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(partial, 0);
    EXPECT_EQ(copiesLost, 0);
}

namespace {

// The add-on copy as the app's routines do it: read the asset, write it into app storage whole.
Routine copyIntoStorage(std::string asset, std::string target, bool* tail) {
    AssetRequest req(asset);
    co_await req;
    if (req.isNetworkError()) throw std::runtime_error(req.error());
    app().files().writeAll(target, req.data());
    *tail = true;
}

Routine ticks(int* n) {
    for (;;) {
        co_await WaitSeconds{0.01};
        ++*n;
    }
}

struct Unwritable {
    const char* what;
    bool needsUnprivileged;
    // Prepares the storage folder and returns the target path; may limit the process.
    std::function<std::string(const std::string& storage)> prepare;
};

const Unwritable kUnwritable[] = {
    {"storage read-only", true,
     [](const std::string& s) {
         ::chmod(s.c_str(), 0555);
         return s + "/pack.mcaddon";
     }},
    {"storage not a folder", false,
     [](const std::string& s) {
         writeText(s + "/blocker", "x");
         return s + "/blocker/pack.mcaddon";
     }},
    {"storage full", false,
     [](const std::string& s) {
         ::signal(SIGXFSZ, SIG_IGN);  // writes past the limit then fail as on a full disk
         rlimit lim{64 * 1024, 64 * 1024};
         ::setrlimit(RLIMIT_FSIZE, &lim);
         return s + "/pack.mcaddon";
     }},
};

class FaultStorage : public EngineTest {};

}  // namespace

TEST_F(FaultStorage, UnwritableStorageEndsTheCopyRoutineWithItsRequestReleased) {
    const std::string big(1 << 20, 'a');
    writeText(assets + "/big.mcaddon", big);
    for (const Unwritable& c : kUnwritable) {
        SCOPED_TRACE(c.what);
        if (c.needsUnprivileged && ::geteuid() == 0) continue;  // root writes anyway
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(data)) fs::remove_all(e.path(), ec);
        // In a child: the limits and permissions stay there.
        const pid_t pid = ::fork();
        if (pid == 0) {
            int bad = 0;
            {
                startWith(kScene);
                const std::size_t before = engine::liveRequests();
                const std::string target = c.prepare(eng->files().storagePath());
                Component& probe = *eng->scene()->findComponent("FaultProbe");
                bool tail = false;
                int n = 0;
                probe.startRoutine("copy", copyIntoStorage(assets + "/big.mcaddon", target, &tail));
                probe.startRoutine("ticks", ticks(&n));
                frames(100);
                const auto log = logText();
                const bool logged = std::any_of(log.begin(), log.end(), [](const std::string& l) {
                    return l.rfind("Routine FaultProbe.copy ended with an error: Cannot write ", 0) == 0;
                });
                if (tail) bad |= 1;
                if (engine::liveRequests() != before) bad |= 2;
                if (!logged) bad |= 4;
                if (eng->files().exists(target)) bad |= 8;
                if (n < 9) bad |= 16;  // the app went on
                eng.reset();
            }
            ::_exit(bad);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status)) << "the child died";
        EXPECT_EQ(WEXITSTATUS(status), 0) << "1 copy went on, 2 request held, 4 no error, 8 file left, 16 app stopped";
        ::chmod((data + "/storage").c_str(), 0755);
    }
}

namespace {

struct Damage {
    const char* what;
    std::function<void(const std::string& db)> apply;
};

void fillStore(const std::string& db) {
    engine::LogHub log;
    engine::SqlitePrefs p(db, log);
    for (int i = 0; i < 400; ++i) p.setInt("key-with-a-long-name-" + std::to_string(i), i);
}

const Damage kDamage[] = {
    {"not a database", [](const std::string& db) { writeText(db, "this is not a preference store\n"); }},
    {"truncated",
     [](const std::string& db) {
         fillStore(db);
         fs::resize_file(db, fs::file_size(db) / 2);
     }},
    {"pages overwritten",
     [](const std::string& db) {
         fillStore(db);
         std::fstream f(db, std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(4096);  // the header of the second page
         const std::string junk(3000, '\x5a');
         f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
     }},
};

class FaultInput : public EngineTest {};

}  // namespace

TEST_F(FaultInput, ADamagedPreferenceStoreIsKeptAsideAndTheAppStarts) {
    for (const Damage& d : kDamage) {
        SCOPED_TRACE(d.what);
        eng.reset();
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(data)) fs::remove_all(e.path(), ec);
        const std::string db = data + "/prefs.db";
        d.apply(db);
        const std::string damaged = testing_support::readText(db);

        auto& e = startWith(kScene);
        EXPECT_TRUE(testing_support::readText(db + ".corrupt") == damaged)
            << "the damaged store was not kept as it was";
        const auto log = logText();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.front(),
                  "Preference store " + db + " could not be read; kept as " + db + ".corrupt, starting afresh");
        e.prefs().setInt("unlock", 1);
        eng.reset();
        auto& again = make();
        EXPECT_EQ(again.prefs().getInt("unlock", 0), 1);
        EXPECT_TRUE(logText().empty());
    }
}

TEST_F(FaultInput, AMissingOrDamagedSceneIsReportedAndTheCurrentSceneGoesOn) {
    writeText(assets + "/scenes/scenes.json", R"({"scenes": {"0": "s0.json", "1": "s1.json", "2": "s2.json"}})");
    writeText(assets + "/scenes/s0.json", kScene);
    writeText(assets + "/scenes/s2.json", "{\"objects\": [\n{\"name\": }]}");
    auto& e = make();
    ASSERT_TRUE(e.start(0));
    int n = 0;
    e.scene()->findComponent("FaultProbe")->startRoutine("ticks", ticks(&n));
    const struct {
        int scene;
        std::string message;
    } cases[] = {
        {1, "Scene file s1.json: cannot be read"},
        {2, "Scene file s2.json:2: malformed JSON"},
        {7, "Scene 7 is not in the scene list"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scene);
        e.logHub().clear();
        app().loadScene(c.scene);
        frames(20);
        EXPECT_EQ(e.scene()->index(), 0);
        const auto log = logText();
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0].substr(0, c.message.size()), c.message);
    }
    EXPECT_GE(n, 5);
}

TEST_F(FaultInput, ADamagedSceneListStopsTheStartWithAMessage) {
    writeText(assets + "/scenes/scenes.json", "{\"scenes\": [");
    auto& e = make();
    EXPECT_FALSE(e.start(0));
    ASSERT_EQ(logText().size(), 1u);
    EXPECT_EQ(logText()[0].rfind("The scene list " + assets + "/scenes/scenes.json is malformed: ", 0), 0u)
        << logText()[0];
}

TEST_F(FaultInput, AMissingAssetEndsItsRequestWithAnError) {
    startWith(kScene);
    bool tail = false;
    eng->scene()
        ->findComponent("FaultProbe")
        ->startRoutine("copy", copyIntoStorage(assets + "/absent.mcaddon", eng->files().storagePath() + "/x", &tail));
    frames(3);
    EXPECT_FALSE(tail);
    const auto log = logText();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "Routine FaultProbe.copy ended with an error: Cannot read " + assets +
                          "/absent.mcaddon: No such file or directory");
    EXPECT_EQ(eng->scene()->routineCount(), 0u);
}
