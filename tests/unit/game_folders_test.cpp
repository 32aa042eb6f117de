// Where the game keeps its folder on each system, which one an import goes into, and `--install`
// and `--game-dir` on made-up home folders: no test here looks at the machine's own game.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <thread>

#include "addons/SetupGame.h"
#include "android_test_support.h"
#include "app_run.h"
#include "engine/engine.h"
#include "engine/scene_graph.h"
#include "engine_test_support.h"
#include "packs/packs.h"
#include "platform/handover.h"
#include "platform/registry.h"
#include "standins/android/content_opener.h"
#include "standins/standins.h"

namespace {

namespace fs = std::filesystem;
using packs::GameEnvironment;
using packs::GameInUse;
using packs::GameSystem;
using testing_support::makeTempDir;
using testing_support::writeText;

// What the game leaves in its folder at its first start; `age` seconds ago it was last started.
void makeGame(const std::string& folder, int age = 0) {
    fs::create_directories(folder + "/behavior_packs");
    fs::create_directories(folder + "/minecraftWorlds");
    writeText(folder + "/minecraftpe/options.txt", "gfx_viewdistance:320\n");
    const auto when = fs::file_time_type::clock::now() - std::chrono::seconds(age);
    fs::last_write_time(folder + "/minecraftpe/options.txt", when);
}

class GameFolders : public ::testing::Test {
protected:
    void SetUp() override {
        root = makeTempDir("brevox-games");
        home = root + "/home";
        data = root + "/data";
        fs::create_directories(home);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    GameEnvironment linux() const { return {GameSystem::Linux, home, "", "", ""}; }
    std::string launcher() const { return home + "/.local/share/mcpelauncher/games/com.mojang"; }
    std::string flatpak() const { return home + "/.var/app/io.mrarm.mcpelauncher/data/mcpelauncher/games/com.mojang"; }
    std::string root, home, data;
};

TEST_F(GameFolders, EachLinuxLayoutIsFoundAndTheOnePlayedLastIsTheDefault) {
    struct Case {
        const char* layout;
        bool launcher, flatpak;
        int launcherAge, flatpakAge;
        const char* label;  // of the one in use; "" for the data folder's own
        std::size_t found;
    };
    const Case cases[] = {
        {"none", false, false, 0, 0, "", 0},
        {"the launcher", true, false, 0, 0, "Minecraft (Linux launcher)", 1},
        {"its Flatpak", false, true, 0, 0, "Minecraft (Linux launcher, Flatpak)", 1},
        {"both, the launcher played last", true, true, 10, 500, "Minecraft (Linux launcher)", 2},
        {"both, the Flatpak played last", true, true, 500, 10, "Minecraft (Linux launcher, Flatpak)", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        std::error_code ec;
        fs::remove_all(home, ec);
        fs::create_directories(home);
        if (c.launcher) makeGame(launcher(), c.launcherAge);
        if (c.flatpak) makeGame(flatpak(), c.flatpakAge);
        const auto found = packs::findGames(linux());
        EXPECT_EQ(found.size(), c.found);
        const GameInUse game = packs::gameFolderInUse(data, "", linux());
        EXPECT_EQ(game.label, c.label);
        if (c.found == 0) {
            EXPECT_EQ(game.from, GameInUse::From::Own);
            EXPECT_EQ(game.folder, data + "/game/games/com.mojang");
        } else {
            EXPECT_EQ(game.from, GameInUse::From::Found);
            EXPECT_EQ(game.folder, found.front().folder);
            EXPECT_EQ(game.label, found.front().label);
        }
    }
}

TEST_F(GameFolders, XdgDataHomeMovesTheLauncherAndARelativeOneIsIgnored) {
    const std::string elsewhere = root + "/xdg";
    makeGame(elsewhere + "/mcpelauncher/games/com.mojang");
    GameEnvironment e = linux();
    e.xdgDataHome = elsewhere;
    ASSERT_EQ(packs::findGames(e).size(), 1u);
    EXPECT_EQ(packs::findGames(e)[0].folder, elsewhere + "/mcpelauncher/games/com.mojang");
    e.xdgDataHome = "relative/xdg";  // not a path the XDG base directory rules allow (it must be absolute)
    EXPECT_TRUE(packs::findGames(e).empty());
    makeGame(launcher());
    EXPECT_EQ(packs::findGames(e).at(0).folder, launcher());
}

TEST_F(GameFolders, WindowsAndMacRulesOnMadeUpValues) {
    const std::string appData = root + "/Users/Ann/AppData/Roaming";
    const std::string local = root + "/Users/Ann/AppData/Local";
    const GameEnvironment win{GameSystem::Windows, root + "/Users/Ann", "", appData, local};
    EXPECT_TRUE(packs::findGames(win).empty());
    // Every place the rules name, game folder or not, with the value it starts at.
    std::vector<std::string> places;
    for (const auto& p : packs::gamePlaces(win)) places.push_back(p.label + std::string(": ") + p.folder);
    EXPECT_EQ(places, (std::vector<std::string>{
                          "Minecraft: " + appData + "/Minecraft Bedrock/Users/Shared/games/com.mojang",
                          "Minecraft Preview: " + appData + "/Minecraft Bedrock Preview/Users/Shared/games/com.mojang",
                          "Minecraft (older Store build): " + local +
                              "/Packages/Microsoft.MinecraftUWP_8wekyb3d8bbwe/LocalState/games/com.mojang",
                          "Minecraft Preview (older Store build): " + local +
                              "/Packages/Microsoft.MinecraftWindowsBeta_8wekyb3d8bbwe/LocalState/games/com.mojang",
                          "Minecraft Education: " + appData + "/Minecraft Education Edition/games/com.mojang",
                      }));

    // The current build: packs for everyone in Users/Shared, worlds with the player who played last.
    const std::string users = appData + "/Minecraft Bedrock/Users/";
    makeGame(users + "Shared/games/com.mojang", 900);
    makeGame(users + "2535411/games/com.mojang", 500);
    makeGame(users + "2535999/games/com.mojang", 20);
    makeGame(local + "/Packages/Microsoft.MinecraftUWP_8wekyb3d8bbwe/LocalState/games/com.mojang", 5000);
    makeGame(appData + "/Minecraft Education Edition/games/com.mojang", 3000);
    auto found = packs::findGames(win);
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0].label, "Minecraft");
    EXPECT_EQ(found[0].folder, users + "Shared/games/com.mojang");
    EXPECT_EQ(found[0].worldsFolder, users + "2535999/games/com.mojang");
    EXPECT_EQ(found[1].label, "Minecraft Education");
    EXPECT_EQ(found[2].label, "Minecraft (older Store build)");
    // No one signed in: the worlds go to Shared too.
    const GameEnvironment preview{GameSystem::Windows, "", "", root + "/p", ""};
    makeGame(root + "/p/Minecraft Bedrock Preview/Users/Shared/games/com.mojang");
    found = packs::findGames(preview);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].label, "Minecraft Preview");
    EXPECT_EQ(found[0].worldsFolder, found[0].folder);
    // No %APPDATA%: nothing is looked for there, and no rule of another system is.
    EXPECT_TRUE(packs::gamePlaces({GameSystem::Windows, home, "", "", ""}).empty());

    const GameEnvironment mac{GameSystem::MacOS, home, "", "", ""};
    makeGame(home + "/Library/Application Support/mcpelauncher/games/com.mojang", 100);
    makeGame(home + "/Library/Application Support/minecraftpe/games/com.mojang", 5);
    found = packs::findGames(mac);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].label, "Minecraft Education");
    EXPECT_EQ(found[1].label, "Minecraft (macOS launcher)");
    EXPECT_TRUE(packs::findGames(linux()).empty());  // the Mac folders are no Linux install
}

// With the current Windows build only a player's folder may hold options.txt: the install is still
// found, its Users/Shared takes the packs, and choosing it is kept.
TEST_F(GameFolders, AWindowsInstallPlayedOnlySignedInIsFoundAndCanBeChosen) {
    const std::string appData = root + "/Roaming";
    const std::string users = appData + "/Minecraft Bedrock/Users/";
    makeGame(users + "2535411/games/com.mojang");
    fs::create_directories(users + "Shared/games/com.mojang/behavior_packs");
    const GameEnvironment win{GameSystem::Windows, home, "", appData, ""};
    const auto found = packs::findGames(win);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].folder, users + "Shared/games/com.mojang");
    EXPECT_NE(packs::keepGameFolder(data, found[0].folder), "");  // not on its own: no options.txt there
    EXPECT_EQ(packs::keepGameFolder(data, found[0].folder, true), "");
    const GameInUse game = packs::gameFolderInUse(data, "", win);
    EXPECT_EQ(game.from, GameInUse::From::Kept);
    EXPECT_EQ(game.label, "Minecraft");
    EXPECT_EQ(game.worldsFolder, users + "2535411/games/com.mojang");
}

TEST_F(GameFolders, AFolderIsAGameFolderOnlyWhenTheGameHasStartedOnIt) {
    const std::string dir = root + "/com.mojang";
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* says;  // part of the reason; "" for a game folder
    };
    const Case cases[] = {
        {"missing", [] {}, "there is no folder there"},
        {"a plain file", [&] { writeText(dir, "x"); }, "it is a file"},
        {"empty", [&] { fs::create_directories(dir); }, "the folder is empty"},
        {"kind folders, no options.txt", [&] { fs::create_directories(dir + "/behavior_packs"); },
         "no minecraftpe/options.txt"},
        {"options.txt, no kind folder", [&] { writeText(dir + "/minecraftpe/options.txt", ""); },
         "none of the game's folders"},
        {"options.txt a folder",
         [&] {
             fs::create_directories(dir + "/minecraftpe/options.txt");
             fs::create_directories(dir + "/resource_packs");
         },
         "no minecraftpe/options.txt"},
        {"a game folder", [&] { makeGame(dir); }, ""},
        {"only worlds",
         [&] {
             writeText(dir + "/minecraftpe/options.txt", "");
             fs::create_directories(dir + "/minecraftWorlds");
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::error_code ec;
        fs::remove_all(dir, ec);
        c.make();
        const std::string why = packs::whyNoGameFolder(dir);
        if (*c.says)
            EXPECT_NE(why.find(c.says), std::string::npos) << why;
        else
            EXPECT_EQ(why, "");
        const GameInUse game = packs::gameFolderInUse(data, dir, linux());
        EXPECT_EQ(game.from, *c.says ? GameInUse::From::Refused : GameInUse::From::Option);
        EXPECT_EQ(game.folder, *c.says ? "" : dir);
    }
}

TEST_F(GameFolders, GameDirWinsAndIsNamedAsTheInstallItIs) {
    makeGame(launcher(), 10);
    makeGame(flatpak(), 100);
    GameInUse game = packs::gameFolderInUse(data, flatpak(), linux());
    EXPECT_EQ(game.from, GameInUse::From::Option);
    EXPECT_EQ(game.folder, flatpak());
    EXPECT_EQ(game.label, "Minecraft (Linux launcher, Flatpak)");
    const std::string other = root + "/profile/games/com.mojang";
    makeGame(other);
    game = packs::gameFolderInUse(data, other, linux());
    EXPECT_EQ(game.label, "the folder you chose");
}

TEST_F(GameFolders, AChoiceIsKeptAcrossRunsAndCanBeUndone) {
    makeGame(launcher(), 10);
    makeGame(flatpak(), 100);
    EXPECT_EQ(packs::gameFolderInUse(data, "", linux()).folder, launcher());
    EXPECT_EQ(packs::keepGameFolder(data, flatpak()), "");
    // Another run reads the same data folder.
    GameInUse game = packs::gameFolderInUse(data, "", linux());
    EXPECT_EQ(game.from, GameInUse::From::Kept);
    EXPECT_EQ(game.folder, flatpak());
    EXPECT_EQ(game.label, "Minecraft (Linux launcher, Flatpak)");
    // --game-dir still wins over the kept choice.
    EXPECT_EQ(packs::gameFolderInUse(data, launcher(), linux()).folder, launcher());
    // A folder that is no game folder is not kept; the choice before it stays.
    EXPECT_NE(packs::keepGameFolder(data, root + "/nothing").find("no game folder"), std::string::npos);
    EXPECT_EQ(packs::keptGameFolder(data), flatpak());
    // Undone: the one played last again.
    EXPECT_TRUE(packs::forgetGameFolder(data));
    EXPECT_EQ(packs::gameFolderInUse(data, "", linux()).from, GameInUse::From::Found);
    EXPECT_EQ(packs::gameFolderInUse(data, "", linux()).folder, launcher());
    // A kept folder that has since gone is passed over, not imported into.
    EXPECT_EQ(packs::keepGameFolder(data, flatpak()), "");
    fs::remove_all(flatpak());
    EXPECT_EQ(packs::gameFolderInUse(data, "", linux()).folder, launcher());
    EXPECT_FALSE(fs::exists(flatpak()));
}

TEST_F(GameFolders, TheSameFolderReachedTwiceCountsOnce) {
    makeGame(launcher());
    fs::create_directories(home + "/.var/app/io.mrarm.mcpelauncher/data");
    fs::create_directory_symlink(home + "/.local/share/mcpelauncher",
                                 home + "/.var/app/io.mrarm.mcpelauncher/data/mcpelauncher");
    EXPECT_EQ(packs::findGames(linux()).size(), 1u);
}

// HOME at a made-up home for as long as it lives, then back (the units' own test home).
struct ScopedHome {
    explicit ScopedHome(const std::string& home) : m_home(std::getenv("HOME") ? std::getenv("HOME") : "") {
        ::setenv("HOME", home.c_str(), 1);
        if (const char* x = std::getenv("XDG_DATA_HOME")) m_xdg = x;
        ::unsetenv("XDG_DATA_HOME");
    }
    ~ScopedHome() {
        ::setenv("HOME", m_home.c_str(), 1);
        ::setenv("XDG_DATA_HOME", m_xdg.c_str(), 1);
    }
    std::string m_home, m_xdg;
};

// The setup check names the game that receives the packs; its button moves them to the next game
// found (kept across runs), and round to the game played last again (the choice undone).
TEST_F(GameFolders, TheSetupCheckNamesTheGameAndMovesToTheNextAndBack) {
    makeGame(launcher(), 10);
    makeGame(flatpak(), 100);
    ScopedHome scoped(home);
    Registry::instance().resetClassState();
    engine::EngineConfig cfg;
    cfg.assetsDir = BREVOX_ASSETS_DIR;
    cfg.dataDir = data;
    cfg.deterministicRequests = true;
    engine::Engine e(cfg);
    standins::Options o{data, true, nullptr};
    const GameInUse game = packs::gameFolderInUse(data, "", packs::GameEnvironment::ofThisProcess());
    o.gameFolder = game.folder;
    o.gameLabel = game.label;
    o.gameChoosable = true;
    standins::install(e, o);
    ASSERT_TRUE(e.loadSceneNow(20));
    auto text = [&] { return e.scene()->find("Canvas/Game")->label()->text(); };
    auto* setup = static_cast<SetupGame*>(e.scene()->find("Canvas/Game")->components().at(0));
    EXPECT_EQ(text(), "Game: Minecraft (Linux launcher), folder " + launcher());
    EXPECT_TRUE(e.scene()->find("Canvas/ChangeGame")->activeSelf());
    setup->ChangeGame();
    e.frame(1000);
    EXPECT_EQ(text(), "Game: Minecraft (Linux launcher, Flatpak), folder " + flatpak());
    EXPECT_EQ(packs::keptGameFolder(data), flatpak());
    EXPECT_EQ(e.handovers().target().folder, flatpak());
    setup->ChangeGame();
    e.frame(2000);
    EXPECT_EQ(text(), "Game: Minecraft (Linux launcher), folder " + launcher());
    EXPECT_EQ(packs::keptGameFolder(data), "");  // undone, not kept
    // One game: nothing to move to.
    fs::remove_all(flatpak());
    ASSERT_TRUE(e.loadSceneNow(20));
    EXPECT_FALSE(e.scene()->find("Canvas/ChangeGame")->activeSelf());
}

// A stand-in for the running game: a copy of a program that waits, under the game's program name.
class StandInGame {
public:
    explicit StandInGame(const std::string& folder) {
        const std::string program = folder + "/mcpelauncher-client";
        fs::copy_file("/bin/sleep", program, fs::copy_options::overwrite_existing);
        fs::permissions(program, fs::perms::owner_all);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::execl(program.c_str(), program.c_str(), "60", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Until the program has replaced the test's copy of itself.
        for (int i = 0; i < 200 && packs::runningGame(GameSystem::Linux).empty(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ~StandInGame() { stop(); }
    void stop() {
        if (m_pid <= 0) return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = 0;
    }

private:
    pid_t m_pid = 0;
};

// While a stand-in game runs, every import on this machine that would replace a pack is refused, so
// these tests run alone (ctest's unit.running_game, RUN_SERIAL) and skip where they were found.
class RunningGame : public GameFolders {
protected:
    void SetUp() override {
        if (!std::getenv("BREVOX_RUNS_ALONE")) GTEST_SKIP() << "runs alone, as the test unit.running_game";
        GameFolders::SetUp();
    }
};

TEST_F(RunningGame, IsAProcessOfThisUserWhoseProgramIsTheGames) {
    EXPECT_EQ(packs::runningGame(GameSystem::Linux), "");
    {
        StandInGame game(root);
        EXPECT_EQ(packs::runningGame(GameSystem::Linux), "mcpelauncher-client");
        EXPECT_EQ(packs::runningGame(GameSystem::MacOS), "");
        game.stop();
        EXPECT_EQ(packs::runningGame(GameSystem::Linux), "");
    }
}

#ifdef BREVOX_APP_BINARY

struct CliRun {
    int code = -1;
    std::string out;  // stdout and stderr
};

// `brevox --headless --install FILE ARGS...` with HOME at `home` and no XDG_DATA_HOME.
CliRun install(const std::string& home, const std::string& file, std::vector<std::string> more) {
    std::vector<std::string> args = {"--headless", "--install", file};
    args.insert(args.end(), more.begin(), more.end());
    testing_support::AppRunOptions o;
    o.home = home;
    const auto run = testing_support::runApp(BREVOX_APP_BINARY, std::move(args), o);
    return {run.code, run.out};
}

const std::string kLamp = std::string(BREVOX_SOURCE_DIR) + "/tests/fixtures/packs/lamp.mcpack";

// Every file and folder under `dir`, relative to it.
std::vector<std::string> tree(const std::string& dir) {
    std::vector<std::string> r;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        r.push_back(fs::relative(it->path(), dir).string());
    std::sort(r.begin(), r.end());
    return r;
}

// Whether the game folder holds the lamp pack (under whatever folder name the copy's name gave it).
bool holdsLamp(const std::string& game) {
    std::error_code ec;
    for (const auto& d : fs::directory_iterator(game + "/resource_packs", ec))
        if (d.path().filename().string().rfind("lamp", 0) == 0 && fs::exists(d.path() / "manifest.json")) return true;
    return false;
}

TEST_F(GameFolders, InstallGoesIntoTheGameFoundElseTheDataFoldersOwn) {
    // No game: the data folder's own game folder, and the line says how to point at one.
    CliRun r = install(home, kLamp, {"--data", data});
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("game: no game found on this computer; importing into " + data + "/game/games/com.mojang"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("--game-dir DIR"), std::string::npos);
    EXPECT_TRUE(fs::exists(data + "/game/games/com.mojang/resource_packs/lamp/manifest.json"));

    // The launcher's and the Flatpak's game: into the one played last.
    makeGame(launcher(), 500);
    makeGame(flatpak(), 5);
    const std::string data2 = root + "/data2";
    r = install(home, kLamp, {"--data", data2});
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("game: Minecraft (Linux launcher, Flatpak) at " + flatpak()), std::string::npos) << r.out;
    EXPECT_TRUE(holdsLamp(flatpak())) << r.out;
    EXPECT_FALSE(fs::exists(launcher() + "/resource_packs"));
    EXPECT_FALSE(fs::exists(data2 + "/game"));

    // Chosen in the app and kept in that data folder's store: into the chosen one.
    ASSERT_EQ(packs::keepGameFolder(data2, launcher()), "");
    r = install(home, kLamp, {"--data", data2});
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("game: Minecraft (Linux launcher) at " + launcher()), std::string::npos) << r.out;
    EXPECT_TRUE(holdsLamp(launcher())) << r.out;

    // --game-dir over both, named as the folder the user gave.
    const std::string profile = root + "/profile/games/com.mojang";
    makeGame(profile);
    r = install(home, kLamp, {"--data", data2, "--game-dir", profile});
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("game: the folder you chose at " + profile), std::string::npos) << r.out;
    EXPECT_TRUE(holdsLamp(profile)) << r.out;
}

TEST_F(GameFolders, AGameDirThatIsNoGameFolderIsRefusedAndNothingIsWritten) {
    makeGame(launcher());
    const std::string plain = root + "/plain", empty = root + "/empty", bare = root + "/bare/com.mojang";
    writeText(plain, "not a folder");
    fs::create_directories(empty);
    fs::create_directories(bare + "/behavior_packs");
    struct Case {
        std::string dir;
        const char* says;
    };
    const Case cases[] = {
        {plain, "it is a file"},
        {empty, "the folder is empty"},
        {root + "/missing", "there is no folder there"},
        {bare, "it holds no minecraftpe/options.txt"},
    };
    const auto before = tree(root);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir);
        const CliRun r = install(home, kLamp, {"--data", data, "--game-dir", c.dir});
        EXPECT_EQ(r.code, 2) << r.out;
        EXPECT_NE(r.out.find("--game-dir " + c.dir + " is no game folder: " + c.says), std::string::npos) << r.out;
        EXPECT_EQ(tree(root), before);  // no data folder, no copy, nothing in any game folder
    }
}

// The current Windows build keeps packs in Users/Shared and worlds with the player who played last:
// a world file goes to the worlds' folder, a pack file to the packs', each hand-over saying where.
TEST_F(GameFolders, AWorldFileGoesToTheWorldsFolderWherePacksAndWorldsLiveApart) {
    struct Quiet final : Log {
        void info(std::string_view) override {}
        void error(std::string_view) override {}
    } log;
    const std::string users = root + "/AppData/Roaming/Minecraft Bedrock/Users/";
    makeGame(users + "Shared/games/com.mojang", 100);
    makeGame(users + "2535411/games/com.mojang", 5);
    const auto found = packs::findGames({GameSystem::Windows, home, "", root + "/AppData/Roaming", ""});
    ASSERT_EQ(found.size(), 1u);
    const std::string storage = root + "/storage";
    fs::create_directories(storage);
    fs::copy_file(std::string(BREVOX_SOURCE_DIR) + "/tests/fixtures/packs/Sunny Hills.mcworld",
                  storage + "/Sunny Hills.mcworld");
    fs::copy_file(kLamp, storage + "/lamp.mcpack");
    std::vector<std::function<void()>> posted;
    std::mutex m;
    standins::ContentOpener opener(storage, found[0].folder, log, [&](std::function<void()> f) {
        std::lock_guard<std::mutex> lock(m);
        posted.push_back(std::move(f));
    });
    opener.setGame(found[0].folder, found[0].label, found[0].worldsFolder);
    opener.open(storage + "/Sunny Hills.mcworld");
    opener.open(storage + "/lamp.mcpack");
    opener.waitIdle();
    for (auto& f : posted) f();
    const Handover world = opener.board().latest(storage + "/Sunny Hills.mcworld");
    const Handover pack = opener.board().latest(storage + "/lamp.mcpack");
    ASSERT_TRUE(world.outcome.ok());
    ASSERT_TRUE(pack.outcome.ok());
    EXPECT_EQ(world.gameFolder, users + "2535411/games/com.mojang");
    EXPECT_TRUE(fs::is_directory(world.gameFolder + "/" + world.outcome.worlds.at(0).folder));
    EXPECT_EQ(pack.gameFolder, users + "Shared/games/com.mojang");
    EXPECT_TRUE(holdsLamp(users + "Shared/games/com.mojang"));
    EXPECT_EQ(pack.gameLabel, "Minecraft");
}

class RunningGameInstall : public RunningGame {};

// While the game runs, nothing in its folder is replaced: such a file is refused with the reason and
// exit 1, the folder as it was; a new pack and a new world go in, said to show after a restart.
TEST_F(RunningGameInstall, ReplacingIsRefusedWhileNewPacksAndWorldsGoIn) {
    using namespace testing_support::pack_pair;
    const std::string game = root + "/games/com.mojang";
    makeGame(game);
    const std::string v1 = root + "/in/rp1.mcpack", v2 = root + "/in/rp2.mcpack";
    writeText(v1, testing_support::zipBytes({{"manifest.json", text(rp())}}));
    writeText(v2, testing_support::zipBytes({{"manifest.json", text(rp({2, 0, 0}))}}));
    const std::string world = std::string(BREVOX_SOURCE_DIR) + "/tests/fixtures/packs/Sunny Hills.mcworld";
    StandInGame running(root);
    ASSERT_EQ(packs::runningGame(GameSystem::Linux), "mcpelauncher-client");

    CliRun r = install(home, v1, {"--data", data, "--game-dir", game});
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("rp1.mcpack: imported: resource pack “Test RP” 1.0.0"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("rp1.mcpack: game running: It shows in the game after the game starts again."),
              std::string::npos)
        << r.out;
    r = install(home, world, {"--data", data, "--game-dir", game});
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("game running: It shows in the game after the game starts again."), std::string::npos);

    const auto before = tree(game);
    r = install(home, v2, {"--data", data, "--game-dir", game});
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("rp2.mcpack: refused: the game is running (mcpelauncher-client) and keeps what it holds "
                         "open: close the game, then press Install again"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(tree(game), before);

    running.stop();
    r = install(home, v2, {"--data", data, "--game-dir", game});
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("replaced: resource pack “Test RP” updated from 1.0.0 to 2.0.0"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("game running"), std::string::npos);
}

#endif  // BREVOX_APP_BINARY

}  // namespace
