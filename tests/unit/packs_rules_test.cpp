// The game's rules for pack files, each with a small pack made on the spot: what imports, where it
// lands, what is refused and in which words.
#include <filesystem>
#include <regex>

#include "android_test_support.h"
#include "packs/packs.h"

using namespace testing_support;
using namespace testing_support::pack_pair;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// A second header and module UUID pair, for packs that must count as different from the ones built
// on kBp and kRp. Giving such a pack kRp instead would make the importer treat it as another copy
// of the resource pack.
const std::string kOther = "416fe633-61fd-4248-be92-9acefecc448b";
const std::string kOtherMod = "66a452fd-18c8-4335-a162-6d1b47f8b40a";

// Puts two pack folders at the top of one archive. Each folder holds one more file beside its
// manifest, and the folder names TestBP and TestRP are the ones the packs are installed under.
std::string addon(const json& b, const json& r) {
    return zipBytes({{"TestBP/manifest.json", text(b)},
                     {"TestBP/items/x.json", "{}"},
                     {"TestRP/manifest.json", text(r)},
                     {"TestRP/textures/x.png", "png"}});
}
// Puts the manifest at the top of the archive with no folder around it, so the installed folder
// has to take its name from the file: "rp.mcpack" lands in a folder "rp".
std::string mcpack(const json& m) {
    return zipBytes({{"manifest.json", text(m)}, {"pack_icon.png", "png"}});
}

// Each test starts from the base class's own game folder and changes it only through import() and
// fs::remove_all(game). Tests that import the same pack twice depend on which of the two came
// last.
class PacksTest : public GameFolderTest {
protected:
    PacksTest() : GameFolderTest("brevox-packs") {}
    // The name matters as much as the bytes: its ending decides whether the file is opened, and
    // its stem can become the folder name. Each call builds a new Importer, so what one import
    // knows of an earlier one comes from the game folder.
    packs::FileOutcome import(const std::string& name, const std::string& bytes, packs::Limits limits = {}) {
        const std::string path = file(name, bytes);
        auto o = packs::Importer(game, limits).importFile(path);
        // The source file is gone before a test looks at the result, so what it then reads must be
        // what the importer wrote into the game folder.
        fs::remove(path);
        return o;
    }
    // Pack folders in the game folder, "behavior_packs/TestBP", hidden ones included.
    std::vector<std::string> folders() const {
        std::vector<std::string> r;
        std::error_code ec;
        // Many tests delete the game folder first. With an error_code the iterator of a missing
        // folder is simply at its end, so the result is an empty list and not an exception.
        for (const auto& kind : fs::directory_iterator(game, ec)) {
            if (!kind.is_directory()) continue;
            // Entries of a kind folder are listed whether they are folders or files, so a leftover
            // working folder or stray file breaks the exact comparisons below.
            for (const auto& d : fs::directory_iterator(kind.path(), ec))
                r.push_back(kind.path().filename().string() + "/" + d.path().filename().string());
        }
        // Directory order is unspecified, so the list is sorted; expected lists must be written in
        // the same order, for example behavior_packs before resource_packs before world_templates.
        std::sort(r.begin(), r.end());
        return r;
    }
};

// Flattens an outcome into sentences: first the refusal of the file as a whole, if there is one,
// then one sentence per pack in the order of o.packs. Comparing the whole list therefore also
// proves that nothing else was said.
std::vector<std::string> words(const packs::FileOutcome& o, const std::string& lang = "en") {
    std::vector<std::string> r;
    if (o.refusal) r.push_back(packs::reasonWords(o.refusal, lang));
    for (const auto& p : o.packs) r.push_back(packs::packWords(p, lang));
    return r;
}

TEST_F(PacksTest, ManifestsTheGameAcceptsImport) {
    json upper = rp();
    // The fourth group begins with 1 too, outside the 8 to b of the usual RFC 4122 variant, so a
    // strict UUID check would turn this pack away.
    upper["header"]["uuid"] = "BEB6E07F-5583-1189-1C08-CD3E7E1DD62E";  // version 1, upper case
    json zero = rp({0, 0, 1});
    json text10 = rp("10.0.0");
    json beta = rp("1.0.0-beta");
    json noDescription = rp();
    noDescription["header"].erase("description");
    json noEngine = rp();
    noEngine["header"].erase("min_engine_version");
    json format3 = manifestJson(3, "F3", kRp, "resources", kRpMod, "1.2.3");
    // The engine version and the module version are turned into texts as well, so the case does
    // not pass on the strength of a version left as an array.
    format3["header"]["min_engine_version"] = "1.21.0";
    format3["modules"][0]["version"] = "1.2.3";
    // The script module stands beside a data module, and the pack must still land among the
    // behaviour packs.
    json scripted = manifestJson(2, "Scripted", kBp, "data", kBpMod);
    scripted["modules"].push_back({{"type", "script"},
                                   {"language", "javascript"},
                                   {"uuid", kOtherMod},
                                   {"version", {1, 0, 0}},
                                   {"entry", "scripts/main.js"}});
    // Dependencies come in two forms, by module_name and by uuid, with versions as an array or a
    // text; all must be accepted side by side. json::array settles that the outer braces are a
    // list, which the library would otherwise infer from their contents.
    scripted["dependencies"] = json::array({{{"module_name", "@minecraft/server"}, {"version", {2, 0, 0}}},
                                            {{"module_name", "@minecraft/server-ui"}, {"version", "1.2.0-beta"}},
                                            {{"uuid", kRp}, {"version", "1.0.0"}, {"optional", true}}});
    json skin1 = manifestJson(1, "Skins", kOther, "skin_pack", kOtherMod);
    json skin2 = skin1;
    skin2["format_version"] = 2;
    skin2["header"].erase("description");
    json commented = rp();
    // The three leading bytes are the UTF-8 byte-order mark. One comment comes before the opening
    // brace and one after the closing brace, so both ends of the document are covered.
    const std::string withComments = "\xEF\xBB\xBF// made by hand\n" + text(commented) + "\n/* end */";
    // Released packs write it so: "format_version": 1.0.
    const std::string format10 = "{\"format_version\": 1.0, \"header\": {\"name\": \"F\", \"uuid\": \"" + kRp +
                                 "\", \"version\": [1, 0, 0]}, \"modules\": [{\"type\": \"resources\", \"uuid\": \"" +
                                 kRpMod + "\", \"version\": [1, 0, 0]}]}";
    json unknownExtra = rp();
    // The shaders module is added after the resources one, which decides where the pack goes. With
    // shaders as the sole module the pack is refused, as the next test shows.
    unknownExtra["modules"].push_back({{"type", "shaders"}, {"uuid", kOtherMod}, {"version", {1, 0, 0}}});

    // The manifest is held as text and not as json, because several cases (comments, trailing
    // commas, a raw tab, 1.0 for 1) exist only in the way the text is written.
    struct Case {
        const char* what;
        std::string manifest;
        std::string folder;
    };
    // Every case is imported as p.mcpack, hence the folder "p" under the kind's own folder. The
    // last case edits printed JSON, so its pattern has to match the spacing that text() puts after
    // the colon.
    const std::vector<Case> cases = {
        {"a UUID in upper case, not of version 4", text(upper), "resource_packs/p"},
        {"a version from 0", text(zero), "resource_packs/p"},
        {"a version of whole numbers written as 1.0", text(rp({1.0, 2.0, 0.0})), "resource_packs/p"},
        {"a version text", text(text10), "resource_packs/p"},
        {"a pre-release version text", text(beta), "resource_packs/p"},
        {"no description", text(noDescription), "resource_packs/p"},
        {"no min_engine_version", text(noEngine), "resource_packs/p"},
        {"format 3 with texts for versions", text(format3), "resource_packs/p"},
        {"script modules, an array version and an optional dependency", text(scripted), "behavior_packs/p"},
        {"a skin pack of format 1", text(skin1), "skin_packs/p"},
        {"a skin pack of format 2 without a description", text(skin2), "skin_packs/p"},
        {"comments and a byte-order mark", withComments, "resource_packs/p"},
        {"a trailing comma and a raw tab in a text",
         "{\"format_version\": 2, \"header\": {\"name\": \"a\tb\", \"uuid\": \"" + kRp +
             "\", \"version\": [1, 0, 0],}, \"modules\": [{\"type\": "
             "\"resources\", \"uuid\": \"" +
             kRpMod + "\", \"version\": [1, 0, 0]},],}",
         "resource_packs/p"},
        {"a module of a type the game does not know beside a known one", text(unknownExtra), "resource_packs/p"},
        {"format_version 1.0, a whole number with a point", format10, "resource_packs/p"},
        {"format_version 2.0 in a skin pack",
         std::regex_replace(text(skin1), std::regex("\"format_version\": 1"), "\"format_version\": 2.0"),
         "skin_packs/p"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Most cases share the UUID kRp. Without a fresh game folder the second of them would meet
        // the first and come out as AlreadyThere or Replaced instead of Imported.
        fs::remove_all(game);
        const auto o = import("p.mcpack", zipBytes({{"manifest.json", c.manifest}}));
        // An ASSERT ends the whole test, not just this case, and so guards the packs[0] below. The
        // streamed words(o)[0] is evaluated only on failure, when the refusal itself supplies the
        // first entry.
        ASSERT_FALSE(o.refusal) << words(o)[0];
        ASSERT_EQ(o.packs.size(), 1u);
        EXPECT_EQ(o.packs[0].result, packs::Result::Imported) << words(o)[0];
        EXPECT_TRUE(o.ok());
        EXPECT_EQ(folders(), std::vector<std::string>{c.folder});
        // The manifest must arrive as it was written, with its comments, byte-order mark and
        // commas; writing out the parsed JSON again would fail here.
        EXPECT_EQ(readText(game + "/" + c.folder + "/manifest.json"), c.manifest);
    }
}

TEST_F(PacksTest, ManifestsTheGameRefusesAreRefusedWithTheirReason) {
    json fv4 = rp();
    fv4["format_version"] = 4;
    json fvText = rp();
    // The number 2 would be accepted; as a text it is refused, and the message keeps the quotes so
    // that the user can see the difference.
    fvText["format_version"] = "2";
    json noUuid = rp();
    noUuid["header"].erase("uuid");
    json badUuid = rp();
    // Only four of the five groups are there. The message is the same as for a missing UUID.
    badUuid["header"]["uuid"] = "beb6e07f-5583-4189-bc08";
    json noName = rp();
    noName["header"].erase("name");
    json badVersion = rp({1, 0});
    json negative = rp({1, -1, 0});
    json noModules = rp();
    noModules["modules"] = json::array();
    json moduleNoUuid = rp();
    moduleNoUuid["modules"][0].erase("uuid");
    json onlyUnknown = rp();
    onlyUnknown["modules"][0]["type"] = "shaders";
    // Format 3 is fine for a resource pack, so the refusal depends on the module type as well as
    // on the number.
    json skin3 = manifestJson(3, "Skins", kOther, "skin_pack", kOtherMod);
    json fvHalf = rp();
    fvHalf["format_version"] = 1.5;
    json fv30 = rp();
    // A whole number with a point is read as that number, so 4.0 is refused for being 4, not for
    // its point. The message repeats it as 4.0.
    fv30["format_version"] = 4.0;

    // Each pair is a manifest and the exact English reason. A reason ending in * is compared only
    // up to the star, which leaves the parser's byte position and what follows it open.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {text(fvHalf), "its manifest.json has format_version 1.5; the game reads 1, 2 and 3"},
        {text(fv30), "its manifest.json has format_version 4.0; the game reads 1, 2 and 3"},
        {text(fv4), "its manifest.json has format_version 4; the game reads 1, 2 and 3"},
        {text(fvText), "its manifest.json has format_version \"2\"; the game reads 1, 2 and 3"},
        {text(noUuid), "its manifest.json lacks a valid header.uuid"},
        {text(badUuid), "its manifest.json lacks a valid header.uuid"},
        {text(noName), "its manifest.json lacks a valid header.name"},
        {text(badVersion), "its manifest.json lacks a valid header.version"},
        {text(negative), "its manifest.json lacks a valid header.version"},
        {text(noModules), "its manifest.json lacks a valid modules"},
        {text(moduleNoUuid), "its manifest.json lacks a valid modules.uuid"},
        {text(onlyUnknown), "its manifest.json has no module of a kind the game knows (\"shaders\")"},
        {text(skin3), "a skin pack needs format_version 1 or 2"},
        {"{\"format_version\": 2, \"header\": ", "its manifest.json cannot be read (it is not valid JSON at byte *"},
        {"[1, 2]", "its manifest.json cannot be read (it is not a JSON object)"},
    };
    // No reset is needed between cases: each one must leave the game folder without packs, and the
    // last check of the loop confirms it before the next import.
    for (const auto& [manifest, reason] : cases) {
        SCOPED_TRACE(reason);
        const auto o = import("p.mcpack", zipBytes({{"manifest.json", manifest}}));
        // A bad manifest is reported as one refused pack, not as a refusal of the file, so the
        // reason is read from packs[0].refusal and not from o.refusal.
        ASSERT_EQ(o.packs.size(), 1u);
        EXPECT_EQ(o.packs[0].result, packs::Result::Refused);
        EXPECT_FALSE(o.ok());
        const std::string said = packs::reasonWords(o.packs[0].refusal, "en");
        // Dropping the last character removes the star. If the words are shorter than the prefix,
        // substr returns what there is and the comparison fails normally.
        if (reason.back() == '*')
            EXPECT_EQ(said.substr(0, reason.size() - 1), reason.substr(0, reason.size() - 1));
        else
            EXPECT_EQ(said, reason);
        EXPECT_EQ(folders(), std::vector<std::string>{});
    }
}

TEST_F(PacksTest, FilesLaidOutAsUsersGetThemLandWhereTheGamePutsThem) {
    json templ = manifestJson(2, "World", kOther, "world_template", kOtherMod);
    // This pack travels inside the world template. It must stay in the template's tree and not be
    // installed into resource_packs as well.
    json rp1 = manifestJson(1, "Test RP", kRp, "resources", kRpMod);
    struct Case {
        const char* what;
        std::string file, bytes;
        std::vector<std::string> folders;
    };
    // The folder name comes from the nearest container: the pack's folder in the archive, else the
    // nested .mcpack, else the opened file. So "Test BP.mcpack" inside inner.mcaddon inside
    // outer.mcaddon gives "Test BP", while a manifest at the top of win.mcpack gives "win".
    const std::vector<Case> cases = {
        {"the pack's folder as a .mcpack's only top entry",
         "top.mcpack",
         zipBytes({{"My Pack/", ""}, {"My Pack/manifest.json", text(rp())}, {"My Pack/textures/a.png", "x"}}),
         {"resource_packs/My Pack"}},
        {"two pack folders at the top of a .mcaddon",
         "pair.mcaddon",
         addon(bp(), rp()),
         {"behavior_packs/TestBP", "resource_packs/TestRP"}},
        {"a .mcaddon of .mcpack files",
         "nested.mcaddon",
         zipBytes({{"Test BP.mcpack", mcpack(bp())}, {"Test RP.mcpack", mcpack(rp())}}),
         {"behavior_packs/Test BP", "resource_packs/Test RP"}},
        {"a .mcaddon inside a .mcaddon",
         "outer.mcaddon",
         zipBytes({{"inner.mcaddon", zipBytes({{"Test BP.mcpack", mcpack(bp())}})}, {"RP/manifest.json", text(rp())}}),
         {"behavior_packs/Test BP", "resource_packs/RP"}},
        {"a world template with its own packs in a .mcpack",
         "world.mcpack",
         zipBytes({{"manifest.json", text(templ)}, {"level.dat", "x"}, {"resource_packs/RP/manifest.json", text(rp1)}}),
         {"world_templates/world"}},
        {"a world template beside a pack in a .mcaddon",
         "world.mcaddon",
         zipBytes({{"World/manifest.json", text(templ)}, {"World/level.dat", "x"}, {"RP/manifest.json", text(rp())}}),
         {"resource_packs/RP", "world_templates/World"}},
        {"entry names with backslashes",
         "win.mcpack",
         zipBytes({{"manifest.json", text(rp())}, {"textures\\blocks\\a.png", "x"}}),
         {"resource_packs/win"}},
        {"a manifest named in another case",
         "case.mcpack",
         zipBytes({{"Manifest.json", text(rp())}}),
         {"resource_packs/case"}},
        {"folders and files that are not packs beside the packs",
         "extras.mcaddon",
         zipBytes({{"readme.txt", "x"},
                   {"__MACOSX/RP/._manifest.json", "x"},
                   {"Docs/a.txt", "x"},
                   {"RP/manifest.json", text(rp())}}),
         {"resource_packs/RP"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The reset comes before each case and not after it, so the tree of the last case is still
        // there for the manifest check behind the loop. A case added at the end must leave
        // resource_packs/RP too.
        fs::remove_all(game);
        const auto o = import(c.file, c.bytes);
        // ok() must hold even where the archive carries a readme, a Docs folder or __MACOSX
        // entries: they are passed over without counting as refused packs.
        EXPECT_TRUE(o.ok()) << testing::PrintToString(words(o));
        EXPECT_EQ(folders(), c.folders);
    }
    // What was unpacked is the pack's own tree; the manifest under the name the game reads.
    EXPECT_EQ(readText(game + "/resource_packs/RP/manifest.json"), text(rp()));
    // The last case left a pack with the same UUID and version, which would make the next import
    // AlreadyThere and leave no folder "case".
    fs::remove_all(game);
    import("case.mcpack", zipBytes({{ "Manifest.json", text(rp()) }}));
    EXPECT_TRUE(fs::exists(game + "/resource_packs/case/manifest.json"));
    import("win.mcpack", zipBytes({{"manifest.json", text(bp())}, { "textures\\a.png", "x" }}));
    // The backslash in the entry name has become a folder boundary; otherwise there would be a
    // single file with a backslash in its name. The behaviour pack has a UUID of its own, so it
    // needs no reset after the resource pack.
    EXPECT_EQ(readText(game + "/behavior_packs/win/textures/a.png"), "x");
}

// These cases pin the advice as well as the refusal: a .zip with one manifest at its top is to be
// renamed .mcpack, one with two pack folders .mcaddon. The contents are thus looked at even when
// the ending already rules the file out.
TEST_F(PacksTest, FilesTheGameRefusesAreRefusedInWordsAUserCanActOn) {
    struct Case {
        const char* what;
        std::string file, bytes, words;
    };
    // Entry names are quoted with forward slashes, so ..\evil.txt is reported as ../evil.txt. In
    // P/a/../../../x two folders are entered and three left, which ends one level above the start.
    // One such entry refuses the file even when its manifest is good.
    const std::vector<Case> cases = {
        {"plain text", "a.mcpack", "just some text",
         "this file is not a pack the game can open (a pack is a ZIP archive, and this file is not one): "
         "download the pack again from its author's page, as a .mcpack or .mcaddon file"},
        {"a RAR archive", "a.mcpack", "Rar!\x1a\x07\x01\x00 rest",
         "this is a RAR archive, not a ZIP: packs are ZIP archives"},
        {"a Java edition pack", "a.mcpack", zipBytes({{"pack.mcmeta", "{}"}, {"assets/minecraft/x.png", "x"}}),
         "this is a Java edition pack; it does not work in this game"},
        {"a ZIP of pictures", "a.mcpack", zipBytes({{"a.png", "x"}, {"b.jpg", "y"}}),
         "this file is not a pack (it is a ZIP of pictures)"},
        {"a ZIP of a world", "a.mcpack", zipBytes({{"level.dat", "x"}, {"db/CURRENT", "y"}}),
         "this file is not a pack (it is a ZIP of a world: open it as a .mcworld file)"},
        {"a ZIP without a manifest", "a.mcpack", zipBytes({{"textures/x.png", "x"}, {"notes.txt", "y"}}),
         "this file is not a pack (it is a ZIP of 2 files, none of them a manifest.json)"},
        {"pack folders one folder down", "a.mcaddon",
         zipBytes({{"Addon/BP/manifest.json", text(bp())}, {"Addon/RP/manifest.json", text(rp())}}),
         "the pack is zipped inside a second folder: zip its contents"},
        {"an entry leading out", "a.mcpack", zipBytes({{"manifest.json", text(rp())}, {"../evil.txt", "x"}}),
         "it holds a file name that leads outside its folder (../evil.txt: a step out of its folder (..))"},
        {"an entry leading out deep down", "a.mcaddon",
         zipBytes({{"P/manifest.json", text(rp())}, {"P/a/../../../x", "x"}}),
         "it holds a file name that leads outside its folder (P/a/../../../x: a step out of its folder (..))"},
        {"a backslash entry leading out", "a.mcpack", zipBytes({{"manifest.json", text(rp())}, {"..\\evil.txt", "x"}}),
         "it holds a file name that leads outside its folder (../evil.txt: a step out of its folder (..))"},
        {"an absolute entry", "a.mcpack", zipBytes({{"manifest.json", text(rp())}, {"/etc/evil", "x"}}),
         "it holds a file name that leads outside its folder (/etc/evil: an absolute path)"},
        {"a pack under a name the game does not open", "a.pack", mcpack(rp()),
         "the game opens only .mcpack, .mcaddon, .mctemplate and .mcworld files"},
        {"a pack named .zip", "a.zip", mcpack(rp()),
         "the game opens files by their ending: rename it from .zip to .mcpack"},
        {"an add-on named .zip", "a.zip", addon(bp(), rp()),
         "the game opens files by their ending: rename it from .zip to .mcaddon"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto o = import(c.file, c.bytes);
        EXPECT_FALSE(o.ok());
        // With packs one folder down, the refusal belongs to the entry Addon/ and so opens with
        // its name. In the other cases the file itself is refused and the sentence stands alone.
        EXPECT_EQ(words(o), std::vector<std::string>{c.file == "a.mcaddon" &&
                                                             std::string(c.what) == "pack folders one folder down"
                                                         ? "Addon/ was not imported: " + c.words
                                                         : c.words});
        EXPECT_EQ(packs::headline(o, "en"), "Not imported");
        EXPECT_EQ(folders(), std::vector<std::string>{});
        // folders() sees just the entries of the kind folders inside game, so a file unpacked into
        // the test's root needs a check of its own.
        EXPECT_FALSE(fs::exists(root + "/evil.txt"));
    }
}

TEST_F(PacksTest, OneRefusedPackOfAnAddonDoesNotStopTheOthers) {
    // The broken pack carries the very UUID the behaviour pack depends on. Since it is refused, it
    // must not count as installed, and the first sentence still asks for that pack.
    json broken = rp();
    broken["format_version"] = 9;
    broken["header"]["name"] = "Broken";
    const auto o = import("mixed.mcaddon", zipBytes({{"BP/manifest.json", text(bp())},
                                                     {"Broken/manifest.json", text(broken)},
                                                     {"junk.mcpack", "not a zip"}}));
    // The sentences follow the order of the archive's entries. A refused pack is called by its
    // name if the manifest gives one, else by its entry name, as with junk.mcpack. The opening
    // quote before Broken is a literal of its own because B is a hex digit and would be taken into
    // the \x9C escape.
    EXPECT_EQ(words(o),
              (std::vector<std::string>{
                  "behaviour pack \xE2\x80\x9CTest BP\xE2\x80\x9D 1.0.0 imported into behavior_packs/BP; needs "
                  "the pack " +
                      kRp + " 1.0.0: install it too",
                  "\xE2\x80\x9C"
                  "Broken\xE2\x80\x9D was not imported: its manifest.json has format_version 9; "
                  "the game reads 1, 2 and 3",
                  "junk.mcpack was not imported: this file is not a pack the game can open (a pack is a ZIP "
                  "archive, and this file is not one): download the pack again from its author's page, as a "
                  ".mcpack or .mcaddon file"}));
    EXPECT_EQ(packs::headline(o, "en"), "Partly imported");
    // One refused pack is enough to make ok() false, even though another was imported; the
    // headline is what tells a partial import from a failed one.
    EXPECT_FALSE(o.ok());
    EXPECT_EQ(folders(), std::vector<std::string>{"behavior_packs/BP"});
}

// Dependencies are the game's to resolve when a world starts: a pair imports in either order, and
// the outcome says what is still missing.
TEST_F(PacksTest, AMissingDependencyImportsAndSaysWhatToInstall) {
    for (const bool bpFirst : {true, false}) {
        SCOPED_TRACE(bpFirst ? "behaviour pack first" : "resource pack first");
        // The second round needs an empty game again, or the pack that is meant to come first
        // would find its partner already installed.
        fs::remove_all(game);
        const auto first = import(bpFirst ? "bp.mcpack" : "rp.mcpack", mcpack(bpFirst ? bp() : rp()));
        EXPECT_TRUE(first.ok());
        // Only this order has something missing: the behaviour pack names kRp while the game is
        // empty. In the other order it comes second and finds the resource pack there, so its
        // needs must be empty.
        if (bpFirst) {
            ASSERT_EQ(first.packs[0].needs.size(), 1u);
            EXPECT_EQ(first.packs[0].needs[0].uuid, kRp);
            EXPECT_EQ(packs::headline(first, "en"), "Imported; needs another pack");
        }
        const auto second = import(bpFirst ? "rp.mcpack" : "bp.mcpack", mcpack(bpFirst ? rp() : bp()));
        EXPECT_TRUE(second.ok());
        EXPECT_TRUE(second.packs[0].needs.empty());
        EXPECT_EQ(folders(), (std::vector<std::string>{"behavior_packs/bp", "resource_packs/rp"}));
    }
    // A dependency held in another version is the game's to judge too.
    const auto other = import("bp2.mcaddon", addon(bp({2, 0, 0}), rp({1, 5, 0})));
    EXPECT_TRUE(other.ok());
}

TEST_F(PacksTest, SameOrLowerVersionIsAlreadyThereAndAHigherOneReplaces) {
    // The marker text shows which copy is on disk, since the manifests alone would not tell
    // "first" from "again". The version is a json value so that it can be an array or a text.
    auto rpFile = [&](json version, const std::string& marker) {
        return zipBytes({{"manifest.json", text(rp(version))}, {"marker.txt", marker}});
    };
    const auto results = [](const packs::FileOutcome& o) { return o.packs.at(0).result; };
    EXPECT_EQ(results(import("rp.mcpack", rpFile({1, 0, 0}, "first"))), packs::Result::Imported);
    EXPECT_EQ(results(import("rp.mcpack", rpFile({1, 0, 0}, "again"))), packs::Result::AlreadyThere);
    // The installed version is the array [1, 0, 0] and the new one the text "1.1.0", so the two
    // forms must compare as the same kind of value.
    const auto newer = import("rp-new.mcpack", rpFile("1.1.0", "newer"));
    EXPECT_EQ(results(newer), packs::Result::Replaced);
    EXPECT_EQ(words(newer)[0], "resource pack \xE2\x80\x9CTest RP\xE2\x80\x9D updated from 1.0.0 to 1.1.0");
    // 1.0.5 has the higher last number but the lower middle one, and the middle one is compared
    // first: 0 is below 1, so the installed 1.1.0 stays.
    EXPECT_EQ(results(import("rp-old.mcpack", rpFile({1, 0, 5}, "older"))), packs::Result::AlreadyThere);
    // As in semantic versioning, a pre-release ranks below its release, so 1.1.0-beta must not
    // replace 1.1.0.
    EXPECT_EQ(results(import("rp-pre.mcpack", rpFile("1.1.0-beta", "beta"))), packs::Result::AlreadyThere);
    // The update came from rp-new.mcpack, yet the pack keeps the folder of its first import;
    // neither "rp-new" nor a second copy may appear.
    EXPECT_EQ(folders(), std::vector<std::string>{"resource_packs/rp"});
    EXPECT_EQ(readText(game + "/resource_packs/rp/marker.txt"), "newer");
    const auto again = import("rp.mcpack", rpFile({1, 0, 0}, "again"));
    EXPECT_EQ(words(again)[0], "resource pack \xE2\x80\x9CTest RP\xE2\x80\x9D 1.0.0 is already in the game");
    EXPECT_EQ(packs::headline(again, "en"), "Already in the game");
    // Finding the pack already there counts as success, so opening the same file twice is no error
    // for the user.
    EXPECT_TRUE(again.ok());

    // Behaviour and resource packs share one space of UUIDs and versions.
    json sameUuid = manifestJson(2, "Now BP", kRp, "data", kBpMod, {2, 0, 0});
    EXPECT_EQ(results(import("bp.mcpack", mcpack(sameUuid))), packs::Result::Replaced);
    EXPECT_EQ(folders(), std::vector<std::string>{"behavior_packs/bp"});
    // 1.9.0 is below 2.0.0, so the resource pack is turned down by a version that is now held by a
    // behaviour pack.
    EXPECT_EQ(results(import("rp.mcpack", rpFile({1, 9, 0}, "lower"))), packs::Result::AlreadyThere);
}

TEST_F(PacksTest, PacksOfTheSameNameGetFoldersOfTheirOwn) {
    import("p.mcpack", mcpack(rp()));
    import("p.mcpack", mcpack(manifestJson(2, "Other", kOther, "resources", kOtherMod)));
    // The two packs differ in UUID, so neither replaces the other. The second finds the folder "p"
    // taken and gets the suffix _2.
    EXPECT_EQ(folders(), (std::vector<std::string>{"resource_packs/p", "resource_packs/p_2"}));
}

// The words of issue-prone outcomes, in each display language.
TEST(PackWords, AreThereInEveryLanguage) {
    const std::vector<packs::Why> whys = {packs::Why::JavaEdition, packs::Why::NestedFolder, packs::Why::NotAPackFiles};
    // The set is shared by all languages, so a sentence copied untranslated from one table to
    // another fails just like one used for two reasons.
    std::set<std::string> seen;
    for (const char* lang : {"en", "ru", "es", "pt", "ar"}) {
        SCOPED_TRACE(lang);
        // The index is a reason's number below kWhyCount, so a newly added reason is checked in
        // each language without a change here; entry 0 is left out.
        for (std::size_t i = 1; i < packs::kWhyCount; ++i) {
            const std::string w = packs::wordsFor(lang).reasons[i];
            EXPECT_FALSE(w.empty()) << i;
            EXPECT_TRUE(seen.insert(w).second) << "the same words twice: " << w;
        }
        const std::string need = packs::needWords({kRp, "1.0.0"}, lang);
        // Whatever the language, the UUID must appear unchanged, because the user needs it to find
        // the missing pack.
        EXPECT_NE(need.find(kRp), std::string::npos);
        EXPECT_TRUE(seen.insert(need).second);
        EXPECT_TRUE(seen.insert(packs::kindWords(packs::PackKind::WorldTemplate, lang)).second);
    }
    // The last value of the refusal is the number the sentence needs, and its unit depends on the
    // reason: here 3 files, further down a size in bytes.
    EXPECT_EQ(packs::reasonWords({packs::Why::NotAPackFiles, {}, 3}, "ru"),
              "этот файл не набор (это ZIP из 3 файлов, и ни один из них не manifest.json)");
    EXPECT_EQ(packs::needWords({kRp, "1.0.0"}, "en"), "needs the pack " + kRp + " 1.0.0: install it too");
    EXPECT_EQ(packs::reasonWords({packs::Why::Damaged, {}, 0}, "en"), "the file is damaged");
    // 1ull << 30 is 1073741824 bytes, which the words must show as 1 GiB.
    EXPECT_EQ(packs::reasonWords({packs::Why::UnpacksTooLarge, {}, 1ull << 30}, "en"), "it unpacks to more than 1 GiB");
    // Addresses are compared, not contents: a language without a table must get the English table
    // itself, so wordsFor has to return a reference and not a copy.
    EXPECT_EQ(&packs::wordsFor("fr"), &packs::wordsEn());
}

}  // namespace
