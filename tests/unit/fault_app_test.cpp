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

TEST_F(FaultApp, KilledWhileUnlockingAndCopyingNeverLosesAnUnlockNorLeavesAPartialAddOn) {
    constexpr int kFolders = 6, kTrialsPerFolder = 8, kStepsPerRun = 40;
    std::map<std::string, std::string> asset;
    for (const char* a : kAddOns) asset[a] = testing_support::readText(fs::path(assets) / a);

    // A run to its end: when its steps run here, and that it does what the trials expect.
    const std::string full = root + "/full.scn";
    const auto fullOrder = writeScenario(full, 0, kStepsPerRun);
    const Child whole = runApp({"--headless", "--script", full, "--scene", "2", "--data", root + "/whole"}, {});
    ASSERT_TRUE(WIFEXITED(whole.status) && WEXITSTATUS(whole.status) == 0) << whole.out;
    int marks = 0;
    for (const auto& l : lines(whole.out)) marks += l == "DownloadFile" || l == "DownloadFile\r";
    ASSERT_EQ(marks, kStepsPerRun) << "each step logs \"DownloadFile\" once\n" << whole.out;
    ASSERT_EQ(storedUnlocks(root + "/whole").size(), std::size(kUnlockKeys));

    std::mt19937 rng(9091);
    // Each kill lands after a random step, somewhere within the time one step takes.
    using std::chrono::microseconds;
    const long long span = std::chrono::duration_cast<microseconds>(whole.lastStep - whole.firstStep).count();
    std::uniform_int_distribution<int> atStep(1, kStepsPerRun - 1);
    std::uniform_int_distribution<long long> delay(0, std::max(span / (kStepsPerRun - 1), 200LL));
    int trials = 0, killed = 0, lost = 0, partial = 0, copiesLost = 0;
    std::set<std::string> leftovers;
    for (int f = 0; f < kFolders; ++f) {
        const std::string data = root + "/data" + std::to_string(f);
        const std::string script = root + "/s" + std::to_string(f) + ".scn";
        const auto order = writeScenario(script, static_cast<std::size_t>(f), kStepsPerRun);
        std::set<std::string> seen;  // unlocks found stored in an earlier trial on this folder
        for (int t = 0; t < kTrialsPerFolder; ++t) {
            const Child c = runApp({"--headless", "--script", script, "--scene", "2", "--data", data},
                                   {atStep(rng), microseconds(delay(rng))});
            ++trials;
            killed += c.killed;
            if (!c.killed) {
                EXPECT_TRUE(WIFEXITED(c.status) && WEXITSTATUS(c.status) == 0) << c.out;
            }
            // Step k has returned, unlocks stored and copy done, once step k+1 has logged.
            std::set<std::string> mustHave = seen;
            std::set<std::string> mustExist;
            int logged = 0;
            for (const auto& l : lines(c.out)) logged += l == "DownloadFile" || l == "DownloadFile\r";
            for (int k = 0; k + 1 < logged; ++k) {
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
            std::error_code ec;
            for (const auto& e : fs::directory_iterator(data + "/storage", ec)) {
                const std::string name = e.path().filename().string();
                if (asset.count(name)) {
                    if (testing_support::readText(e.path()) != asset[name]) {
                        ++partial;
                        ADD_FAILURE() << "trial " << trials << ": " << name << " is not the whole add-on";
                    }
                } else {
                    leftovers.insert(e.path().string());  // a temporary file of a copy cut short
                }
            }
            for (const auto& name : mustExist) {
                if (fs::exists(data + "/storage/" + name)) continue;
                ++copiesLost;
                ADD_FAILURE() << "trial " << trials << ": finished copy " << name << " is gone";
            }
        }
    }
    std::cout << "trials run " << trials << " (" << killed << " killed), unlocks lost " << lost
              << ", partial files seen " << partial << ", finished copies lost " << copiesLost
              << ", temporary files left " << leftovers.size() << std::endl;
    EXPECT_GE(killed, trials / 2) << "most trials should end by the signal";
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(partial, 0);
    EXPECT_EQ(copiesLost, 0);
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
