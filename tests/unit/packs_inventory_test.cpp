// What is in the game: a small game folder listed (two packs and a world that uses one, a duplicate
// at another version, a world whose pack is missing), a pack taken out into the trash and put back
// byte for byte, each step of a removal, a restore and an export made to fail in turn, a world
// exported and imported back as the same world, and the command line's forms run as a child.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <thread>

#include "android_test_support.h"
#include "app_run.h"
#include "packs/game_folders.h"
#include "packs/inventory.h"
#include "packs/packs.h"
#include "packs/trash.h"
#include "packs/world_export.h"
#include "standins/game/desktop_game_contents.h"
#include "world_support.h"

using namespace testing_support;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// These ids tie the fixture together. kMobs is shared by two folders, which makes them duplicates;
// kLook is the resource pack; kGone is named by the world Lost2 but sits only in a hidden folder,
// so it must count as missing; kCarried belongs to the pack inside Castle1. Some tests reuse an id
// for a further pack of their own, so changing one can shift the expectations of several tests.
const std::string kMobs = "11111111-1111-4111-8111-111111111111";
const std::string kLook = "22222222-2222-4222-8222-222222222222";
const std::string kGone = "33333333-3333-4333-8333-333333333333";
const std::string kCarried = "44444444-4444-4444-8444-444444444444";

std::string manifest(const std::string& name, const std::string& uuid, json version, const std::string& type) {
    // The module needs an id of its own beside the header's, so the last character is swapped: an
    // id ending in 1111 gives a module ending in 111f. An id that already ended in f would give
    // the same id twice; none of the four constants above does.
    std::string module = uuid;
    module.back() = 'f';
    return manifestJson(2, name, uuid, type, module, std::move(version)).dump(2);
}

// Builds one NBT long by hand: the type byte 4, the name's length in two bytes with the low byte
// first, the name, then the value in eight bytes. "LastPlayed" has ten characters, so its length
// bytes are 0A 00.
std::string longTag(const std::string& name, std::int64_t v) {
    std::string s;
    s += '\x04';
    s += static_cast<char>(name.size() & 0xFF);
    s += static_cast<char>(name.size() >> 8);
    s += name;
    // The lowest byte goes first, and the cast to unsigned keeps the shift well defined for a
    // negative value as well. 1767225600 is 0x6955B900, so the bytes written are 00 B9 55 69 and
    // four zeros.
    for (int i = 0; i < 8; ++i) s += static_cast<char>((static_cast<std::uint64_t>(v) >> (8 * i)) & 0xFF);
    return s;
}

std::string levelDat(const std::string& name, std::int64_t lastPlayed) {
    worlds::Nbt n;
    // The root compound has an empty name and stays open until close(), so the long spliced in
    // with raw() still lands inside it. Moving the raw() call behind close() would put the tag
    // outside the root.
    n.open("").string("LevelName", name).integer("StorageVersion", 10);
    n.ints("MinimumCompatibleClientVersion", {1, 20, 30, 0, 0}).ints("lastOpenedWithVersion", {1, 21, 2, 2, 0});
    n.raw(longTag("LastPlayed", lastPlayed)).close();
    // The header carries the length of the body, so it can be made only after the compound is
    // closed; it then goes in front of the same bytes.
    return worlds::header(10, static_cast<std::uint32_t>(n.bytes().size())) + n.bytes();
}

// Every entry asks for version 1.0.0, whatever the game holds. Castle therefore names kMobs at
// 1.0.0 while the copy in use is 1.2.0, and the listing test still expects Castle among that
// copy's users.
std::string packList(const std::vector<std::string>& uuids) {
    json j = json::array();
    for (const auto& u : uuids) j.push_back({{"pack_id", u}, {"version", {1, 0, 0}}});
    return j.dump();
}

// Every path under a folder with what it is: a file's bytes and mode, "<folder>", "-> target" for a
// link. The game folder's lock is left out.
using Snapshot = std::map<std::string, std::string>;
// Walks the folder without following links to folders, so a linked folder is one entry and nothing
// behind it is read. The error code form of the iterator means a folder that does not exist gives
// an empty map rather than an exception, which lets a trash folder be compared before anything is
// in it.
Snapshot snapshot(const std::string& folder) {
    Snapshot r;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const std::string rel = fs::relative(it->path(), folder).string();
        if (rel == ".brevox-import.lock") continue;
        // lstat looks at the link itself; stat would give the mode and time of the link's target
        // instead.
        struct stat st {};
        ::lstat(it->path().c_str(), &st);
        // A folder's own time changes with what goes in and out of it; a file's is part of it.
        const std::string mode = " mode " + std::to_string(st.st_mode & 07777);
        // The link test has to come first, because is_directory() follows links and would record a
        // link to a folder as a plain folder. The mode is written in decimal: a file of mode 0600
        // ends in " mode 384 mtime " and its time in whole seconds.
        if (it->is_symlink())
            r[rel] = "-> " + fs::read_symlink(it->path()).string();
        else if (it->is_directory())
            r[rel] = "<folder>" + mode;
        else
            r[rel] = readText(it->path().string()) + mode + " mtime " + std::to_string(st.st_mtime);
    }
    return r;
}

// Paths alone are enough for a failure's message; the values hold whole file contents and would
// flood it.
std::string describe(const Snapshot& s) {
    std::string r;
    for (const auto& [path, what] : s) r += "  " + path + "\n";
    return r;
}

// The paths where two snapshots differ, for a failure's message.
std::string differences(const Snapshot& a, const Snapshot& b) {
    std::string r;
    // This pass finds what is gone and what has changed; the second one looks just for new paths,
    // so a changed path is reported once and not from both sides.
    for (const auto& [path, what] : a)
        if (!b.count(path))
            r += "  only before: " + path + "\n";
        else if (b.at(path) != what)
            r += "  changed: " + path + "\n";
    for (const auto& [path, what] : b)
        if (!a.count(path)) r += "  only after: " + path + "\n";
    return r;
}

// Builds the same small game folder anew for every test, so a test may remove, damage or replace
// things in it freely. The positions used as inv.items[0] to inv.items[4] follow from what SetUp()
// writes: the two Mobs folders, Look, Castle1, Lost2. Another pack or world added here moves those
// positions and the counts in many tests.
class InventoryTest : public GameFolderTest {
protected:
    InventoryTest() : GameFolderTest("brevox-inventory") {}
    void SetUp() override {
        GameFolderTest::SetUp();
        trashDir = root + "/data/trash";
        // What the game writes at its first start: this is a game folder.
        writeText(game + "/minecraftpe/options.txt", "game_language:en_US\n");
        // The § codes in the name are there to be stripped: the listing must give "Mobs Plus".
        // Beside the manifest the pack holds an icon, a script of mode 0600 and a link, so that a
        // removal and its restore that lost a mode or turned the link into a file would show in
        // the snapshots.
        writeText(game + "/behavior_packs/Mobs/manifest.json", manifest("§aMobs §lPlus", kMobs, {1, 2, 0}, "data"));
        writeText(game + "/behavior_packs/Mobs/pack_icon.png", std::string(300, 'p'));
        writeText(game + "/behavior_packs/Mobs/scripts/main.js", "// mobs\n");
        ::symlink("main.js", (game + "/behavior_packs/Mobs/scripts/link.js").c_str());
        ::chmod((game + "/behavior_packs/Mobs/scripts/main.js").c_str(), 0600);
        // The same id at a lower version makes this the extra copy: 1.0.0 against 1.2.0 in Mobs.
        // No world is counted as its user, so it is also the pack that tests take out when no
        // force is meant to be needed.
        writeText(game + "/behavior_packs/MobsOld/manifest.json", manifest("Mobs", kMobs, {1, 0, 0}, "data"));
        // The name is a key and not a text. It has to be looked up in the pack's texts folder,
        // where each language file gives its own value.
        writeText(game + "/resource_packs/Look/manifest.json", manifest("pack.name", kLook, {2, 0, 0}, "resources"));
        // The value ends before the tab and the ## remark, so the expected name is "Look of Mobs"
        // with nothing behind it.
        writeText(game + "/resource_packs/Look/texts/en_US.lang", "pack.name=Look of Mobs\t## the name\n");
        writeText(game + "/resource_packs/Look/texts/ru_RU.lang", "pack.name=Облик мобов\n");
        // This pack has the very id that Lost2 asks for, yet its folder's name begins with a dot.
        // If hidden folders were read, the list would have a sixth item and Lost2 would no longer
        // be missing anything.
        writeText(game + "/resource_packs/.hidden-copy/manifest.json",
                  manifest("Hidden", kGone, {1, 0, 0}, "resources"));
        // A world that uses Mobs (and carries a pack of its own), and one that names a pack the game lacks.
        writeText(game + "/minecraftWorlds/Castle1/level.dat", levelDat("Castle", 1767225600));
        writeText(game + "/minecraftWorlds/Castle1/db/CURRENT", "MANIFEST-000001\n");
        // The 5000 filler bytes and "castle" make 5006, so the size test can ask for more than
        // 5000 without knowing the sizes of the other files.
        writeText(game + "/minecraftWorlds/Castle1/db/000003.ldb", std::string(5000, '\x07') + "castle");
        writeText(game + "/minecraftWorlds/Castle1/world_icon.jpeg", "jpeg");
        // Castle names two packs, found in different places: kMobs in the game's behavior_packs,
        // and kCarried in the world's own behavior_packs written next. Neither may be reported as
        // missing.
        writeText(game + "/minecraftWorlds/Castle1/world_behavior_packs.json", packList({kMobs, kCarried}));
        writeText(game + "/minecraftWorlds/Castle1/behavior_packs/Own/manifest.json",
                  manifest("Own", kCarried, {1, 0, 0}, "data"));
        writeText(game + "/minecraftWorlds/Lost2/level.dat", levelDat("§cLost §rLand", 0));
        writeText(game + "/minecraftWorlds/Lost2/world_resource_packs.json", packList({kGone}));
    }
    // Reads the folder again at each call, so a call after a removal shows the new state; an
    // Inventory kept from before does not follow along.
    packs::Inventory list() { return packs::listGameFolder(game); }
    // Lies in the data folder that the command line tests hand over with --data and the desktop
    // test sets as dataDir. SetUp() only works out the path; the folder itself is not made there.
    std::string trashDir;
};

TEST_F(InventoryTest, EachLineSaysWhatTheGameHoldsAndWhichWorldsUseWhat) {
    const packs::Inventory inv = list();
    struct Row {
        const char* folder;
        packs::ItemKind kind;
        const char* name;
        const char* version;
        std::vector<std::string> usedBy;
        const char* duplicateOf;
        bool extra;
        std::vector<std::string> missing;
    };
    // The order is part of what is tested: behavior packs, resource packs, then worlds. The two
    // Mobs copies name each other in duplicateOf, but just the lower version is marked extra, and
    // Castle counts as a user of the copy the game takes, not of both.
    const std::vector<Row> rows = {
        {"behavior_packs/Mobs",
         packs::ItemKind::Behavior,
         "Mobs Plus",
         "1.2.0",
         {"Castle"},
         "behavior_packs/MobsOld",
         false,
         {}},
        {"behavior_packs/MobsOld", packs::ItemKind::Behavior, "Mobs", "1.0.0", {}, "behavior_packs/Mobs", true, {}},
        {"resource_packs/Look", packs::ItemKind::Resource, "Look of Mobs", "2.0.0", {}, "", false, {}},
        {"minecraftWorlds/Castle1", packs::ItemKind::World, "Castle", "1.21.2.2", {}, "", false, {}},
        {"minecraftWorlds/Lost2", packs::ItemKind::World, "Lost Land", "1.21.2.2", {}, "", false, {kGone}},
    };
    // An ASSERT, because the loop and the checks after it index the items by position and would
    // read past the end of a shorter list.
    ASSERT_EQ(inv.items.size(), rows.size()) << "hidden folders are not the game's";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& r = rows[i];
        const packs::GameItem& it = inv.items[i];
        SCOPED_TRACE(r.folder);
        EXPECT_EQ(it.folder, r.folder);
        EXPECT_EQ(it.kind, r.kind);
        EXPECT_EQ(it.name, r.name);
        EXPECT_EQ(it.version, r.version);
        EXPECT_EQ(it.usedBy, r.usedBy);
        EXPECT_EQ(it.duplicateOf, r.duplicateOf);
        EXPECT_EQ(it.extra, r.extra);
        std::vector<std::string> missing;
        // Only the ids are compared here; the version that is asked for is covered by the note of
        // Lost2 at the end of the test.
        for (const auto& m : it.missing) missing.push_back(m.uuid);
        EXPECT_EQ(missing, r.missing) << "a pack the world carries is not missing";
        EXPECT_FALSE(it.measured) << "sizes come in the second pass";
    }
    EXPECT_EQ(inv.items[3].minimumVersion, "1.20.30");
    EXPECT_EQ(inv.items[3].lastPlayed, 1767225600);
    EXPECT_EQ(packs::noteText(inv.items[1]), "duplicate of behavior_packs/Mobs (the game uses that one)");
    const std::vector<std::pair<std::string, std::string>> names = {{"en_US", "Look of Mobs"},
                                                                    {"ru_RU", "Облик мобов"}};
    EXPECT_EQ(inv.items[2].names, names) << "a screen in Russian names it in Russian";
    EXPECT_EQ(packs::noteText(inv.items[4]), "needs " + kGone + " 1.0.0");
}

TEST_F(InventoryTest, SizesAndIconsComeInTheSecondPass) {
    packs::Inventory inv = list();
    // Works on the inventory in place, filling in the size and icon that listGameFolder() leaves
    // open, so it needs a list made before it.
    packs::measure(inv);
    EXPECT_EQ(inv.items[0].size, packs::folderSize(game + "/behavior_packs/Mobs"));
    EXPECT_EQ(inv.items[0].icon, game + "/behavior_packs/Mobs/pack_icon.png");
    EXPECT_EQ(inv.items[2].icon, "") << "no pack_icon.png: the default icon";
    EXPECT_EQ(inv.items[3].icon, game + "/minecraftWorlds/Castle1/world_icon.jpeg");
    EXPECT_GT(inv.items[3].size, 5000u);
}

TEST_F(InventoryTest, AnAddOnTheAppShipsAtAHigherVersionSaysUpdate) {
    packs::Inventory inv = list();
    packs::Version v;
    packs::parseVersionText("1.3.0", v);
    // Three cases in one call: Mobs at 1.2.0 is below 1.3.0 and gets the update; MobsOld at 1.0.0
    // is below it too but is the extra copy, so it stays unmarked; Look is at 2.0.0 on both sides,
    // and equal is not newer.
    packs::markUpdates(inv, {{kMobs, v, "mobs.mcaddon"}, {kLook, packs::Version{2, 0, 0, {}}, "look.mcpack"}});
    EXPECT_EQ(inv.items[0].update, "1.3.0");
    EXPECT_EQ(inv.items[0].updateFile, "mobs.mcaddon");
    EXPECT_EQ(inv.items[1].update, "") << "the extra copy is not the one to update";
    EXPECT_EQ(inv.items[2].update, "") << "the same version needs no update";
}

// The app's own add-on in the game at an older version: its line says Update and which of the app's
// files carries the new one.
TEST_F(InventoryTest, TheAppsOwnAddOnAtAnOlderVersionIsFoundInTheShippedFiles) {
    const auto shipped = packs::packsInFile(std::string(BREVOX_ASSETS_DIR) + "/brevoxpack2.mcaddon");
    // The whole assets folder must yield more packs than this one file does, which fails if
    // reading the folder stops after a single add-on.
    ASSERT_EQ(packs::packsInFolder(BREVOX_ASSETS_DIR).size() > shipped.size(), true) << "every add-on is read";
    ASSERT_FALSE(shipped.empty());
    // The id is taken from the shipped file itself, so the test does not depend on a copied
    // constant. Version 0.0.1 puts the installed pack below the shipped one, and the name plays no
    // part in the match.
    writeText(game + "/behavior_packs/Old/manifest.json", manifest("Deepcave", shipped[0].uuid, {0, 0, 1}, "data"));
    packs::Inventory inv = list();
    packs::markUpdates(inv, shipped);
    const packs::GameItem* old = packs::findItem(inv, "behavior_packs/Old");
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->update, shipped[0].version.text());
    EXPECT_EQ(old->updateFile, "brevoxpack2.mcaddon");
    EXPECT_NE(packs::noteText(*old).find("(Update)"), std::string::npos);
}

// A FIFO where a manifest, a level.dat or an icon should be would hold a plain open() until someone
// writes to it: the list goes on and says the file cannot be read.
TEST_F(InventoryTest, AFifoInTheGameFolderDoesNotHoldTheList) {
    // mkfifo() fails when the path exists, so the regular file has to go first. Lost2 never had an
    // icon, and so its FIFO further down needs no such removal.
    fs::remove(game + "/resource_packs/Look/manifest.json");
    ASSERT_EQ(::mkfifo((game + "/resource_packs/Look/manifest.json").c_str(), 0644), 0);
    fs::remove(game + "/minecraftWorlds/Lost2/level.dat");
    ASSERT_EQ(::mkfifo((game + "/minecraftWorlds/Lost2/level.dat").c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo((game + "/minecraftWorlds/Lost2/world_icon.jpeg").c_str(), 0644), 0);
    packs::Inventory inv = list();
    packs::measure(inv);
    // The count is still five: an item whose file cannot be read stays in the list with its
    // problem set instead of dropping out, and the positions used below still hold.
    ASSERT_EQ(inv.items.size(), 5u);
    EXPECT_EQ(inv.items[2].name, "Look") << "the folder's name stands in";
    EXPECT_NE(inv.items[2].problem, "");
    EXPECT_NE(inv.items[4].problem, "");
    EXPECT_EQ(inv.items[4].icon, "") << "a FIFO is no icon";
}

TEST(InventoryLines, ANameCannotForgeALineOrAColumnOrTurnTheLineAround) {
    // Characters that could break a line or column, or change the reading direction, are dropped
    // and not replaced: tab, newline, the Unicode line and paragraph separators, the direction
    // marks and the C1 controls. Of a terminal colour sequence just the escape byte goes, so
    // "[31mred" remains as harmless text. Ordinary letters beyond ASCII and the § sign must come
    // through unchanged.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Mobs\tbehavior\tfake", "Mobsbehaviorfake"},
        {"Mobs\nworld\tX", "MobsworldX"},
        {"Mobs\u2028next\u2029para", "Mobsnextpara"},
        {"\u202eskcoM", "skcoM"},
        {"a\u2066b\u2069c\u200fd\u061ce", "abcde"},
        {"c1\u0085\u009bx", "c1x"},
        {"\x1b[31mred", "[31mred"},
        {"Мобы §", "Мобы §"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(packs::lineSafe(in), out) << in;
}

// --- taking a pack out --------------------------------------------------------------------------

TEST_F(InventoryTest, RemoveIsRefusedForcedUndoneAndRestoredByteForByte) {
    // Taken before anything happens and compared after every refusal and both restores, so the
    // whole test depends on each stage giving back exactly this state.
    const Snapshot before = snapshot(game);
    const packs::Trash trash(trashDir);
    struct Case {
        const char* what;
        const char* folder;
        packs::ChangeOptions options;
        packs::Change::Status status;
    };
    packs::ChangeOptions force;
    force.force = true;
    // Force is set as well, which shows that it does not override a running game; the refusal must
    // be GameRunning and nothing else.
    packs::ChangeOptions running;
    running.force = true;
    running.gameRunning = true;
    // Apart from the first row, each case is forced, so the result cannot come from the check on
    // worlds. The last two name places that do exist or could exist, but are not items of the
    // list, and get the same answer as a pack that is not there.
    const std::vector<Case> refused = {
        {"a pack a world uses", "behavior_packs/Mobs", {}, packs::Change::Status::InUse},
        {"while the game runs", "behavior_packs/MobsOld", running, packs::Change::Status::GameRunning},
        {"no such pack", "behavior_packs/Nothing", force, packs::Change::Status::NotFound},
        {"a path out of the game folder", "../data", force, packs::Change::Status::NotFound},
        {"the app's own hidden folder", "resource_packs/.hidden-copy", force, packs::Change::Status::NotFound},
    };
    for (const Case& c : refused) {
        const packs::Change r = packs::removeFromGame(game, c.folder, trash, c.options);
        EXPECT_EQ(r.status, c.status) << c.what << ": " << packs::changeWords(r, false);
        EXPECT_TRUE(snapshot(game) == before) << c.what << differences(before, snapshot(game));
        EXPECT_TRUE(trash.list().empty()) << c.what;
    }
    // Asked once more for what a refusal carries besides its status: the worlds that use the pack,
    // by their names and not their folders, both as data and in the words shown.
    const packs::Change inUse = packs::removeFromGame(game, "behavior_packs/Mobs", trash, {});
    EXPECT_EQ(inUse.worlds, std::vector<std::string>{"Castle"});
    EXPECT_NE(packs::changeWords(inUse, false).find("Castle"), std::string::npos);

    // Forced: out of the game, into the trash whole.
    const packs::Change out = packs::removeFromGame(game, "behavior_packs/Mobs", trash, force);
    ASSERT_EQ(out.status, packs::Change::Status::Done) << out.detail;
    EXPECT_FALSE(fs::exists(game + "/behavior_packs/Mobs"));
    ASSERT_EQ(trash.list().size(), 1u);
    EXPECT_EQ(trash.list()[0].folder, "behavior_packs/Mobs");
    EXPECT_EQ(trash.list()[0].name, "Mobs Plus");
    // With Mobs gone, MobsOld moves up to the first position and is no longer a duplicate, since
    // list() works this out afresh from what is in the folder.
    EXPECT_EQ(list().items[0].folder, "behavior_packs/MobsOld");
    EXPECT_EQ(list().items[0].duplicateOf, "") << "the other copy is the one the game uses now";

    // Undone: the same entry back, byte for byte, modes, times and links included.
    const packs::Change back = packs::restoreFromTrash(game, out.entry.id, trash);
    // The id comes from the removal's own result, the way an undo right after it would have it.
    // Further down the entry is looked up by folder instead.
    ASSERT_EQ(back.status, packs::Change::Status::Done) << back.detail;
    EXPECT_TRUE(snapshot(game) == before) << differences(before, snapshot(game));
    EXPECT_TRUE(trash.list().empty());
    EXPECT_TRUE(fs::is_empty(trashDir)) << "nothing of the entry is left behind";

    // Removed again and restored from the Trash list by its folder.
    ASSERT_EQ(packs::removeFromGame(game, "behavior_packs/Mobs", trash, force).status, packs::Change::Status::Done);
    packs::TrashEntry entry;
    // The trailing slash is deliberate: a folder typed with one must still find its entry.
    ASSERT_TRUE(trash.latestOf("behavior_packs/Mobs/", entry));
    // Its place taken again meanwhile: refused, the trash keeps it.
    writeText(game + "/behavior_packs/Mobs/manifest.json", manifest("Other", kLook, {9, 0, 0}, "data"));
    // A restore does not overwrite or merge: with another pack in its place it answers Taken, and
    // the entry must stay in the trash so that it can be tried again once the place is free.
    EXPECT_EQ(packs::restoreFromTrash(game, entry.id, trash).status, packs::Change::Status::Taken);
    EXPECT_EQ(trash.list().size(), 1u);
    fs::remove_all(game + "/behavior_packs/Mobs");
    ASSERT_EQ(packs::restoreFromTrash(game, entry.id, trash).status, packs::Change::Status::Done);
    EXPECT_TRUE(snapshot(game) == before) << differences(before, snapshot(game));
}

// A pack folder that is a link to a folder elsewhere is listed, and left as it is by Remove.
TEST_F(InventoryTest, ALinkedPackFolderIsListedButNotMoved) {
    writeText(root + "/elsewhere/Dev/manifest.json", manifest("Dev pack", kCarried, {0, 1, 0}, "data"));
    ASSERT_EQ(::symlink((root + "/elsewhere/Dev").c_str(), (game + "/behavior_packs/Dev").c_str()), 0);
    ASSERT_NE(packs::findItem(list(), "behavior_packs/Dev"), nullptr);
    // Forced, so that use by a world cannot be what stops the removal; the detail must say that
    // the link is the reason.
    packs::ChangeOptions force;
    force.force = true;
    const Snapshot before = snapshot(game);
    const packs::Change r = packs::removeFromGame(game, "behavior_packs/Dev", packs::Trash(trashDir), force);
    EXPECT_EQ(r.status, packs::Change::Status::Failed);
    EXPECT_NE(r.detail.find("is a link"), std::string::npos) << r.detail;
    // A link is recorded with its target, so this also proves that it was not replaced by a copy
    // of the folder. The check after it covers the folder the link points to, which lies outside
    // the snapshot.
    EXPECT_TRUE(snapshot(game) == before);
    EXPECT_TRUE(fs::exists(root + "/elsewhere/Dev/manifest.json"));
}

TEST_F(InventoryTest, ATrashRecordCannotSendARestoreOutOfTheGameFolder) {
    const packs::Trash trash(trashDir);
    packs::ChangeOptions force;
    force.force = true;
    ASSERT_EQ(packs::removeFromGame(game, "behavior_packs/Mobs", trash, force).status, packs::Change::Status::Done);
    const std::string id = trash.list().at(0).id;
    // The record of where a pack came from is a plain file in the entry's folder, and a restore
    // reads its target from there. It has to be checked like any other input and not taken as the
    // program's own word.
    const std::string record = trashDir + "/" + id + "/entry.json";
    json j = json::parse(readText(record));
    // Four ways to name a wrong target: climbing out at the start, an absolute path, climbing out
    // from the middle, and a hidden folder inside a proper one. Each must be answered as not
    // found, before anything is moved.
    for (const char* planted : {"../../outside", "/tmp/abs/x", "behavior_packs/../../x", "behavior_packs/.hidden"}) {
        j["folder"] = planted;
        writeText(record, j.dump());
        EXPECT_EQ(packs::restoreFromTrash(game, id, trash).status, packs::Change::Status::NotFound) << planted;
    }
    EXPECT_FALSE(fs::exists(root + "/outside"));
    // Numbers written as text or lists are read as none, not taken for numbers.
    j["folder"] = "behavior_packs/Mobs";
    j["size"] = "many";
    j["removedAt"] = json::array({1});
    writeText(record, j.dump());
    // The entry stays in the list although two of its fields have the wrong type; dropping it
    // would hide a pack that can still be restored. The size then reads as 0.
    ASSERT_EQ(trash.list().size(), 1u);
    EXPECT_EQ(trash.list().at(0).size, 0u);
}

// Each step of a removal (trash writes, syncs, renames, the transaction's own) fails in turn: the
// game folder and the trash are each as they were.
TEST_F(InventoryTest, EachFailingStepOfARemoveLeavesGameAndTrashAsBefore) {
    const packs::Trash trash(trashDir);
    fs::create_directories(trashDir);
    const Snapshot game0 = snapshot(game), trash0 = snapshot(trashDir);
    int steps = 0;
    {
        // A trial run on a copy counts the steps, so the number is not written down here and
        // follows the code as it changes. The hook returns 0 to let a step go ahead; any other
        // value is the error that the step then fails with.
        packs::ChangeOptions count;
        count.force = true;
        count.hook = [&](packs::Step, const std::string&) { return ++steps, 0; };
        const std::string scratch = root + "/count";
        // Links are copied as links; otherwise link.js would become a regular file and the trial
        // would not handle the same tree as the real runs.
        fs::copy(game, scratch, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        fs::create_directories(root + "/count-trash");
        ASSERT_EQ(
            packs::removeFromGame(scratch, "behavior_packs/Mobs", packs::Trash(root + "/count-trash"), count).status,
            packs::Change::Status::Done);
    }
    // Guards the loop below: with no or few steps counted it would run hardly at all and pass
    // without testing anything.
    ASSERT_GT(steps, 10);
    int failed = 0, same = 0;
    // All rounds work on the same game folder and trash, which is possible only because a failed
    // removal must leave both untouched. A round that does not would also make the later ones
    // fail, so the first failure reported is the one to look at.
    for (int n = 1; n <= steps; ++n) {
        int at = 0;
        std::string where;
        packs::ChangeOptions o;
        o.force = true;
        o.hook = [&](packs::Step s, const std::string& p) {
            // Just the n-th call fails. The calls after it return 0 again, so steps made while
            // undoing the removal can succeed. With n = 3 the hook answers 0, 0, EIO, 0 and so on.
            if (++at != n) return 0;
            where = std::string(packs::stepName(s)) + " " + p;
            return EIO;
        };
        const packs::Change r = packs::removeFromGame(game, "behavior_packs/Mobs", trash, o);
        if (r.status == packs::Change::Status::Done) {
            // A step after the last one that matters (the backup's removal is no step): it is out.
            ADD_FAILURE() << "step " << n << " (" << where << ") failed and the removal still went through";
            // Puts the pack back so that the next rounds start from the same state and one failure
            // does not drag the others along.
            packs::restoreFromTrash(game, r.entry.id, trash);
            continue;
        }
        ++failed;
        EXPECT_EQ(r.status, packs::Change::Status::Failed) << where;
        EXPECT_NE(r.detail.find("cannot"), std::string::npos) << where << ": " << r.detail;
        // Both sides are checked together, as a pack that is still in the game but also left a
        // half-written entry in the trash does not count as unchanged.
        const bool asBefore = snapshot(game) == game0 && snapshot(trashDir) == trash0;
        same += asBefore;
        EXPECT_TRUE(asBefore) << "step " << n << " (" << where << ")\n"
                              << differences(game0, snapshot(game)) << "trash:\n"
                              << differences(trash0, snapshot(trashDir));
    }
    std::cout << "remove: steps failed " << failed << ", game folder and trash as before " << same << std::endl;
}

// The process killed before each step of a removal: after the next start's recovery the pack is
// whole in the game folder or whole in the trash (or both, when the kill came between the copy and
// the move), never lost.
TEST_F(InventoryTest, AKillDuringARemoveLosesNothing) {
    int killedIn = 0;
    // No trial count is needed: the loop ends at the first n that the child outlives. The bound of
    // 40 is there to stop a run that would never finish, so a removal with more steps than that
    // needs a higher one.
    for (int n = 1; n < 40; ++n) {
        const std::string g = root + "/kill-" + std::to_string(n), t = g + "-trash";
        // Each round gets its own copy, because a kill leaves the folder changed. The snapshot is
        // taken from that copy and not from the original, since copied files have times of their
        // own.
        fs::copy(game, g, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        const Snapshot pack0 = snapshot(g + "/behavior_packs/Mobs");
        // The removal runs in a forked child so that it can end at any step while the test goes
        // on. The child leaves through _exit() on both ways out, so it does not run the test
        // program's exit handlers or write its buffered output a second time.
        const pid_t pid = ::fork();
        if (pid == 0) {
            int at = 0;
            packs::ChangeOptions o;
            o.force = true;
            o.hook = [&](packs::Step, const std::string&) {
                // Ends the process on the spot: no destructor runs and nothing is tidied up, so
                // the disk is left as a kill would leave it. Code 9 tells this apart from a
                // removal that ran to its end with code 0.
                if (++at == n) ::_exit(9);
                return 0;
            };
            packs::removeFromGame(g, "behavior_packs/Mobs", packs::Trash(t), o);
            ::_exit(0);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        const bool killed = WIFEXITED(status) && WEXITSTATUS(status) == 9;
        // Stands for the next start of the program and must come before the checks: until it has
        // run, the pack may be neither in its place nor in the trash.
        packs::Importer(g).recover();
        const packs::Trash trash(t);
        const bool inGame = fs::exists(g + "/behavior_packs/Mobs");
        const bool inTrash = !trash.list().empty();
        SCOPED_TRACE("killed before step " + std::to_string(n));
        EXPECT_TRUE(inGame || inTrash);
        // Being there is not enough; wherever the pack is found it must be complete. Both checks
        // can apply in one round, when the copy in the trash was finished and the original not yet
        // taken out.
        if (inGame) {
            EXPECT_TRUE(snapshot(g + "/behavior_packs/Mobs") == pack0);
        }
        if (inTrash) {
            EXPECT_TRUE(snapshot(t + "/" + trash.list()[0].id + "/content") == pack0);
        }
        // Recovery must also clear away the set-aside folders of an interrupted change, which
        // begin with ".replaced-".
        for (const auto& [path, what] : snapshot(g)) EXPECT_EQ(path.find("/.replaced-"), std::string::npos) << path;
        if (!killed) break;
        ++killedIn;
    }
    // The loop would also end, and pass, if the first child were never killed; this makes sure
    // that the kills really happened.
    EXPECT_GT(killedIn, 10);
}

TEST_F(InventoryTest, EachFailingStepOfARestoreKeepsItInTheTrash) {
    const packs::Trash trash(trashDir);
    packs::ChangeOptions force;
    force.force = true;
    ASSERT_EQ(packs::removeFromGame(game, "behavior_packs/Mobs", trash, force).status, packs::Change::Status::Done);
    const std::string id = trash.list().at(0).id;
    // The starting state here is the one after the removal: the pack is absent from the game and
    // present in the trash. Every failed restore has to come back to exactly this.
    const Snapshot game0 = snapshot(game), trash0 = snapshot(trashDir);
    int steps = 0;
    {
        packs::ChangeOptions count;
        count.hook = [&](packs::Step, const std::string&) { return ++steps, 0; };
        const std::string g2 = root + "/g2", t2 = root + "/t2";
        fs::copy(game, g2, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        // The trash is copied together with the game, so the trial restore uses up the copy's
        // entry and the real one stays for the loop. The id remains valid because it is the name
        // of the entry's folder.
        fs::copy(trashDir, t2, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        ASSERT_EQ(packs::restoreFromTrash(g2, id, packs::Trash(t2), count).status, packs::Change::Status::Done);
    }
    ASSERT_GT(steps, 5);
    for (int n = 1; n <= steps; ++n) {
        int at = 0;
        std::string where;
        packs::ChangeOptions o;
        o.hook = [&](packs::Step s, const std::string& p) {
            if (++at != n) return 0;
            where = std::string(packs::stepName(s)) + " " + p;
            return ENOSPC;
        };
        const packs::Change r = packs::restoreFromTrash(game, id, trash, o);
        EXPECT_EQ(r.status, packs::Change::Status::Failed) << where;
        EXPECT_TRUE(snapshot(game) == game0) << "step " << n << " (" << where << ")\n"
                                             << differences(game0, snapshot(game));
        // The entry is compared down to its modes and times, so a restore that moved the content
        // out and wrote it back anew would be noticed.
        EXPECT_TRUE(snapshot(trashDir) == trash0) << "step " << n << " (" << where << ")\n"
                                                  << differences(trash0, snapshot(trashDir));
    }
}

// --- keeping a copy of a world ------------------------------------------------------------------

TEST_F(InventoryTest, AnExportedWorldImportsBackAsTheSameWorld) {
    const std::string out = root + "/copies/Castle.mcworld";
    // The export does not make the folder it writes to; a missing one is refused, as the next test
    // shows.
    fs::create_directories(root + "/copies");
    std::vector<std::pair<std::uint64_t, std::uint64_t>> progress;
    packs::ExportOptions o;
    o.progress = [&](std::uint64_t done, std::uint64_t total) { progress.emplace_back(done, total); };
    const packs::ExportResult r = packs::exportWorld(game + "/minecraftWorlds/Castle1", out, o);
    ASSERT_TRUE(r.ok) << r.detail;
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back().first, progress.back().second) << "the progress ends at the whole";
    // The total counts the bytes of the world's files as they lie in the folder, not the size of
    // the file that is written.
    EXPECT_EQ(progress.back().second, packs::folderSize(game + "/minecraftWorlds/Castle1"));
    EXPECT_EQ(fs::directory_iterator(root + "/copies")->path(), out) << "no temporary file is left beside it";

    // The game's importer takes it into another game folder as a world whose level.dat and db/ are
    // the same bytes.
    const std::string other = root + "/other";
    packs::Importer importer(other);
    const packs::FileOutcome back = importer.importFile(out);
    ASSERT_TRUE(back.ok()) << packs::headline(back, "en");
    ASSERT_EQ(back.worlds.size(), 1u);
    EXPECT_EQ(back.worlds[0].name, "Castle");
    const std::string w = other + "/" + back.worlds[0].folder;
    EXPECT_EQ(readText(w + "/level.dat"), readText(game + "/minecraftWorlds/Castle1/level.dat"));
    Snapshot db0, db1;
    // The importer writes new files, so mode and time are cut off and the bytes alone compared.
    // The cut is at the last " mode ", because the contents of a file could hold the same word
    // earlier.
    for (const auto& [k, v] : snapshot(game + "/minecraftWorlds/Castle1/db")) db0[k] = v.substr(0, v.rfind(" mode "));
    for (const auto& [k, v] : snapshot(w + "/db")) db1[k] = v.substr(0, v.rfind(" mode "));
    EXPECT_EQ(db1, db0);
    // Its own carried pack comes with it, inside.
    EXPECT_TRUE(fs::exists(w + "/behavior_packs/Own/manifest.json"));
}

TEST_F(InventoryTest, EachFailingStepOfAnExportLeavesNoPartialWorldFile) {
    const std::string dir = root + "/copies";
    fs::create_directories(dir);
    writeText(dir + "/Keep.mcworld", "an earlier copy");
    int steps = 0;
    {
        packs::ExportOptions count;
        count.hook = [&](packs::Step, const std::string&) { return ++steps, 0; };
        // Written outside the copies folder, so the trial leaves nothing in the snapshot taken
        // next.
        ASSERT_TRUE(packs::exportWorld(game + "/minecraftWorlds/Castle1", root + "/count.mcworld", count).ok);
    }
    ASSERT_GE(steps, 3);  // write, sync, rename
    const Snapshot before = snapshot(dir);
    for (int n = 1; n <= steps; ++n) {
        int at = 0;
        packs::ExportOptions o;
        // The count goes up on every call, and the one equal to n fails as a full disk would. The
        // reason must reach the user, which is why the detail is searched for the system's own
        // words.
        o.hook = [&](packs::Step, const std::string&) { return ++at == n ? ENOSPC : 0; };
        const packs::ExportResult r = packs::exportWorld(game + "/minecraftWorlds/Castle1", dir + "/Castle.mcworld", o);
        EXPECT_FALSE(r.ok) << "step " << n;
        EXPECT_NE(r.detail.find("No space left"), std::string::npos) << r.detail;
        // The earlier copy in the folder is part of the comparison: a failed export may neither
        // leave a partial file nor touch what was there.
        EXPECT_EQ(snapshot(dir), before) << "step " << n << "\n" << describe(snapshot(dir));
    }
    // Refused before anything is written: a file already there (unless replacing), no world, a
    // folder that does not exist, a cancel, the game running.
    packs::ExportOptions plain;
    // The default is to keep an existing file. The content is read back as well, since a refusal
    // that came after the file was opened for writing would already have emptied it.
    EXPECT_FALSE(packs::exportWorld(game + "/minecraftWorlds/Castle1", dir + "/Keep.mcworld", plain).ok);
    EXPECT_EQ(readText(dir + "/Keep.mcworld"), "an earlier copy");
    EXPECT_FALSE(packs::exportWorld(game + "/behavior_packs/Mobs", dir + "/Mobs.mcworld", plain).ok);
    EXPECT_FALSE(packs::exportWorld(game + "/minecraftWorlds/Castle1", root + "/nowhere/C.mcworld", plain).ok);
    // Set before the call, so the export has to notice it without any progress having been made.
    std::atomic<bool> cancel{true};
    packs::ExportOptions cancelled;
    cancelled.cancel = &cancel;
    EXPECT_FALSE(packs::exportWorld(game + "/minecraftWorlds/Castle1", dir + "/C.mcworld", cancelled).ok);
    packs::ExportOptions running;
    running.gameRunning = true;
    EXPECT_FALSE(packs::exportWorld(game + "/minecraftWorlds/Castle1", dir + "/C.mcworld", running).ok);
    EXPECT_EQ(snapshot(dir), before);
    // The same target that was refused above is now accepted, so the replace option alone makes
    // the difference. This comes last because it changes the folder that the snapshot covers.
    packs::ExportOptions replace;
    replace.replace = true;
    EXPECT_TRUE(packs::exportWorld(game + "/minecraftWorlds/Castle1", dir + "/Keep.mcworld", replace).ok);
    EXPECT_NE(readText(dir + "/Keep.mcworld"), "an earlier copy");
}

// --- the desktop's seam, on its worker thread ------------------------------------------------------

class GameContentsDesktop : public InventoryTest {};

// The reading, a removal, its undoing and an export run on the worker and come back on the main
// thread, frame by frame as in the window (no deterministic waits).
TEST_F(GameContentsDesktop, ReadsRemovesRestoresAndExportsOffTheMainThread) {
    engine::EngineConfig cfg;
    cfg.assetsDir = BREVOX_ASSETS_DIR;
    cfg.dataDir = root + "/data";
    // With this off, the requests are not waited for, so every result below has to be awaited
    // through until().
    cfg.deterministicRequests = false;
    engine::Engine e(cfg);
    e.setGameContents(std::make_unique<standins::DesktopGameContents>(e, game, std::string(), root + "/data",
                                                                      root + "/exports", BREVOX_ASSETS_DIR));
    GameContents& contents = e.gameContents();
    auto owner = std::make_shared<int>(0);
    int told = 0;
    contents.watch(owner, [&] { ++told; });
    std::int64_t now = 0;
    // Runs frames until the condition holds or 20 seconds have passed. The frames are what bring
    // the worker's results to this thread, so merely sleeping would never see them. The clock
    // given to the engine goes on by 16667 microseconds a frame, about 60 a second, whatever the
    // real time, and the short sleep leaves the worker room to run.
    auto until = [&](const std::function<bool()>& done) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < end) {
            e.frame(now += 16667);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    };
    EXPECT_TRUE(contents.available());
    contents.refresh();
    // Checked before any frame has run, so the stage has to change within refresh() itself and not
    // when the worker starts.
    EXPECT_EQ(contents.stage(), GameContents::Stage::Reading) << "the screen can say at once that it reads";
    ASSERT_TRUE(until([&] { return contents.stage() == GameContents::Stage::Measured; }));
    EXPECT_GE(told, 2) << "names first, then sizes and icons";
    ASSERT_EQ(contents.inventory().items.size(), 5u);
    EXPECT_TRUE(contents.inventory().items[0].measured);

    std::optional<packs::Change> removed;
    // Not forced: MobsOld is used by no world, so it goes without it.
    contents.remove("behavior_packs/MobsOld", false, [&](packs::Change c) { removed = c; });
    ASSERT_TRUE(until([&] { return removed.has_value(); }));
    ASSERT_EQ(removed->status, packs::Change::Status::Done) << removed->detail;
    // The answer to the removal and the new list are awaited one after the other, because the
    // callback may come before the folder has been read again. Checking the count straight away
    // could still find five items.
    ASSERT_TRUE(until([&] { return contents.inventory().items.size() == 4; }));
    ASSERT_EQ(contents.trash().size(), 1u);

    std::optional<packs::Change> back;
    // Uses the id from the removal's result, as an undo does; the list must then grow back to five
    // and the trash be empty.
    contents.restore(removed->entry.id, [&](packs::Change c) { back = c; });
    ASSERT_TRUE(until([&] { return back.has_value(); }));
    EXPECT_EQ(back->status, packs::Change::Status::Done) << back->detail;
    ASSERT_TRUE(until([&] { return contents.inventory().items.size() == 5; }));
    EXPECT_TRUE(contents.trash().empty());

    std::string file, why;
    bool exported = false;
    std::uint64_t lastDone = 0;
    // No target is given: without a folder chooser the file goes into the exports folder passed to
    // the constructor and is named after the world, Castle, and not after its folder, Castle1.
    contents.exportWorld(
        "minecraftWorlds/Castle1", [&](std::uint64_t d, std::uint64_t) { lastDone = d; },
        [&](std::string f, std::string w) {
            file = f;
            why = w;
            exported = true;
        });
    ASSERT_TRUE(until([&] { return exported; }));
    EXPECT_EQ(why, "");
    EXPECT_EQ(file, root + "/exports/Castle.mcworld");
    EXPECT_TRUE(fs::exists(file));
    EXPECT_GT(lastDone, 0u);

    // With the window's folder chooser: into the folder picked, named after the world, beside the
    // copy already there; a cancelled chooser writes nothing.
    auto& desktop = static_cast<standins::DesktopGameContents&>(contents);
    std::string answer = root + "/exports";
    // Stands in for the window's dialog: it answers at once with the folder, or does not call back
    // at all, which is how a cancelled dialog looks. The answer is captured by reference, so
    // clearing it later turns the same chooser into a cancelled one.
    desktop.setFolderChooser([&](std::function<void(const std::string&)> chosen) {
        if (!answer.empty()) chosen(answer);
    });
    exported = false;
    contents.exportWorld("minecraftWorlds/Castle1", {}, [&](std::string f, std::string) {
        file = f;
        exported = true;
    });
    ASSERT_TRUE(until([&] { return exported; }));
    // Castle.mcworld is there from the export before, so the new file gets a number and does not
    // replace it.
    EXPECT_EQ(file, root + "/exports/Castle (2).mcworld");
    answer.clear();
    exported = false;
    contents.exportWorld("minecraftWorlds/Castle1", {}, [&](std::string, std::string) { exported = true; });
    // Nothing is expected to arrive, so until() would just wait out its 20 seconds. A fixed number
    // of frames and an idle worker give an unwanted export the chance to show up instead.
    for (int i = 0; i < 20; ++i) e.frame(now += 16667);
    static_cast<standins::DesktopGameContents&>(contents).waitIdle();
    EXPECT_FALSE(exported);
}

// --- the command line ----------------------------------------------------------------------------

#ifdef BREVOX_APP_BINARY

struct Child {
    // Differs from the codes 0, 1 and 2 that the tests look for, so a Child that was never run
    // cannot pass for one that ended well.
    int code = -1;
    std::string out, err;
};

// The real program as a child, with HOME and XDG_DATA_HOME in the test's own folder so that no
// game of this machine is ever found or touched.
Child brevox(const std::string& home, std::vector<std::string> args) {
    args.insert(args.begin(), "--headless");
    testing_support::AppRunOptions o;
    o.home = home;
    o.xdgBesideHome = true;
    o.errorsApart = true;
    const auto run = testing_support::runApp(BREVOX_APP_BINARY, std::move(args), o);
    return {run.code, run.out, run.err};
}

class InventoryCliTest : public InventoryTest {
protected:
    Child run(std::vector<std::string> args) {
        // The folders are added to every call made through run(). A test that needs another game
        // folder calls brevox() directly, so that --game-dir is not given twice.
        args.insert(args.end(), {"--game-dir", game, "--data", root + "/data"});
        return brevox(root + "/home", std::move(args));
    }
};

TEST_F(InventoryCliTest, ListPrintsOneTabSeparatedLinePerPackAndWorld) {
    // A name that tries to forge a line of its own and to turn the rest of its line around.
    writeText(game + "/skin_packs/Evil/manifest.json",
              json{{"format_version", 1},
                   {"header",
                    {{"name", "Evil\u2028world\tFake\tX\u202e"},
                     {"uuid", "55555555-5555-4555-8555-555555555555"},
                     {"version", {1, 0, 0}}}},
                   {"modules", {{{"type", "skin_pack"}, {"uuid", kCarried}, {"version", {1, 0, 0}}}}}}
                  .dump());
    const Child r = run({"--list"});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string expected =
        "behavior\tMobs Plus\t1.2.0\tbehavior_packs/Mobs\tCastle\tthe game uses this copy; behavior_packs/MobsOld is "
        "extra\n"
        "behavior\tMobs\t1.0.0\tbehavior_packs/MobsOld\t\tduplicate of behavior_packs/Mobs (the game uses that one)\n"
        "resource\tLook of Mobs\t2.0.0\tresource_packs/Look\t\t\n"
        "skin\tEvil world Fake X\t1.0.0\tskin_packs/Evil\t\t\n"
        "world\tCastle\t1.20.30\tminecraftWorlds/Castle1\t\t\n"
        "world\tLost Land\t1.20.30\tminecraftWorlds/Lost2\t\tneeds " +
        kGone + " 1.0.0\n";
    EXPECT_EQ(r.out, expected);
}

TEST_F(InventoryCliTest, RemoveRestoreAndExportFromTheCommandLine) {
    const Snapshot before = snapshot(game);
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* says;
    };
    // The exit code tells two kinds of refusal apart: 1 when the request is sound but the state of
    // things forbids it, such as a pack in use, and 2 when the request itself is wrong, be it a
    // name that is not there or options that do not go together.
    const std::vector<Case> refused = {
        {{"--remove", "behavior_packs/Mobs"}, 1, "worlds use it (Castle)"},
        {{"--remove", "behavior_packs/Nothing"}, 2, "no pack or world"},
        {{"--restore", "behavior_packs/Mobs"}, 2, "the trash holds no such"},
        {{"--export-world", "behavior_packs/Mobs", root + "/x.mcworld"}, 2, "no world"},
        {{"--force", "--list"}, 2, "--force goes with --remove"},
        {{"--list", "--remove", "x"}, 2, "each run alone"},
    };
    for (const Case& c : refused) {
        const Child r = run(c.args);
        EXPECT_EQ(r.code, c.code) << c.args[0] << ": " << r.out << r.err;
        EXPECT_NE((r.out + r.err).find(c.says), std::string::npos) << r.out << r.err;
    }
    EXPECT_TRUE(snapshot(game) == before) << differences(before, snapshot(game));
    // The path given is a file, so there is no game folder to list; this must end with code 2 and
    // not with an empty list and 0.
    const Child notGame = brevox(root + "/home", {"--list", "--game-dir", game + "/behavior_packs/Mobs/manifest.json"});
    EXPECT_EQ(notGame.code, 2) << notGame.err;

    Child r = run({"--remove", "behavior_packs/Mobs", "--force"});
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_FALSE(fs::exists(game + "/behavior_packs/Mobs"));
    // Restored by the folder it came from, since the command line user has no entry id at hand.
    // Each command is a process of its own, so the trash is found again purely from what is on
    // disk.
    r = run({"--restore", "behavior_packs/Mobs"});
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_TRUE(snapshot(game) == before) << differences(before, snapshot(game));

    r = run({"--export-world", "minecraftWorlds/Castle1", root + "/Castle.mcworld"});
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("exported world Castle"), std::string::npos) << r.out;
    EXPECT_EQ(r.err, "") << "no progress when the output is no terminal";
    // The same command a second time: the file now exists, and the answer is 1, a refusal by the
    // state of things, not a faulty command.
    r = run({"--export-world", "minecraftWorlds/Castle1", root + "/Castle.mcworld"});
    EXPECT_EQ(r.code, 1) << "a file already there is kept";
    // And the copy goes into another game as a world.
    const std::string other = root + "/other";
    writeText(other + "/minecraftpe/options.txt", "game_language:en_US\n");
    fs::create_directories(other + "/minecraftWorlds");
    r = brevox(root + "/home", {"--install", root + "/Castle.mcworld", "--game-dir", other, "--data", root + "/d2"});
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("world imported"), std::string::npos) << r.out;
}

// A stand-in game makes every removal on this machine wait for it to close: this runs alone (ctest's
// unit.running_game) and skips where it was discovered.
class RunningGameMyPacks : public InventoryCliTest {
protected:
    void SetUp() override {
        if (!std::getenv("BREVOX_RUNS_ALONE")) GTEST_SKIP() << "runs alone, as the test unit.running_game";
        InventoryCliTest::SetUp();
    }
};

TEST_F(RunningGameMyPacks, NothingIsRemovedWhileTheGameRuns) {
    const std::string program = root + "/bin/mcpelauncher-client";
    fs::create_directories(root + "/bin");
    fs::copy_file("/bin/sleep", program);
    fs::permissions(program, fs::perms::owner_all);
    const pid_t game_ = ::fork();
    if (game_ == 0) {
        ::execl(program.c_str(), program.c_str(), "30", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    for (int i = 0; i < 200 && !!packs::runningGame().empty(); ++i) ::usleep(10000);
    const Snapshot before = snapshot(game);
    const Child r = run({"--remove", "behavior_packs/MobsOld"});
    const Child e = run({"--export-world", "minecraftWorlds/Castle1", root + "/Castle.mcworld"});
    ::kill(game_, SIGKILL);
    ::waitpid(game_, nullptr, 0);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("close the game first"), std::string::npos) << r.out;
    EXPECT_EQ(e.code, 1);
    EXPECT_NE(e.out.find("close the game first"), std::string::npos) << e.out;
    EXPECT_TRUE(snapshot(game) == before);
    EXPECT_FALSE(fs::exists(root + "/Castle.mcworld"));
}

#endif

}  // namespace
