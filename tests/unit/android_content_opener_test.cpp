// The content opener of this machine: which files it imports into the game folder, which it
// refuses and why, and how a pack already held is replaced or kept.
#include <algorithm>
#include <filesystem>

#include "android_test_support.h"
#include "platform/types.h"
#include "standins/android/pack_checker.h"

using namespace testing_support;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

const std::string kBp = "9526efc3-7fcb-4887-84c2-d6c5e932294e";
const std::string kBpMod = "5f25ad4f-7198-4bfe-b388-4dd12bff4f6b";
const std::string kRp = "beb6e07f-5583-4189-bc08-cd3e7e1dd62e";
const std::string kRpMod = "d057f3e3-081f-481e-a41f-07dc56a5a90c";
const std::string kScriptMod = "decf596c-062f-462a-9616-df83465b2962";
const std::string kSkin = "421dd598-2336-405f-86b4-7d111c9c1d4e";
const std::string kSkinMod = "66a452fd-18c8-4335-a162-6d1b47f8b40a";
const std::string kMissing = "416fe633-61fd-4248-be92-9acefecc448b";

json rp(int format = 2, json version = {1, 0, 0}) {
    return manifestJson(format, "Test RP", kRp, "resources", kRpMod, version);
}
json bp(int format = 2) {
    json m = manifestJson(format, "Test BP", kBp, "data", kBpMod);
    m["dependencies"] = json::array({dependsOn(kRp)});
    return m;
}
std::string text(const json& j) {
    return j.dump(2);
}

// A behaviour and a resource pack in their folders at the top of a .mcaddon.
std::string addon(const json& b, const json& r) {
    return zipBytes({{"TestBP/manifest.json", text(b)},
                     {"TestBP/items/x.json", "{}"},
                     {"TestRP/manifest.json", text(r)},
                     {"TestRP/textures/x.png", "png"}});
}

struct Refusal {
    const char* what;
    std::string file;
    std::string bytes;
    std::string reason;
};

class ContentOpenerTest : public AndroidTest {};

TEST_F(ContentOpenerTest, RefusesBadFilesWithAClearMessageAndTouchesNothing) {
    json dupModule = rp();
    dupModule["modules"][0]["uuid"] = kRp;
    json sharedModule = bp();
    sharedModule["modules"][0]["uuid"] = kRpMod;
    json lostDep = bp();
    lostDep["dependencies"] = json::array({dependsOn(kMissing)});
    json noMin = rp();
    noMin["header"].erase("min_engine_version");
    json upper = rp();
    upper["header"]["uuid"] = "BEB6E07F-5583-4189-BC08-CD3E7E1DD62E";
    json format4 = rp();
    format4["format_version"] = 4;
    json unknownType = rp();
    unknownType["modules"][0]["type"] = "shaders";
    json skinV2 = manifestJson(2, "Skins", kSkin, "skin_pack", kSkinMod);
    json badVersion = rp(2, {0, 1, 0});
    json noModules = rp();
    noModules.erase("modules");
    json mixed = rp();
    mixed["modules"].push_back({{"type", "data"}, {"uuid", kBpMod}, {"version", {1, 0, 0}}});
    json selfDep = rp();
    selfDep["dependencies"] = json::array({dependsOn(kRp)});

    const std::vector<Refusal> cases = {
        {"not a zip", "a.mcpack", "just some text", "the file is not a zip archive"},
        {"a zip under another name", "a.zip", zipBytes({{"manifest.json", text(rp())}}),
         "it is not a pack file (the name ends in neither .mcpack nor .mcaddon)"},
        {"a damaged zip", "a.mcpack", std::string("PK\3\4") + std::string(40, 'x'),
         "the file is not a readable zip archive*"},
        {"an entry leading out", "a.mcpack", zipBytes({{"manifest.json", text(rp())}, {"../evil.txt", "x"}}),
         "entry ../evil.txt leads out of its folder (..)"},
        {"an entry deep and leading out", "a.mcaddon",
         zipBytes({{"P/manifest.json", text(rp())}, {"P/a/../../../x", "x"}}),
         "entry P/a/../../../x leads out of its folder (..)"},
        {"an absolute entry", "a.mcpack", zipBytes({{"manifest.json", text(rp())}, {"/etc/evil", "x"}}),
         "entry /etc/evil has an absolute path"},
        {"a backslash entry", "a.mcpack", zipBytes({{"manifest.json", text(rp())}, {"textures\\x.png", "x"}}),
         "entry textures\\x.png has a backslash in its name"},
        {"no manifest", "a.mcpack", zipBytes({{"textures/x.png", "x"}}), "no manifest.json at the root of the pack"},
        {"an extra top folder", "a.mcpack", zipBytes({{"MyPack/manifest.json", text(rp())}}),
         "no manifest.json at the root: the pack is inside the folder MyPack/ (zip the pack's contents, not its "
         "folder)"},
        {"a second manifest", "a.mcpack", zipBytes({{"manifest.json", text(rp())}, {"old/manifest.json", text(rp())}}),
         "a second manifest.json at old/manifest.json"},
        {"a .mcpack renamed .mcaddon", "a.mcaddon", zipBytes({{"manifest.json", text(rp())}}),
         "a .mcaddon holds pack folders or .mcpack files at its top level, but this one has a manifest.json at its "
         "root (is it a .mcpack?)"},
        {"an add-on folder without a manifest", "a.mcaddon",
         zipBytes({{"TestRP/manifest.json", text(rp())}, {"Docs/readme.txt", "x"}}),
         "the folder Docs/ holds no manifest.json"},
        {"an add-on with its packs one folder down", "a.mcaddon", zipBytes({{"Addon/RP/manifest.json", text(rp())}}),
         "the pack folders must be at the top level, but Addon/RP/manifest.json is inside the folder Addon/"},
        {"an add-on with no pack", "a.mcaddon", zipBytes({{"readme.txt", "x"}}), "the file holds no pack"},
        {"a nested .mcpack that is not a zip", "a.mcaddon", zipBytes({{"rp.mcpack", "not a zip"}}),
         "rp.mcpack inside the file is not a zip archive"},
        {"a header UUID repeated by a module", "a.mcpack", zipBytes({{"manifest.json", text(dupModule)}}),
         "manifest.json repeats the UUID " + kRp},
        {"a module UUID shared by two packs", "a.mcaddon", addon(sharedModule, rp()),
         "the UUID " + kRpMod + " is used by both TestBP/manifest.json and TestRP/manifest.json"},
        {"a pack that depends on itself", "a.mcpack", zipBytes({{"manifest.json", text(selfDep)}}),
         "manifest.json repeats the UUID " + kRp},
        {"a dependency it cannot find", "a.mcaddon", addon(lostDep, rp()),
         "TestBP/manifest.json depends on the pack " + kMissing +
             " version 1.0.0, which neither the file nor the game holds"},
        {"a dependency on another version", "a.mcaddon", addon(bp(), rp(2, {1, 2, 0})),
         "TestBP/manifest.json depends on the pack " + kRp + " version 1.0.0, but the file holds version 1.2.0"},
        {"a manifest that is not JSON", "a.mcpack", zipBytes({{"manifest.json", "{\"format_version\": 2,"}}),
         "manifest.json is not valid JSON*"},
        {"an unknown format version", "a.mcpack", zipBytes({{"manifest.json", text(format4)}}),
         "manifest.json has format_version 4, which the game does not read (1, 2 or 3)"},
        {"no min_engine_version", "a.mcpack", zipBytes({{"manifest.json", text(noMin)}}),
         "manifest.json has no header.min_engine_version, which behaviour and resource packs need"},
        {"an upper-case UUID", "a.mcpack", zipBytes({{"manifest.json", text(upper)}}),
         "manifest.json has a header.uuid that is not a lowercase version-4 UUID"},
        {"a version starting at 0", "a.mcpack", zipBytes({{"manifest.json", text(badVersion)}}),
         "manifest.json has a header.version that is neither three whole numbers (the first at least 1) nor a version "
         "text like \"1.0.0\""},
        {"an unknown module type", "a.mcpack", zipBytes({{"manifest.json", text(unknownType)}}),
         "manifest.json has a module of type shaders, which format_version 2 does not know (client_data, data, "
         "interface, javascript, resources, script, world_template)"},
        {"a skin pack in format 2", "a.mcpack", zipBytes({{"manifest.json", text(skinV2)}}),
         "manifest.json has a skin_pack module, which needs format_version 1"},
        {"no modules", "a.mcpack", zipBytes({{"manifest.json", text(noModules)}}),
         "manifest.json declares no modules, so the game cannot tell what kind of pack it is"},
        {"behaviour and resource modules mixed", "a.mcpack", zipBytes({{"manifest.json", text(mixed)}}),
         "manifest.json mixes modules of a behaviour pack, a resource pack or a skin pack"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = store(c.file, c.bytes);
        openContent(path);
        EXPECT_EQ(events.back(), "open-content " + path);
        const auto lines = openerLines();
        ASSERT_EQ(lines.size(), 1u);
        const std::string expected = "Content opener: refused " + c.file + ": " + c.reason;
        if (expected.back() == '*')
            EXPECT_EQ(lines[0].substr(0, expected.size() - 1), expected.substr(0, expected.size() - 1));
        else
            EXPECT_EQ(lines[0], expected);
        EXPECT_EQ(gameFolders(), std::vector<std::string>{});
        fs::remove(path);
    }
}

TEST_F(ContentOpenerTest, RefusesPathsOutsideAppStorage) {
    const std::string pack = zipBytes({{"manifest.json", text(rp())}});
    const std::string outside = data + "/outside.mcpack";
    writeText(outside, pack);
    fs::create_symlink(outside, storage() + "/link.mcpack");
    fs::create_directories(storage() + "/folder.mcpack");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {outside, outside + ": the file is not in app storage"},
        {storage() + "/../outside.mcpack", storage() + "/../outside.mcpack: the file is not in app storage"},
        {storage() + "/link.mcpack", storage() + "/link.mcpack: the file is not in app storage"},
        {storage(), storage() + ": the file is not in app storage"},
        {storage() + "/none.mcpack", storage() + "/none.mcpack: there is no such file"},
        {storage() + "/folder.mcpack", storage() + "/folder.mcpack: it is not a file"},
        {"", "an empty path: there is no file to import"},
    };
    for (const auto& [path, line] : cases) {
        SCOPED_TRACE(path);
        openContent(path);
        EXPECT_EQ(events.back(), "open-content " + path);
        EXPECT_EQ(openerLines(), std::vector<std::string>{"Content opener: refused " + line});
    }
    EXPECT_EQ(gameFolders(), std::vector<std::string>{});
}

TEST_F(ContentOpenerTest, BoundsTheNumberAndSizeOfEntries) {
    standins::PackLimits small;
    small.maxEntries = 3;
    small.maxTotalBytes = 1000;
    bridge->contentOpener().setLimits(small);
    const std::string many = zipBytes({{"manifest.json", text(rp())}, {"a", "1"}, {"b", "2"}, {"c", "3"}});
    const std::string big = zipBytes({{"manifest.json", text(rp())}, {"big.bin", std::string(5000, 'z')}});
    openContent(store("many.mcpack", many));
    openContent(store("big.mcpack", big));
    EXPECT_EQ(openerLines(),
              (std::vector<std::string>{"Content opener: refused many.mcpack: it holds more than 3 entries",
                                        "Content opener: refused big.mcpack: it unpacks to more than 1000 bytes"}));
    small.maxFileBytes = 100;
    bridge->contentOpener().setLimits(small);
    openContent(store("big.mcpack", big));
    EXPECT_EQ(openerLines(),
              std::vector<std::string>{"Content opener: refused big.mcpack: the file is larger than 100 bytes"});
    EXPECT_EQ(gameFolders(), std::vector<std::string>{});
}

// Packs laid out the way the game's makers publish their samples.
TEST_F(ContentOpenerTest, ImportsSamplePacksOfEveryPublishedShape) {
    json bp1 = bp(1);
    json rp1 = rp(1);
    rp1["dependencies"] = json::array({dependsOn(kBp)});  // each depends on the other
    json scripted = bp();
    scripted["modules"].push_back({{"type", "script"},
                                   {"language", "javascript"},
                                   {"uuid", kScriptMod},
                                   {"version", {1, 0, 0}},
                                   {"entry", "scripts/main.js"}});
    scripted["dependencies"].push_back({{"module_name", "@minecraft/server"}, {"version", "1.8.0"}});
    scripted["dependencies"].push_back({{"module_name", "@minecraft/server-ui"}, {"version", "1.2.0-beta"}});
    json rp2 = rp();
    rp2["dependencies"] = json::array({dependsOn(kBp)});
    json textVersion = rp(2, "1.0.0");
    json skin = manifestJson(1, "Test Skins", kSkin, "skin_pack", kSkinMod);

    struct Case {
        const char* what;
        std::string file, bytes;
        std::vector<std::string> lines, folders;
    };
    const std::vector<Case> cases = {
        {"format 1 packs that depend on each other",
         "v1.mcaddon",
         addon(bp1, rp1),
         {"Content opener: imported behaviour pack \"Test BP\" 1.0.0 from v1.mcaddon into behavior_packs/TestBP",
          "Content opener: imported resource pack \"Test RP\" 1.0.0 from v1.mcaddon into resource_packs/TestRP"},
         {"behavior_packs/TestBP", "resource_packs/TestRP"}},
        {"format 2 with a script module and the game's script modules",
         "script.mcaddon",
         zipBytes({{"TestBP/manifest.json", text(scripted)},
                   {"TestBP/scripts/main.js", "import { world } from \"@minecraft/server\";\n"},
                   {"TestRP/manifest.json", text(rp2)}}),
         {"Content opener: imported behaviour pack \"Test BP\" 1.0.0 from script.mcaddon into behavior_packs/TestBP",
          "Content opener: imported resource pack \"Test RP\" 1.0.0 from script.mcaddon into resource_packs/TestRP"},
         {"behavior_packs/TestBP", "resource_packs/TestRP"}},
        {"an add-on of two .mcpack files",
         "nested.mcaddon",
         zipBytes({{"Test BP.mcpack", zipBytes({{"manifest.json", text(bp())}, {"items/x.json", "{}"}})},
                   {"Test RP.mcpack", zipBytes({{"manifest.json", text(rp())}})}}),
         {"Content opener: imported behaviour pack \"Test BP\" 1.0.0 from nested.mcaddon into behavior_packs/Test BP",
          "Content opener: imported resource pack \"Test RP\" 1.0.0 from nested.mcaddon into resource_packs/Test RP"},
         {"behavior_packs/Test BP", "resource_packs/Test RP"}},
        {"a manifest with a byte-order mark and a version text",
         "bom.mcpack",
         zipBytes(
             {{"manifest.json", "\xEF\xBB\xBF" + text(textVersion)}, {"textures/", ""}, {"textures/a.png", "png"}}),
         {"Content opener: imported resource pack \"Test RP\" 1.0.0 from bom.mcpack into resource_packs/bom"},
         {"resource_packs/bom"}},
        {"a skin pack",
         "skins.mcpack",
         zipBytes({{"manifest.json", text(skin)}, {"skins.json", "{}"}}),
         {"Content opener: imported skin pack \"Test Skins\" 1.0.0 from skins.mcpack into skin_packs/skins"},
         {"skin_packs/skins"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(game());
        openContent(store(c.file, c.bytes));
        EXPECT_EQ(openerLines(), c.lines);
        EXPECT_EQ(gameFolders(), c.folders);
    }
    // What was unpacked is the pack's own tree, byte for byte.
    EXPECT_EQ(readText(game() + "/skin_packs/skins/manifest.json"), text(skin));
    EXPECT_TRUE(fs::exists(game() + "/skin_packs/skins/skins.json"));
}

TEST_F(ContentOpenerTest, ADependencyMayBeAPackTheGameAlreadyHolds) {
    openContent(store("rp.mcpack", zipBytes({{"manifest.json", text(rp())}})));
    openContent(store("bp.mcpack", zipBytes({{"manifest.json", text(bp())}})));
    openContent(store("bp2.mcpack", zipBytes({{"manifest.json", text(bp())}})));  // same again: kept
    EXPECT_EQ(openerLines(),
              (std::vector<std::string>{
                  "Content opener: imported resource pack \"Test RP\" 1.0.0 from rp.mcpack into resource_packs/rp",
                  "Content opener: imported behaviour pack \"Test BP\" 1.0.0 from bp.mcpack into behavior_packs/bp",
                  "Content opener: skipped behaviour pack \"Test BP\" 1.0.0 from bp2.mcpack: the game already holds "
                  "version 1.0.0"}));

    // Held in another version, the dependency is not met.
    json wants = bp();
    wants["header"]["version"] = {2, 0, 0};
    wants["dependencies"] = json::array({dependsOn(kRp, {3, 0, 0})});
    openContent(store("bp3.mcpack", zipBytes({{"manifest.json", text(wants)}})));
    EXPECT_EQ(openerLines(),
              std::vector<std::string>{"Content opener: refused bp3.mcpack: manifest.json depends on the pack " + kRp +
                                       " version 3.0.0, but the game holds version 1.0.0"});
}

TEST_F(ContentOpenerTest, AHigherVersionReplacesAndTheSameOrLowerIsSkipped) {
    auto rpFile = [&](json version, const std::string& marker) {
        return zipBytes({{"manifest.json", text(rp(2, version))}, {"marker.txt", marker}});
    };
    openContent(store("rp.mcpack", rpFile({1, 0, 0}, "first")));
    openContent(store("rp.mcpack", rpFile({1, 0, 0}, "again")));
    openContent(store("rp-new.mcpack", rpFile({1, 1, 0}, "newer")));
    openContent(store("rp-old.mcpack", rpFile({1, 0, 5}, "older")));
    EXPECT_EQ(openerLines(),
              (std::vector<std::string>{
                  "Content opener: imported resource pack \"Test RP\" 1.0.0 from rp.mcpack into resource_packs/rp",
                  "Content opener: skipped resource pack \"Test RP\" 1.0.0 from rp.mcpack: the game already holds "
                  "version 1.0.0",
                  "Content opener: replaced resource pack \"Test RP\" 1.0.0 with 1.1.0 from rp-new.mcpack in "
                  "resource_packs/rp",
                  "Content opener: skipped resource pack \"Test RP\" 1.0.5 from rp-old.mcpack: the game already holds "
                  "version 1.1.0"}));
    EXPECT_EQ(gameFolders(), std::vector<std::string>{"resource_packs/rp"});
    EXPECT_EQ(readText(game() + "/resource_packs/rp/marker.txt"), "newer");
}

TEST_F(ContentOpenerTest, PacksOfTheSameNameGetFoldersOfTheirOwn) {
    json other = manifestJson(2, "Other", kMissing, "resources", kSkinMod);
    openContent(store("p.mcpack", zipBytes({{"manifest.json", text(rp())}})));
    fs::create_directories(storage() + "/b");
    openContent(store("b/p.mcpack", zipBytes({{"manifest.json", text(other)}})));
    EXPECT_EQ(gameFolders(), (std::vector<std::string>{"resource_packs/p", "resource_packs/p_2"}));
}

// The checker alone, as a fuzz target reaches it: any bytes give an outcome, never a crash.
TEST(PackChecker, GivesAnOutcomeForTruncatedAndAlteredArchives) {
    const std::string good = addon(bp(), rp());
    const standins::GameFolderState none;
    for (std::size_t cut = 0; cut < good.size(); cut += 7) {
        const std::string part = good.substr(0, cut);
        const auto r = standins::checkPack(ByteView(reinterpret_cast<const std::uint8_t*>(part.data()), part.size()),
                                           "a.mcaddon", none);
        EXPECT_FALSE(r.ok);
        EXPECT_FALSE(r.reason.empty());
    }
    std::string flipped = good;
    for (std::size_t i = 30; i < flipped.size(); i += 13) flipped[i] = static_cast<char>(flipped[i] ^ 0x5a);
    const auto r = standins::checkPack(ByteView(reinterpret_cast<const std::uint8_t*>(flipped.data()), flipped.size()),
                                       "a.mcaddon", none);
    EXPECT_FALSE(r.ok);
    const auto fine = standins::checkPack(ByteView(reinterpret_cast<const std::uint8_t*>(good.data()), good.size()),
                                          "a.mcaddon", none);
    ASSERT_TRUE(fine.ok) << fine.reason;
    EXPECT_EQ(fine.packs.size(), 2u);
}

}  // namespace
