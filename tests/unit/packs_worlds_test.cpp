// Worlds as the game takes them: a .mcworld (or one world of an .mcaddon) goes into a new folder of
// minecraftWorlds/ with its own packs inside it; what the game refuses is refused with words a user
// can act on; level.dat is read with limits, a damaged one refused. Every world is made here.
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <iostream>
#include <set>

#include "android_test_support.h"
#include "packs/nbt.h"
#include "packs/packs.h"
#include "packs/world.h"
#include "world_support.h"

using namespace testing_support;
using namespace testing_support::pack_pair;
using namespace testing_support::worlds;
namespace fs = std::filesystem;

namespace {

const std::string kMissing = "aaaaaaaa-bbbb-4ccc-8ddd-eeeeeeeeeeee";

// A world as the game saves it, with a behaviour pack of its own that its list names, and a
// resource pack its list names that it does not carry.
ZipFiles savedWorld(const std::string& prefix = "") {
    return {{prefix + "level.dat", levelDat("\xC2\xA7"
                                            "aGreen Hill")},
            {prefix + "levelname.txt",
             "My \xC2\xA7"
             "6Gold\xC2\xA7r World\r\n"},
            {prefix + "db/CURRENT", "MANIFEST-000001\n"},
            {prefix + "db/000003.log", std::string(64, 'x')},
            {prefix + "world_icon.jpeg", "\xFF\xD8\xFF not decoded here"},
            {prefix + "behavior_packs/own_bp/manifest.json", text(bp())},
            {prefix + "world_behavior_packs.json", R"([{"pack_id": ")" + kBp + R"(", "version": [1, 0, 0]}])"},
            {prefix + "world_resource_packs.json",
             R"([{"pack_id": ")" + kMissing + R"(", "version": [2, 1, 0], "type": "Addon"}])"}};
}

class WorldsTest : public GameFolderTest {
protected:
    WorldsTest() : GameFolderTest("brevox-worlds") {}
    packs::FileOutcome import(const std::string& name, const std::string& bytes) {
        const std::string path = file(name, bytes);
        auto o = packs::Importer(game).importFile(path);
        fs::remove(path);
        return o;
    }
    // Everything in the game folder but the import lock, "minecraftWorlds/X/level.dat".
    std::set<std::string> tree() const {
        std::set<std::string> r;
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(game, ec); it != fs::recursive_directory_iterator(); ++it) {
            const std::string rel = fs::relative(it->path(), game).string();
            if (rel != ".brevox-import.lock") r.insert(rel);
        }
        return r;
    }
    std::vector<std::string> worldFolders() const {
        std::vector<std::string> r;
        std::error_code ec;
        for (const auto& d : fs::directory_iterator(game + "/minecraftWorlds", ec)) r.push_back(d.path().filename());
        return r;
    }
};

TEST_F(WorldsTest, AWorldGoesIntoANewFolderWithItsPacksInsideIt) {
    const auto o = import("Gold World.mcworld", zipBytes(savedWorld()));
    ASSERT_FALSE(o.refusal) << packs::reasonWords(o.refusal, "en");
    EXPECT_TRUE(o.ok());
    EXPECT_TRUE(o.packs.empty());
    ASSERT_EQ(o.worlds.size(), 1u);
    const packs::WorldItem& w = o.worlds[0];
    EXPECT_EQ(w.result, packs::Result::Imported);
    // The name from levelname.txt, its formatting codes left out; the raw one kept for colours.
    EXPECT_EQ(w.name, "My Gold World");
    EXPECT_EQ(w.rawName,
              "My \xC2\xA7"
              "6Gold\xC2\xA7r World");
    EXPECT_EQ(w.minimumVersion, "1.20.30");
    EXPECT_EQ(w.lastPlayed, "1.21.2.2");
    EXPECT_FALSE(w.noTerrain);
    // The folder is the app's own name, never the file's.
    const auto folders = worldFolders();
    ASSERT_EQ(folders.size(), 1u);
    EXPECT_EQ(w.folder, "minecraftWorlds/" + folders[0]);
    EXPECT_EQ(folders[0].size(), 12u);
    EXPECT_EQ(folders[0].find("Gold"), std::string::npos);
    EXPECT_EQ(w.icon, w.folder + "/world_icon.jpeg");
    const std::string at = w.folder + "/";
    EXPECT_EQ(tree(), (std::set<std::string>{"minecraftWorlds", w.folder, at + "level.dat", at + "levelname.txt",
                                             at + "db", at + "db/CURRENT", at + "db/000003.log", at + "world_icon.jpeg",
                                             at + "behavior_packs", at + "behavior_packs/own_bp",
                                             at + "behavior_packs/own_bp/manifest.json",
                                             at + "world_behavior_packs.json", at + "world_resource_packs.json"}));
    EXPECT_EQ(readText(game + "/" + at + "level.dat"), levelDat("\xC2\xA7"
                                                                "aGreen Hill"));
    // The packs it carries, then the one it only names.
    ASSERT_EQ(w.packs.size(), 2u);
    EXPECT_TRUE(w.packs[0].carried);
    EXPECT_EQ(w.packs[0].name, "Test BP");
    EXPECT_EQ(w.packs[0].uuid, kBp);
    EXPECT_EQ(w.packs[0].version, "1.0.0");
    EXPECT_FALSE(w.packs[1].carried);
    EXPECT_FALSE(w.packs[1].inGame);
    EXPECT_EQ(w.packs[1].uuid, kMissing);
    EXPECT_EQ(w.packs[1].version, "2.1.0");
    EXPECT_EQ(w.packs[1].kind, packs::PackKind::Resource);
    const auto words = packs::worldWords(w, "en");
    EXPECT_EQ(words.front(), "world \xE2\x80\x9CMy Gold World\xE2\x80\x9D imported into " + w.folder);
    EXPECT_NE(std::find(words.begin(), words.end(), "needs Minecraft 1.20.30 or newer"), words.end());
    EXPECT_NE(std::find(words.begin(), words.end(),
                        "uses the resource pack " + kMissing + " 2.1.0, which it does not carry: install it too"),
              words.end());
    EXPECT_EQ(packs::headline(o, "en"), "Imported; needs another pack");
}

TEST_F(WorldsTest, TheSameFileTwiceIsTwoWorlds) {
    const std::string bytes = zipBytes(savedWorld());
    const auto a = import("w.mcworld", bytes);
    const auto b = import("w.mcworld", bytes);
    ASSERT_TRUE(a.ok() && b.ok());
    EXPECT_NE(a.worlds[0].folder, b.worlds[0].folder);
    EXPECT_EQ(worldFolders().size(), 2u);
}

TEST_F(WorldsTest, ANamedPackTheGameHoldsIsSaidToBeThere) {
    import("rp.mcpack", zipBytes(
                            {{ "manifest.json",
                               text(manifestJson(2, "Held RP", kMissing, "resources", kRpMod)) }}));
    const auto o = import("w.mcworld", zipBytes(savedWorld()));
    ASSERT_TRUE(o.ok());
    ASSERT_EQ(o.worlds[0].packs.size(), 2u);
    EXPECT_TRUE(o.worlds[0].packs[1].inGame);
    EXPECT_EQ(packs::headline(o, "en"), "World imported");
}

// The rules a world file is judged by, one small file each.
TEST_F(WorldsTest, WorldFilesAreTakenOrRefusedAsTheGameDoes) {
    const std::string bedrock = levelDat("Plain");
    const std::string javaDat = javaLevelDat("Java World");
    struct Case {
        const char* what;
        std::string name;
        ZipFiles files;
        packs::Why why;  // None: imported
        std::string detail = {};
    } cases[] = {
        {"a world as the game saves it", "a.mcworld", savedWorld(), packs::Why::None},
        {"the ending in capitals", "A.MCWORLD", savedWorld(), packs::Why::None},
        {"no pack lists, no icon, no directory entries",
         "b.mcworld",
         {{"level.dat", bedrock}, {"db/CURRENT", "x"}},
         packs::Why::None},
        {"pack lists that are null",
         "c.mcworld",
         {{"level.dat", bedrock},
          {"db/CURRENT", "x"},
          {"world_behavior_packs.json", "null"},
          {"world_resource_packs.json", " null "}},
         packs::Why::None},
        {"files that are not the world's beside it",
         "d.mcworld",
         {{"level.dat", bedrock}, {"db/CURRENT", "x"}, {"README.md", "# a world"}, {"extra.zip", "PK"}},
         packs::Why::None},
        {"an old world",
         "e.mcworld",
         {{"level.dat", levelDat("Old", {1, 14, 0}, {1, 14, 60})}, {"db/CURRENT", "x"}},
         packs::Why::None},
        {"a world template's manifest beside level.dat",
         "f.mcworld",
         {{"level.dat", bedrock},
          {"db/CURRENT", "x"},
          {"manifest.json", text(manifestJson(2, "T", kMissing, "world_template", kRpMod))}},
         packs::Why::None},
        {"no db folder: the land is made anew",
         "g.mcworld",
         {{"level.dat", bedrock}, {"levelname.txt", "G"}},
         packs::Why::None},
        {"the other edition's world",
         "java.mcworld",
         {{"level.dat", javaDat}, {"region/r.0.0.mca", "x"}, {"data/raids.dat", "x"}},
         packs::Why::JavaWorld},
        {"the other edition's world in its folder",
         "javaf.mcworld",
         {{"Java World/level.dat", javaDat}, {"Java World/region/r.0.0.mca", "x"}},
         packs::Why::JavaWorld},
        {"the other edition's regions beside an unreadable level.dat",
         "javar.mcworld",
         {{"level.dat", "\x0a\0\0" + std::string(20, '\1')}, {"region/r.0.0.mca", "x"}},
         packs::Why::JavaWorld},
        {"the world inside an extra folder", "wrapped.mcworld", savedWorld("My World/"), packs::Why::WorldInFolder,
         "My World"},
        {"no level.dat at the root",
         "nolevel.mcworld",
         {{"levelname.txt", "N"}, {"temp_level.dat", bedrock}, {"db/CURRENT", "x"}},
         packs::Why::NoLevelDat},
        {"a pack named .mcworld", "pack.mcworld", {{"manifest.json", text(rp())}}, packs::Why::PackNotWorld, ".mcpack"},
        {"a world named .zip", "world.zip", savedWorld(), packs::Why::ZipEnding, ".mcworld"},
        {"a pack named .zip", "pack.zip", {{"manifest.json", text(rp())}}, packs::Why::ZipEnding, ".mcpack"},
        {"level.dat all zeros",
         "zero.mcworld",
         {{"level.dat", std::string(2210, '\0')}, {"db/CURRENT", "x"}},
         packs::Why::LevelDatDamaged,
         "it holds no level data"},
        {"level.dat cut short",
         "cut.mcworld",
         {{"level.dat", bedrock.substr(0, bedrock.size() - 9)}},
         packs::Why::LevelDatDamaged,
         "it is shorter than its header says"},
        {"level.dat as a Git LFS pointer",
         "lfs.mcworld",
         {{"level.dat", "version https://git-lfs.github.com/spec/v1\noid sha256:00\nsize 2210\n"},
          {"db/CURRENT", "version https://git-lfs.github.com/spec/v1\n"}},
         packs::Why::LevelDatPointer},
        {"a name that leads outside the world",
         "escape.mcworld",
         {{"level.dat", bedrock}, {"../../escaped.txt", "out"}},
         packs::Why::UnsafeName,
         "../../escaped.txt: a step out of its folder (..)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(game);
        const auto o = import(c.name, zipBytes(c.files));
        EXPECT_EQ(o.refusal.why, c.why) << packs::reasonWords(o.refusal, "en");
        if (c.why == packs::Why::None) {
            ASSERT_EQ(o.worlds.size(), 1u);
            EXPECT_TRUE(o.ok());
            EXPECT_EQ(worldFolders().size(), 1u);
            // Nothing of a world lands among the game's own packs.
            EXPECT_FALSE(fs::exists(game + "/behavior_packs"));
            EXPECT_FALSE(fs::exists(game + "/resource_packs"));
            EXPECT_FALSE(fs::exists(game + "/world_templates"));
        } else {
            EXPECT_FALSE(o.ok());
            EXPECT_TRUE(o.worlds.empty());
            EXPECT_EQ(packs::detailWords(o.refusal, "en"), c.detail);
            EXPECT_TRUE(worldFolders().empty());
            EXPECT_FALSE(fs::exists(root + "/escaped.txt"));
        }
    }
}

TEST_F(WorldsTest, ALevelDatNamedInAnotherCaseIsWrittenUnderTheGamesName) {
    const auto o = import("c.mcworld", zipBytes({{"LEVEL.DAT", levelDat("Caps")}, {"db/CURRENT", "x"}}));
    ASSERT_TRUE(o.ok()) << packs::reasonWords(o.refusal, "en");
    EXPECT_EQ(o.worlds[0].name, "Caps");
    EXPECT_EQ(readText(game + "/" + o.worlds[0].folder + "/level.dat"), levelDat("Caps"));
}

TEST_F(WorldsTest, NoDbFolderImportsAndSaysTheLandIsMadeAnew) {
    const auto o = import("g.mcworld", zipBytes({{"level.dat", levelDat("G", {}, {})}}));
    ASSERT_TRUE(o.ok());
    EXPECT_TRUE(o.worlds[0].noTerrain);
    EXPECT_TRUE(o.worlds[0].icon.empty());
    EXPECT_TRUE(o.worlds[0].minimumVersion.empty());
    // No levelname.txt: level.dat's LevelName.
    EXPECT_EQ(o.worlds[0].name, "G");
    const auto words = packs::worldWords(o.worlds[0], "en");
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[1], "holds no saved land (no db folder): the game makes new land from the world's seed");
}

TEST_F(WorldsTest, AnAddonImportsItsPacksAndOneWorld) {
    ZipFiles files = savedWorld("Town/");
    files.emplace_back("TestBP/manifest.json", text(bp()));
    files.emplace_back("TestRP/manifest.json", text(rp()));
    files.emplace_back("second.mcworld", zipBytes({{"level.dat", levelDat("Second")}, {"db/CURRENT", "x"}}));
    const auto o = import("Town.mcaddon", zipBytes(files));
    ASSERT_FALSE(o.refusal) << packs::reasonWords(o.refusal, "en");
    EXPECT_TRUE(o.ok());
    EXPECT_EQ(o.packs.size(), 2u);
    ASSERT_EQ(o.worlds.size(), 1u);
    EXPECT_EQ(o.worlds[0].where, "Town/");
    EXPECT_EQ(o.worlds[0].name, "My Gold World");
    EXPECT_EQ(o.worldsLeft, 1u);
    EXPECT_EQ(worldFolders().size(), 1u);
    EXPECT_TRUE(fs::exists(game + "/behavior_packs/TestBP/manifest.json"));
    EXPECT_TRUE(fs::exists(game + "/resource_packs/TestRP/manifest.json"));
    // The world's own pack stayed inside the world.
    EXPECT_FALSE(fs::exists(game + "/behavior_packs/own_bp"));
    EXPECT_TRUE(fs::exists(game + "/" + o.worlds[0].folder + "/behavior_packs/own_bp/manifest.json"));
    EXPECT_EQ(packs::worldsLeftWords(o.worldsLeft, "en"),
              "the file holds 1 more world: the game imports one world from a file");
}

// An add-on of a world and the pack the world uses: the world is not told to need what the same
// file puts into the game.
TEST_F(WorldsTest, APackTheSameFileBringsIsNotOneTheWorldNeeds) {
    ZipFiles files = savedWorld("Town/");
    files.emplace_back("HeldRP/manifest.json", text(manifestJson(2, "Held RP", kMissing, "resources", kRpMod)));
    const auto o = import("Town.mcaddon", zipBytes(files));
    ASSERT_TRUE(o.ok()) << packs::reasonWords(o.refusal, "en");
    ASSERT_EQ(o.worlds.size(), 1u);
    ASSERT_EQ(o.worlds[0].packs.size(), 2u);
    EXPECT_TRUE(o.worlds[0].packs[1].fromFile);
    EXPECT_EQ(packs::headline(o, "en"), "Imported into the game");  // not "needs another pack"
    const auto lines = packs::outcomeLines(o, "en");
    const auto has = [&](const std::string& t) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(t) != std::string::npos; });
    };
    EXPECT_TRUE(
        has("uses the resource pack \xE2\x80\x9CHeld RP\xE2\x80\x9D 2.1.0, which this file brings into the game"));
    EXPECT_FALSE(has("install it too"));
}

TEST_F(WorldsTest, AnAddonsOnlyWorldAsANestedFileImports) {
    const auto o = import(
        "w.mcaddon", zipBytes({{"TestRP/manifest.json", text(rp())}, {"My World.mcworld", zipBytes(savedWorld())}}));
    ASSERT_TRUE(o.ok()) << packs::reasonWords(o.refusal, "en");
    ASSERT_EQ(o.worlds.size(), 1u);
    EXPECT_EQ(o.worlds[0].where, "My World.mcworld");
    EXPECT_EQ(o.worldsLeft, 0u);
}

TEST_F(WorldsTest, AnAddonsRefusedWorldDoesNotStopItsPacks) {
    const auto o =
        import("w.mcaddon",
               zipBytes({{"TestRP/manifest.json", text(rp())},
                         {"Java.mcworld", zipBytes({{"level.dat", javaLevelDat("J")}, {"region/r.0.0.mca", "x"}})}}));
    EXPECT_FALSE(o.refusal);
    EXPECT_FALSE(o.ok());
    ASSERT_EQ(o.worlds.size(), 1u);
    EXPECT_EQ(o.worlds[0].result, packs::Result::Refused);
    EXPECT_EQ(o.worlds[0].refusal.why, packs::Why::JavaWorld);
    EXPECT_EQ(o.packs.size(), 1u);
    EXPECT_TRUE(fs::exists(game + "/resource_packs/TestRP/manifest.json"));
    EXPECT_EQ(packs::headline(o, "en"), "Partly imported");
    EXPECT_EQ(packs::worldWords(o.worlds[0], "en").front(),
              "the world Java.mcworld was not imported: this world is for the Java edition; convert it to this "
              "edition first");
}

TEST_F(WorldsTest, AWorldThatWouldUnpackTooLargeIsRefusedAndLeavesNothing) {
    packs::Limits limits;
    limits.maxTotalBytes = 1000;
    const std::string path = root + "/big.mcworld";
    writeText(path, zipBytes({{"level.dat", levelDat("Big")}, {"db/000001.ldb", std::string(5000, 'x')}}));
    const auto o = packs::Importer(game, limits).importFile(path);
    EXPECT_EQ(o.refusal.why, packs::Why::UnpacksTooLarge);
    EXPECT_TRUE(worldFolders().empty());
}

// A world goes in through the same transaction as packs: whichever step fails (each folder made,
// file written, sync and rename in turn), the game folder is as it was and the outcome says why.
TEST_F(WorldsTest, EachFailingStepOfAWorldImportLeavesTheGameFolderAsItWas) {
    ZipFiles files = savedWorld("Town/");
    files.emplace_back("TestRP/manifest.json", text(rp()));
    const std::string path = root + "/town.mcaddon";
    writeText(path, zipBytes(files));
    packs::Importer(game).importFile(path);  // a world and a pack already there
    const auto before = tree();
    int steps = 0, failed = 0, asBefore = 0;
    for (int n = 1;; ++n) {
        int seen = 0;
        packs::Importer importer(game);
        importer.setStepHook([&](packs::Step, const std::string&) { return ++seen == n ? EIO : 0; });
        const auto o = importer.importFile(path);
        if (seen < n) {
            // Every step ran: the second world is in.
            EXPECT_TRUE(o.ok()) << packs::reasonWords(o.refusal, "en");
            EXPECT_EQ(worldFolders().size(), 2u);
            break;
        }
        ++steps;
        SCOPED_TRACE("step " + std::to_string(n));
        failed += o.refusal.why == packs::Why::WriteFailed;
        asBefore += tree() == before;
        EXPECT_EQ(o.refusal.why, packs::Why::WriteFailed) << packs::reasonWords(o.refusal, "en");
        EXPECT_EQ(tree(), before);
    }
    std::cout << "world import steps failed " << failed << " of " << steps << ", game folder as before " << asBefore
              << std::endl;
    EXPECT_GT(steps, 10);
}

// level.dat and the names in it come from outside: every way of getting them wrong is a refusal or
// a plain name, never a crash, a raw code or an allocation the file asks for.
TEST(LevelDat, DamagedOnesAreRefusedWithWhatIsWrong) {
    auto withBody = [](const std::string& body) { return header(10, static_cast<std::uint32_t>(body.size())) + body; };
    std::string deep;
    for (int i = 0; i < 200; ++i) deep += std::string("\x09\x01\0\0\0", 5);  // a list of one list, and so on
    const struct {
        const char* what;
        std::string bytes;
        packs::Why why;
        std::string detail;
    } cases[] = {
        {"empty", "", packs::Why::LevelDatDamaged, "it is shorter than its header"},
        {"only a header", header(10, 0), packs::Why::LevelDatDamaged, "it holds no level data"},
        {"a length past the end", header(10, 100) + "\x0a\0\0\0", packs::Why::LevelDatDamaged,
         "it is shorter than its header says"},
        {"not a compound", withBody(std::string("\x08\0\0\0\0", 5)), packs::Why::LevelDatDamaged,
         "it does not begin with a compound"},
        {"an unknown tag", withBody(std::string("\x0a\0\0\x63\0\0", 6)), packs::Why::LevelDatDamaged,
         "it holds an unknown tag at byte 3"},
        {"a compound never closed", withBody(std::string("\x0a\0\0\x03\x01\0x\1\0\0\0", 11)),
         packs::Why::LevelDatDamaged, "it ends early at byte 11"},
        {"a list that claims two thousand million elements",
         withBody(std::string("\x0a\0\0\x09\x01\0L\x03\xff\xff\xff\x7f", 12) + std::string(16, '\0')),
         packs::Why::LevelDatDamaged, "it ends early at byte 12"},
        {"an array that claims more than is there",
         withBody(std::string("\x0a\0\0\x0b\x01\0A\x00\x00\x00\x10", 11) + std::string(16, '\0')),
         packs::Why::LevelDatDamaged, "it ends early at byte 11"},
        {"a negative list length", withBody(std::string("\x0a\0\0\x09\x01\0L\x03\xff\xff\xff\xff\0", 13)),
         packs::Why::LevelDatDamaged, "it holds an unknown tag at byte 12"},
        {"nested two hundred deep", withBody(std::string("\x0a\0\0\x09\x01\0L", 7) + deep), packs::Why::LevelDatDamaged,
         ""},
        {"gzipped: the other edition", gzip("anything"), packs::Why::JavaWorld, ""},
        {"larger than a level.dat gets", header(10, 2u << 20) + std::string(2u << 20, '\0'),
         packs::Why::LevelDatDamaged, "it is larger than 1 MiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        packs::LevelDat level;
        const packs::Refusal r = packs::readLevelDat(c.bytes, level);
        EXPECT_EQ(r.why, c.why);
        if (!c.detail.empty()) {
            EXPECT_EQ(packs::detailWords(r, "en"), c.detail);
        }
    }
    packs::LevelDat level;
    EXPECT_EQ(
        packs::detailWords(packs::readLevelDat(withBody(std::string("\x0a\0\0\x09\x01\0L", 7) + deep), level), "en")
            .substr(0, 17),
        "it nests too deep");
}

TEST(LevelDat, ReadsTheNameAndVersionsTheGameWrote) {
    packs::LevelDat level;
    ASSERT_FALSE(packs::readLevelDat(levelDat("Hill", {1, 19, 80, 0, 0}, {1, 21, 50, 7, 0}, true), level));
    EXPECT_EQ(level.storageVersion, 10u);
    EXPECT_EQ(level.levelName, "Hill");
    EXPECT_EQ(packs::versionText(level.minimumVersion), "1.19.80");
    EXPECT_EQ(packs::versionText(level.lastOpened), "1.21.50.7");
    EXPECT_TRUE(level.education);
    EXPECT_EQ(packs::versionText({0, 0, 0, 0, 0}), "");
    EXPECT_EQ(packs::versionText({1, -3, 0}), "");
}

TEST(LevelDat, FormattingCodesNeverReachTheScreenRaw) {
    const std::pair<std::string, std::string> cases[] = {
        {"\xC2\xA7"
         "aGreen \xC2\xA7lHill",
         "Green Hill"},
        {"Ends in a sign \xC2\xA7", "Ends in a sign"},
        {"\xC2\xA7\xC3\xA9"
         "code of two bytes",
         "code of two bytes"},
        {"line\nbreak\tand tab", "line break and tab"},
        {"  \xC2\xA7r  ", ""},
        {"\xC2\xA7\xC2\xA7"
         "ab",
         "ab"},
        {"bad \xFF byte", "bad \\xff byte"},
    };
    for (const auto& [raw, plain] : cases) EXPECT_EQ(packs::plainLevelName(raw), plain) << raw;
}

TEST(LevelDat, PackListsAreReadAsTheGameReadsThem) {
    std::vector<packs::WorldPackRef> refs;
    std::string error;
    EXPECT_TRUE(packs::readPackList("null", refs, error));
    EXPECT_TRUE(refs.empty());
    EXPECT_TRUE(packs::readPackList("// a comment\n[{\"pack_id\": \"" + kBp +
                                        "\", \"version\": [1, 2, 3], \"type\": \"Addon\", \"subpacks\": 1},"
                                        " {\"pack_id\": \"not a uuid\"}, 7, {\"pack_id\": \"" +
                                        kRp + "\", \"version\": \"2.0.0\"}]",
                                    refs, error));
    ASSERT_EQ(refs.size(), 2u);
    EXPECT_EQ(refs[0].uuid, kBp);
    EXPECT_EQ(refs[0].version, "1.2.3");
    EXPECT_EQ(refs[1].version, "2.0.0");
    refs.clear();
    EXPECT_FALSE(packs::readPackList("{\"pack_id\": 1}", refs, error));
    EXPECT_EQ(error, "it is not a list");
    EXPECT_FALSE(packs::readPackList("[", refs, error));
}

TEST(WorldFolderNames, AreTheAppsOwnAndDoNotRepeat) {
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i) {
        const std::string n = packs::newWorldFolderName();
        EXPECT_EQ(n.size(), 12u);
        EXPECT_EQ(n.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"),
                  std::string::npos);
        seen.insert(n);
    }
    EXPECT_EQ(seen.size(), 200u);
}

// What a world's outcome says, in each display language: every sentence there and different.
TEST(WorldWords, AreThereInEveryLanguage) {
    packs::WorldItem w;
    w.result = packs::Result::Imported;
    w.name = "Hill";
    w.folder = "minecraftWorlds/abc";
    w.minimumVersion = "1.20.30";
    w.lastPlayed = "1.21.2";
    w.noTerrain = w.education = true;
    w.packs = {{packs::PackKind::Behavior, "Own", kBp, "1.0.0", true, false, false, {}},
               {packs::PackKind::Resource, "Held", kRp, "1.0.0", false, true, false, {}},
               {packs::PackKind::Resource, "", kMissing, "2.0.0", false, false, false, {}}};
    packs::WorldItem refused;
    refused.name = "Java";
    refused.refusal = {packs::Why::JavaWorld, {}, 0};
    std::set<std::string> seen;
    for (const char* lang : {"en", "ru", "es", "pt", "ar"}) {
        SCOPED_TRACE(lang);
        auto words = packs::worldWords(w, lang);
        ASSERT_EQ(words.size(), 8u);
        words.push_back(packs::worldWords(refused, lang).front());
        words.push_back(packs::worldsLeftWords(2, lang));
        for (const auto& s : words) {
            EXPECT_EQ(s.find('{'), std::string::npos) << s;
            EXPECT_TRUE(seen.insert(s).second) << "the same words twice: " << s;
        }
        EXPECT_NE(words[0].find("Hill"), std::string::npos);
        EXPECT_NE(words[1].find("1.20.30"), std::string::npos);
        EXPECT_NE(words[7].find(kMissing), std::string::npos);
        EXPECT_NE(words[8].find("Java"), std::string::npos);
    }
}

}  // namespace
