// The real app as a child process: killed at random moments while it unlocks and copies add-ons,
// and played with app storage that cannot take a copy.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string_view>

#include "engine/log.h"
#include "engine/prefs.h"
#include "engine_test_support.h"

#ifdef BREVOX_APP_BINARY

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

namespace {

struct Child {
    int status = 0;
    bool killed = false;
    std::string out;                          // stdout and stderr, as far as they were written
    Clock::duration firstStep{}, lastStep{};  // from the start to the first and last "DownloadFile" line
    int steps = 0;                            // "DownloadFile" lines seen
};

// Runs the app on `args`; kills it with SIGKILL as `kill` says. Its output
// goes to a terminal so that each log line is out as soon as it is written, as on a console.
// When to kill: `after` past the moment the app logs its `atStep`-th unlocking step (never when
// `atStep` is 0). Counting the app's own steps keeps the kills among them however loaded the machine is.
struct KillPlan {
    int atStep = 0;
    Clock::duration after{};
};

Child runApp(const std::vector<std::string>& args, KillPlan kill, rlim_t fileSizeLimit = 0) {
    int master = -1, slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
    termios raw{};
    ::tcgetattr(slave, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slave, TCSANOW, &raw);
    std::vector<char*> argv;
    std::string bin = BREVOX_APP_BINARY;
    argv.push_back(bin.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(master);
        ::dup2(slave, 1);
        ::dup2(slave, 2);
        ::close(slave);
        if (fileSizeLimit) {
            ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails as on a full disk
            rlimit lim{fileSizeLimit, fileSizeLimit};
            ::setrlimit(RLIMIT_FSIZE, &lim);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(slave);
    Child c;
    const auto start = Clock::now();
    // The kill is timed from the first unlocking step, so that a loaded machine, on which the app
    // starts more slowly, still has most kills land among the steps.
    auto deadline = Clock::now() + std::chrono::seconds(30);
    char buf[4096];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0 && !c.killed) {
            ::kill(pid, SIGKILL);
            c.killed = true;
        }
        pollfd p{master, POLLIN, 0};
        const int ready = ::poll(&p, 1, c.killed ? 1000 : int(std::max<long long>(left, 0)) + 1);
        if (ready == 0) continue;
        const ssize_t n = ::read(master, buf, sizeof buf);
        if (n <= 0) break;                                                    // EIO once the child's side is closed
        const std::size_t from = c.out.size() >= 11 ? c.out.size() - 11 : 0;  // a mark split across reads
        c.out.append(buf, static_cast<std::size_t>(n));
        for (auto at = c.out.find("DownloadFile", from); at != std::string::npos;
             at = c.out.find("DownloadFile", at + 1)) {
            c.lastStep = Clock::now() - start;
            if (c.firstStep == Clock::duration{}) c.firstStep = c.lastStep;
            if (++c.steps == kill.atStep) deadline = Clock::now() + kill.after;
        }
    }
    ::close(master);
    ::waitpid(pid, &c.status, 0);
    if (c.killed && WIFEXITED(c.status)) c.killed = false;  // it had finished before the signal
    return c;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> r;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) r.push_back(l);
    return r;
}

// One unlocking step of the scenario: the script lines, the unlocks it stores and the add-ons it
// copies. Each step logs "DownloadFile" once, before its unlocks are stored.
struct Step {
    const char* script;
    std::vector<std::string> keys;
    std::vector<std::string> files;
};

const Step kSteps[] = {
    {"call SelectMod.mod1\ncall ADS.loadFile\nframes 3\n", {"Mod1"}, {"brevoxpack.mcaddon"}},
    {"call SelectMod.mod2\ncall ADS.downStartFile\ncall ADS.ShowRewardedAd\nframes 3\nwait 1\n",
     {"Mod2"},
     {"brevoxpack2.mcaddon"}},
    {"call SelectMod.mod3\ncall ADS.loadFile\nframes 3\n", {"Mod3"}, {"brevoxpack3.mcpack"}},
    {"call SelectMod.mod3\ncall ADS.downStartFile\ncall ADS.downBonusStart\ncall ADS.ShowRewardedAd\nframes 3\nwait "
     "1\n",
     {"Mod3", "Bonus"},
     {"brevoxpack3.mcpack", "brevoxpack4.mcpack"}},
    {"call SelectMod.mod2\ncall ADS.loadFile\nframes 3\n", {"Mod2"}, {"brevoxpack2.mcaddon"}},
};
const char* kAddOns[] = {"brevoxpack.mcaddon", "brevoxpack2.mcaddon", "brevoxpack3.mcpack", "brevoxpack4.mcpack"};
const char* kUnlockKeys[] = {"Mod1", "Mod2", "Mod3", "Bonus"};

// The scenario: the steps over and over, starting at step `first`, so that each data folder sees a
// different unlock written first.
std::vector<const Step*> writeScenario(const std::string& file, std::size_t first, int count) {
    std::ofstream s(file);
    s << "wait 5.1\n";
    std::vector<const Step*> order;
    for (int i = 0; i < count; ++i) {
        const Step& st = kSteps[(first + i) % std::size(kSteps)];
        s << st.script;
        order.push_back(&st);
    }
    return order;
}

std::set<std::string> storedUnlocks(const std::string& data) {
    engine::LogHub log;
    engine::SqlitePrefs prefs(data + "/prefs.db", log);
    std::set<std::string> r;
    for (const char* k : kUnlockKeys)
        if (prefs.getInt(k, 0) == 1) r.insert(k);
    return r;
}

class FaultApp : public ::testing::Test {
protected:
    void SetUp() override { root = testing_support::makeTempDir("brevox-fault-app"); }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    std::string root;
    const std::string assets = BREVOX_ASSETS_DIR;
};

}  // namespace

namespace {

// The built assets, each entry linked, with the second add-on swapped for a large one: its copy
// then takes long enough for many kills to land between the unlock and the end of the copy.
std::string assetsWithLargeAddOn(const std::string& root, const std::string& assets) {
    const std::string own = root + "/large-assets";
    fs::create_directories(own);
    for (const auto& e : fs::directory_iterator(assets))
        if (e.path().filename() != "brevoxpack2.mcaddon")
            fs::create_symlink(fs::absolute(e.path()), own + "/" + e.path().filename().string());
    std::string big = testing_support::readText(fs::path(assets) / "brevoxpack2.mcaddon");
    std::mt19937 rng(7);
    while (big.size() < (8u << 20)) big.push_back(static_cast<char>(rng()));
    std::ofstream(own + "/brevoxpack2.mcaddon", std::ios::binary) << big;
    return own;
}

int marks(const std::string& out) {
    int n = 0;
    for (const auto& l : lines(out)) n += l == "DownloadFile" || l == "DownloadFile\r";
    return n;
}

}  // namespace

TEST_F(FaultApp, KilledWhileUnlockingAndCopyingNeverLosesAnUnlockNorLeavesAnAddOnWithoutItsWholeFile) {
    // Far more steps than any kill reaches, so that a loaded machine that reads the app's output late
    // still kills it among them. Each folder starts fresh, so that most kills come around a first
    // unlock, the one that leaves an add-on unlocked with no file when its copy is cut short; its later
    // trials kill the app on a folder that has a history.
    // Under the sanitizers the app runs several times slower and the point is its memory, not the
    // count: a quarter of the trials there.
    constexpr int kStepsPerRun = 100, kKillWithin = 8, kFoldersPerSet = kSanitized ? 13 : 52, kTrialsPerFolder = 3;
    const std::string large = assetsWithLargeAddOn(root, assets);
    const std::string nextStart = root + "/next-start.scn";
    std::ofstream(nextStart) << "frames 5\n";  // start-up mends and sweeps; the copies finish
    int trials = 0, killed = 0, lost = 0, partial = 0, copiesLost = 0, withoutWholeFile = 0, leftovers = 0;
    int temporariesSwept = 0, unlockedWithoutFileAfterKill = 0;
    std::mt19937 rng(9091);
    for (const std::string& set : {assets, large}) {
        SCOPED_TRACE(set);
        std::map<std::string, std::string> asset;
        for (const char* a : kAddOns) asset[a] = testing_support::readText(fs::path(set) / a);
        const std::vector<std::string> common = {"--headless", "--scene", "2", "--assets", set};
        auto args = [&](const std::string& script, const std::string& data) {
            std::vector<std::string> a = common;
            a.insert(a.end(), {"--script", script, "--data", data});
            return a;
        };

        // A run to its end: when its steps run here, and that it does what the trials expect.
        const std::string full = root + "/full.scn";
        writeScenario(full, 0, 40);
        const std::string wholeData = root + "/whole" + std::to_string(trials);
        const Child whole = runApp(args(full, wholeData), {});
        ASSERT_TRUE(WIFEXITED(whole.status) && WEXITSTATUS(whole.status) == 0) << whole.out;
        ASSERT_EQ(marks(whole.out), 40) << "each step logs \"DownloadFile\" once\n" << whole.out;
        ASSERT_EQ(storedUnlocks(wholeData).size(), std::size(kUnlockKeys));

        // Each kill lands after a random step, somewhere within the time one step takes.
        using std::chrono::microseconds;
        const long long span = std::chrono::duration_cast<microseconds>(whole.lastStep - whole.firstStep).count();
        std::uniform_int_distribution<int> atStep(1, kKillWithin);
        std::uniform_int_distribution<long long> delay(0, std::max(span / 39, 200LL));
        for (int f = 0; f < kFoldersPerSet; ++f) {
            const std::string data = root + "/data" + std::to_string(trials);
            const std::string script = root + "/s" + std::to_string(trials) + ".scn";
            const auto order = writeScenario(script, static_cast<std::size_t>(f), kStepsPerRun);
            std::set<std::string> seen;  // unlocks found stored in an earlier trial on this folder
            for (int t = 0; t < kTrialsPerFolder; ++t) {
                const Child c = runApp(args(script, data), {atStep(rng), microseconds(delay(rng))});
                ++trials;
                killed += c.killed;
                if (!c.killed) ADD_FAILURE() << "trial " << trials << " ran to its end\n" << c.out;
                // Step k has returned, unlocks stored and copy done, once step k+1 has logged.
                std::set<std::string> mustHave = seen, mustExist;
                for (int k = 0; k + 1 < marks(c.out); ++k) {
                    mustHave.insert(order[k]->keys.begin(), order[k]->keys.end());
                    mustExist.insert(order[k]->files.begin(), order[k]->files.end());
                }
                const std::set<std::string> stored = storedUnlocks(data);
                for (const auto& k : mustHave) {
                    if (stored.count(k)) continue;
                    ++lost;
                    ADD_FAILURE() << "trial " << trials << ": unlock " << k << " lost";
                }
                seen.insert(stored.begin(), stored.end());
                // Right after the kill: no add-on is ever a part of itself under its name.
                for (const auto& e : fs::directory_iterator(data + "/storage")) {
                    const std::string name = e.path().filename().string();
                    if (!asset.count(name)) {
                        ++temporariesSwept;  // a temporary of a copy cut short: the next start sweeps it
                    } else if (testing_support::readText(e.path()) != asset[name]) {
                        ++partial;
                        ADD_FAILURE() << "trial " << trials << ": " << name << " is not the whole add-on";
                    }
                }
                for (const auto& name : mustExist) {
                    if (fs::exists(data + "/storage/" + name)) continue;
                    ++copiesLost;
                    ADD_FAILURE() << "trial " << trials << ": finished copy " << name << " is gone";
                }
                for (std::size_t i = 0; i < std::size(kAddOns); ++i)
                    unlockedWithoutFileAfterKill +=
                        stored.count(kUnlockKeys[i]) && !fs::exists(data + "/storage/" + kAddOns[i]);

                // The next start: every unlocked add-on has its whole file, nothing else is left.
                const Child next = runApp(args(nextStart, data), {});
                EXPECT_TRUE(WIFEXITED(next.status) && WEXITSTATUS(next.status) == 0) << next.out;
                for (std::size_t i = 0; i < std::size(kAddOns); ++i) {
                    if (!stored.count(kUnlockKeys[i])) continue;
                    const fs::path file = fs::path(data) / "storage" / kAddOns[i];
                    if (fs::is_regular_file(file) && testing_support::readText(file) == asset[kAddOns[i]]) continue;
                    ++withoutWholeFile;
                    ADD_FAILURE() << "trial " << trials << ": " << kUnlockKeys[i]
                                  << " unlocked without its whole file after the next start\n"
                                  << next.out;
                }
                for (const auto& e : fs::directory_iterator(data + "/storage")) {
                    if (asset.count(e.path().filename().string())) continue;
                    ++leftovers;
                    ADD_FAILURE() << "trial " << trials << ": left after the next start: " << e.path();
                }
            }
        }
    }
    std::cout << "trials run " << trials << " (" << killed << " killed), unlocks lost " << lost
              << ", partial files seen " << partial << ", finished copies lost " << copiesLost << "; after the kill "
              << unlockedWithoutFileAfterKill << " unlocked add-ons had no file and " << temporariesSwept
              << " temporaries were left; after the next start, unlocked without a whole file " << withoutWholeFile
              << ", leftovers " << leftovers << std::endl;
    EXPECT_GE(killed, kSanitized ? 75 : 300);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(partial, 0);
    EXPECT_EQ(copiesLost, 0);
    EXPECT_EQ(withoutWholeFile, 0);
    EXPECT_EQ(leftovers, 0);
}

namespace {

// App storage that cannot take the first add-on: its copy routine ends with an error; the unlock,
// other copies and the app go on (the script checks that and exits 0).
struct Unwritable {
    const char* what;
    rlim_t fileSizeLimit;
    // Prepares the data and assets folders before the app starts.
    std::function<void(const std::string& data, const std::string& assets)> prepare;
};

const Unwritable kUnwritable[] = {
    {"storage full", 256 * 1024,
     [](const std::string&, const std::string& a) {
         // The add-on is larger than what the disk still takes; the preference store fits.
         fs::remove(a + "/brevoxpack.mcaddon");
         std::ofstream(a + "/brevoxpack.mcaddon", std::ios::binary) << std::string(1 << 20, 'p');
     }},
    {"a folder under the add-on's name", 0,
     [](const std::string& d, const std::string&) {
         fs::create_directories(d + "/storage/brevoxpack.mcaddon/inside");
     }},
};

}  // namespace

TEST_F(FaultApp, StorageThatCannotTakeACopyEndsTheCopyRoutineAndTheAppGoesOn) {
    const std::string script = std::string(BREVOX_SOURCE_DIR) + "/tests/fixtures/fault_storage_unwritable.scn";
    int i = 0;
    for (const Unwritable& u : kUnwritable) {
        SCOPED_TRACE(u.what);
        const std::string data = root + "/d" + std::to_string(i);
        const std::string own = root + "/a" + std::to_string(i++);
        // The built assets, each entry linked, so that one file can be swapped.
        fs::create_directories(own);
        for (const auto& e : fs::directory_iterator(assets))
            fs::create_symlink(fs::absolute(e.path()), own + "/" + e.path().filename().string());
        fs::create_directories(data);
        u.prepare(data, own);
        const Child c = runApp({"--headless", "--script", script, "--scene", "2", "--data", data, "--assets", own}, {},
                               u.fileSizeLimit);
        EXPECT_TRUE(WIFEXITED(c.status) && WEXITSTATUS(c.status) == 0) << c.out;
        EXPECT_FALSE(fs::is_regular_file(data + "/storage/brevoxpack.mcaddon"));
        for (const auto& e : fs::directory_iterator(data + "/storage"))
            EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << "left behind: " << e.path();
    }
    // Storage that is no folder at all: a clear message at start, no crash.
    const std::string data = root + "/blocked";
    fs::create_directories(data);
    std::ofstream(data + "/storage") << "x";
    const Child c = runApp({"--headless", "--script", script, "--scene", "2", "--data", data}, {});
    ASSERT_TRUE(WIFEXITED(c.status)) << c.out;
    EXPECT_EQ(WEXITSTATUS(c.status), 2) << c.out;
    EXPECT_NE(c.out.find("cannot be written"), std::string::npos) << c.out;
}

#endif  // BREVOX_APP_BINARY
