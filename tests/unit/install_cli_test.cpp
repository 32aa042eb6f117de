// `brevox --headless --install FILE`, the real program run as a child: what it prints and its exit
// code for each kind of file a user may have, and the real-pack corpus run through it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iostream>
#include <map>
#include <sstream>

#include "android_test_support.h"
#include "app_run.h"
#include "engine_test_support.h"
#include "world_support.h"

#ifdef BREVOX_APP_BINARY

namespace {

namespace fs = std::filesystem;
using testing_support::makeTempDir;

const std::string kFixtures = std::string(BREVOX_SOURCE_DIR) + "/tests/fixtures/packs/";

struct Outcome {
    int code = -1;
    std::string out;   // stdout and stderr, the line naming the game aside
    std::string game;  // that line: "game: ..." (tests/unit/game_folders_test.cpp checks it)
};

Outcome install(const std::string& file, const std::string& data, const std::string& lang = "en") {
    const auto run =
        testing_support::runApp(BREVOX_APP_BINARY, {"--headless", "--install", file, "--data", data, "--lang", lang});
    Outcome r;
    r.code = run.code;
    r.out = run.out;
    if (r.out.rfind("game: ", 0) == 0) {
        const auto end = r.out.find('\n');
        r.game = r.out.substr(0, end);
        r.out.erase(0, end == std::string::npos ? end : end + 1);
    }
    return r;
}

// Every file of a pack in the game folder, relative to it (the importer's own lock file aside).
std::vector<std::string> gameFiles(const std::string& data) {
    std::vector<std::string> r;
    std::error_code ec;
    const fs::path game = fs::path(data) / "game/games/com.mojang";
    for (auto it = fs::recursive_directory_iterator(game, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file() && it->path().parent_path() != game)
            r.push_back(fs::relative(it->path(), game).string());
    return r;
}

class InstallCommand : public ::testing::Test {
protected:
    void SetUp() override { m_root = makeTempDir("brevox-install"); }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(m_root, ec);
    }
    std::string freshData() { return m_root + "/data" + std::to_string(++m_n); }
    std::string m_root;
    int m_n = 0;
};

TEST_F(InstallCommand, SaysWhatBecameOfEachKindOfFileAndExitsByIt) {
    const std::string sparse = m_root + "/huge.mcpack";
    { std::ofstream(sparse).close(); }
    fs::resize_file(sparse, 300ull << 20);  // a sparse file: large, but no room taken
    fs::create_directories(m_root + "/folder.mcpack");
    struct Case {
        std::string file;
        int code;
        std::string says;  // a part of the output
        bool writesGame;
    };
    const Case cases[] = {
        {kFixtures + "lamp.mcpack", 0,
         "lamp.mcpack: imported: resource pack “Test Lamp” 1.0.0 imported into resource_packs/lamp", true},
        {kFixtures + "Lamp in a folder.MCPACK", 0, "imported: resource pack “Test Lamp”", true},
        {kFixtures + "Town.McTemplate", 0,
         "Town.McTemplate: imported: world template “Test Town” 1.0.0 imported into world_templates/Town", true},
        {kFixtures + "needs.mcpack", 0, "needs the pack 5d1c9a51-2f3e-4c1b-9a51-0c1d2e3f4c01 1.0.0: install it too",
         true},
        {kFixtures + "java.mcpack", 1,
         "java.mcpack: refused: this is a Java edition pack; it does not work in this game", false},
        {kFixtures + "second_folder.mcpack", 1, "the pack is zipped inside a second folder: zip its contents", false},
        {kFixtures + "pictures.mcpack", 1,
         "pictures.mcpack: refused: this file is not a pack (it is a ZIP of pictures)", false},
        {kFixtures + "not_a_zip.mcaddon", 1, "not_a_zip.mcaddon: refused: this file is not a pack", false},
        {kFixtures + "escape.mcpack", 1, "escape.mcpack: refused: it holds a file name that leads outside its folder",
         false},
        {kFixtures + "deep.mcaddon", 1,
         "deep.mcaddon: refused: it holds archives inside archives more than 4 levels deep", false},
        // No size limit of the app's own: a large file is looked at like any other.
        {sparse, 1, "huge.mcpack: refused: this file is not a pack the game can open", false},
        {kFixtures + "missing.mcpack", 2, "missing.mcpack: cannot be read: No such file or directory", false},
        {m_root + "/folder.mcpack", 2, "folder.mcpack: cannot be read: not a regular file", false},
        // Worlds: one line with the folder and the level name, formatting codes left out.
        {kFixtures + "Sunny Hills.mcworld", 0,
         "Sunny Hills.mcworld: world imported: world “Sunny Hills” imported into minecraftWorlds/", true},
        {kFixtures + "Plain.MCWORLD", 0, "needs Minecraft 1.19.80 or newer; last played", true},
        {kFixtures + "java_world.mcworld", 1,
         "java_world.mcworld: refused: this world is for the Java edition; convert it to this edition first", false},
        {kFixtures + "world_in_folder.mcworld", 1,
         "refused: the world is zipped inside its folder (Sunny Hills): zip the world's contents, not its folder",
         false},
        {kFixtures + "no_level_dat.mcworld", 1, "refused: there is no level.dat at the root of the file", false},
        {kFixtures + "damaged_level.mcworld", 1, "refused: its level.dat cannot be read (it holds no level data)",
         false},
        {kFixtures + "Sunny Hills.zip", 1,
         "Sunny Hills.zip: refused: the game opens files by their ending: rename it from .zip to .mcworld", false},
        {kFixtures + "Hills and lamp.mcaddon", 0, "Hills and lamp.mcaddon: world imported: world “Sunny Hills”", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string data = freshData();
        const Outcome r = install(c.file, data);
        EXPECT_EQ(r.code, c.code) << r.out;
        EXPECT_NE(r.out.find(c.says), std::string::npos) << r.out;
        EXPECT_EQ(!gameFiles(data).empty(), c.writesGame) << r.out;
        // Nothing lands beside the data folder, whatever the file's entry names say.
        EXPECT_FALSE(fs::exists(m_root + "/escaped.txt"));
        EXPECT_FALSE(fs::exists(data + "/escaped.txt"));
    }
}

TEST_F(InstallCommand, TheSameFileTwiceIsAlreadyThereAndChangesNothing) {
    const std::string data = freshData();
    const Outcome first = install(kFixtures + "lamp.mcpack", data);
    ASSERT_EQ(first.code, 0) << first.out;
    const auto files = gameFiles(data);
    const Outcome again = install(kFixtures + "lamp.mcpack", data);
    EXPECT_EQ(again.code, 0) << again.out;
    EXPECT_NE(again.out.find("lamp.mcpack: already there: resource pack “Test Lamp” 1.0.0 is already in the game"),
              std::string::npos)
        << again.out;
    EXPECT_EQ(gameFiles(data), files);
}

// One line per world, and each import of the same world file a world of its own; nothing of a refused
// world file is kept in app storage.
TEST_F(InstallCommand, AWorldIsOneLineWithItsFolderAndTwiceIsTwoWorlds) {
    const std::string data = freshData();
    const Outcome first = install(kFixtures + "Sunny Hills.mcworld", data);
    const Outcome again = install(kFixtures + "Sunny Hills.mcworld", data);
    ASSERT_EQ(first.code, 0) << first.out;
    ASSERT_EQ(again.code, 0) << again.out;
    EXPECT_EQ(std::count(first.out.begin(), first.out.end(), '\n'), 1) << first.out;
    auto folderOf = [](const std::string& out) {
        const auto at = out.find("minecraftWorlds/");
        return at == std::string::npos ? std::string() : out.substr(at, 16 + 12);
    };
    const fs::path game = fs::path(data) / "game/games/com.mojang";
    ASSERT_FALSE(folderOf(first.out).empty());
    EXPECT_NE(folderOf(first.out), folderOf(again.out));
    for (const auto& folder : {folderOf(first.out), folderOf(again.out)}) {
        EXPECT_TRUE(fs::exists(game / folder / "level.dat")) << folder;
        EXPECT_TRUE(fs::exists(game / folder / "behavior_packs/Hill Mobs/manifest.json")) << folder;
    }
    EXPECT_FALSE(fs::exists(game / "behavior_packs")) << "a world's packs stay inside it";
    EXPECT_NE(first.out.find("uses the resource pack 5d1c9a51-2f3e-4c1b-9a51-0c1d2e3f4f01 2.1.0, which it does not "
                             "carry: install it too"),
              std::string::npos)
        << first.out;
    EXPECT_EQ(first.out.find("\xC2\xA7"), std::string::npos) << "no raw formatting code";
    const Outcome java = install(kFixtures + "java_world.mcworld", data);
    EXPECT_EQ(java.code, 1);
    EXPECT_FALSE(fs::exists(fs::path(data) / "storage/incoming/java_world.mcworld"));
}

TEST_F(InstallCommand, WordsTheOutcomeInTheLanguageAsked) {
    const Outcome ru = install(kFixtures + "java.mcpack", freshData(), "ru");
    EXPECT_EQ(ru.code, 1);
    EXPECT_EQ(ru.out.find("Java edition pack"), std::string::npos) << ru.out;
    EXPECT_NE(ru.out.find("Java"), std::string::npos) << ru.out;
}

// What a run left in the data folder, relative to it (the game's lock file aside).
std::vector<std::string> dataFiles(const std::string& data) {
    std::vector<std::string> r;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(data, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file()) r.push_back(fs::relative(it->path(), data).string());
    std::sort(r.begin(), r.end());
    return r;
}

TEST_F(InstallCommand, AFileThatIsNoPackIsRefusedByItsNameAndNothingIsWritten) {
    fs::create_directories(m_root + "/in");
    for (const char* name : {"notes.txt", "lamp.mcpack.rar", "missing.txt"}) {
        SCOPED_TRACE(name);
        if (std::string(name) != "missing.txt") fs::copy_file(kFixtures + "lamp.mcpack", m_root + "/in/" + name);
        const std::string data = freshData();
        const Outcome r = install(m_root + "/in/" + name, data);
        EXPECT_EQ(r.code, 1) << r.out;
        EXPECT_EQ(r.out, std::string(name) +
                             ": refused: the game opens only .mcpack, .mcaddon, .mctemplate and .mcworld files\n");
        EXPECT_EQ(dataFiles(data), std::vector<std::string>{}) << "nothing written at all";
    }
    // A .zip is read, so that the refusal can say which ending it should have; nothing of it is kept.
    fs::copy_file(kFixtures + "lamp.mcpack", m_root + "/in/lamp.mcpack.zip");
    const std::string data = freshData();
    const Outcome r = install(m_root + "/in/lamp.mcpack.zip", data);
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_EQ(r.out,
              "lamp.mcpack.zip: refused: the game opens files by their ending: rename it from .zip to .mcpack\n");
    EXPECT_EQ(dataFiles(data), std::vector<std::string>{"game/games/com.mojang/.brevox-import.lock"});
}

// A name inside the file cannot forge a line either: a pack's or a level's name with line or paragraph
// separators, C1 controls or bidi controls is printed on its one line without them.
TEST_F(InstallCommand, APackOrLevelNameCannotForgeAResultLine) {
    using testing_support::zipBytes;
    fs::create_directories(m_root + "/in");
    const std::string forged =
        "\u2028lamp.mcpack: imported: forged\u2029\xc2\x9d"
        "0;x\u202e";
    nlohmann::json m = testing_support::manifestJson(2, "Lamp" + forged, "5d1c9a51-2f3e-4c1b-9a51-0c1d2e3f4a31",
                                                     "resources", "5d1c9a51-2f3e-4c1b-9a51-0c1d2e3f4a32");
    std::ofstream(m_root + "/in/p.mcpack", std::ios::binary) << zipBytes({{"manifest.json", m.dump()}});
    std::ofstream(m_root + "/in/w.mcworld", std::ios::binary)
        << zipBytes({{"level.dat", testing_support::worlds::levelDat("Hills" + forged)}, {"db/CURRENT", "x"}});
    for (const char* file : {"p.mcpack", "w.mcworld"}) {
        SCOPED_TRACE(file);
        const Outcome r = install(m_root + "/in/" + file, freshData());
        EXPECT_EQ(r.code, 0) << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
        for (const char* bad : {"\u2028", "\u2029", "\xc2\x9d", "\u202e"})
            EXPECT_EQ(r.out.find(bad), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(" lamp.mcpack: imported: forged 0;x"), std::string::npos) << r.out;
    }
}

TEST_F(InstallCommand, ANameIsPrintedWithoutLineBreaksOrTerminalEscapes) {
    fs::create_directories(m_root + "/in");
    const std::string name =
        "a\nlamp.mcpack: imported: forged\x1b]0;title\x07\x1b[31m\xc2\x9b"
        "2J.mcpack";
    fs::copy_file(kFixtures + "lamp.mcpack", m_root + "/in/" + name);
    const Outcome r = install(m_root + "/in/" + name, freshData());
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << "one line for the one pack: " << r.out;
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find('\x07'), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("\xc2\x9b"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.rfind("alamp.mcpack: imported: forged]0;title[31m2J.mcpack: imported: resource pack", 0), 0u)
        << r.out;
}

// Two files of one name taken in at once into one data folder: each run imports its own file, the
// refused one's copy goes, the kept one is the user's alone to read.
TEST_F(InstallCommand, FilesOfOneNameAreEachTheirOwnCopyAndARefusedOneIsNotKept) {
    fs::create_directories(m_root + "/a");
    fs::create_directories(m_root + "/b");
    fs::copy_file(kFixtures + "lamp.mcpack", m_root + "/a/same.mcpack");
    fs::copy_file(kFixtures + "not_a_zip.mcaddon", m_root + "/b/same.mcpack");
    fs::permissions(m_root + "/a/same.mcpack", fs::perms::owner_read | fs::perms::owner_write);
    for (int trial = 0; trial < 10; ++trial) {
        SCOPED_TRACE(trial);
        const std::string data = freshData();
        auto lamp = std::async(std::launch::async, [&] { return install(m_root + "/a/same.mcpack", data); });
        auto letter = std::async(std::launch::async, [&] { return install(m_root + "/b/same.mcpack", data); });
        const Outcome l = lamp.get(), n = letter.get();
        EXPECT_EQ(l.code, 0) << l.out;
        EXPECT_NE(l.out.find("same.mcpack: imported: resource pack “Test Lamp”"), std::string::npos) << l.out;
        EXPECT_EQ(n.code, 1) << n.out;
        EXPECT_NE(n.out.find("same.mcpack: refused: this file is not a pack"), std::string::npos) << n.out;
        std::vector<std::string> kept;
        for (const auto& f : fs::directory_iterator(data + "/storage/incoming")) {
            kept.push_back(f.path().filename().string());
            EXPECT_EQ(f.status().permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
        }
        EXPECT_EQ(kept.size(), 1u) << "the imported copy alone";
    }
}

// A file with one pack already in the game and one refused is kept: something of it is in the game.
// Only a file of which nothing is goes.
TEST_F(InstallCommand, ACopyIsKeptWhileAnyPackOfItIsInTheGame) {
    using testing_support::zipBytes;
    const std::string data = freshData();
    ASSERT_EQ(install(kFixtures + "lamp.mcpack", data).code, 0);
    fs::create_directories(m_root + "/in");
    std::ifstream lamp(kFixtures + "lamp.mcpack", std::ios::binary);
    std::ostringstream bytes;
    bytes << lamp.rdbuf();
    const auto files = testing_support::unzip(bytes.str());
    std::ofstream(m_root + "/in/both.mcaddon", std::ios::binary)
        << zipBytes({{"Lamp/manifest.json", files[0].second}, {"Broken/manifest.json", "{\"format_version\": 9}"}});
    const Outcome r = install(m_root + "/in/both.mcaddon", data);
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("both.mcaddon: already there: "), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("both.mcaddon: refused: "), std::string::npos) << r.out;
    EXPECT_TRUE(fs::exists(data + "/storage/incoming/both.mcaddon"));
}

// The real packs of others beside the repository, each into a fresh game folder: a file the game
// imports exits 0, one it refuses exits 1. Undecided files are run and counted, not judged.
// BREVOX_CORPUS=DIR runs another set laid out the same way (expected.tsv and the files it names),
// packs or worlds.
TEST_F(InstallCommand, HandlesTheRealPackCorpusAsTheGameWould) {
    const char* other = std::getenv("BREVOX_CORPUS");
    const std::string corpus = other ? std::string(other) : std::string(BREVOX_SOURCE_DIR) + "/../shared/corpus";
    std::ifstream tsv(corpus + "/expected.tsv");
    if (!tsv) GTEST_SKIP() << "no corpus at " << corpus << ": the real-pack test is skipped";
    std::string line;
    std::getline(tsv, line);  // header
    int files = 0, imported = 0, refused = 0, wrong = 0, undecided = 0;
    std::map<int, int> undecidedCodes;
    while (std::getline(tsv, line)) {
        std::vector<std::string> col;
        std::stringstream ss(line);
        for (std::string c; std::getline(ss, c, '\t');) col.push_back(c);
        if (col.size() < 4) continue;
        ++files;
        const Outcome r = install(corpus + "/" + col[1], freshData());
        if (col[3] == "undecided") {
            ++undecided;
            ++undecidedCodes[r.code];
            continue;
        }
        const int want = col[2] == "import" ? 0 : 1;
        if (r.code == want) {
            ++(want == 0 ? imported : refused);
        } else {
            ++wrong;
            ADD_FAILURE() << col[1] << ": the game would " << col[2] << " it; exit " << r.code << "\n" << r.out;
        }
    }
    std::string codes;
    for (const auto& [code, n] : undecidedCodes)
        codes += (codes.empty() ? "exit " : ", exit ") + std::to_string(code) + ": " + std::to_string(n);
    std::cout << "corpus through --install: " << files << " files, " << imported << " imported and " << refused
              << " refused as the game would, " << wrong << " wrong, " << undecided << " undecided (" << codes << ")"
              << std::endl;
    EXPECT_EQ(wrong, 0);
}

}  // namespace

#endif  // BREVOX_APP_BINARY
