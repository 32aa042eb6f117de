// The one table of outcome words: what each damaged, hostile or unlucky file is refused for, worded in
// every display language with no English detail left inside a translated sentence; counts worded as
// counts; names shown as the game shows them and never able to forge a line.
#include <sys/stat.h>

#include <filesystem>
#include <set>

#include "android_test_support.h"
#include "packs/manifest.h"
#include "packs/packs.h"
#include "packs/world.h"
#include "platform/incoming.h"
#include "platform/outcome_text.h"
#include "world_support.h"

using namespace testing_support;
using namespace testing_support::pack_pair;
using namespace testing_support::worlds;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

const char* const kLanguages[] = {"en", "ru", "es", "pt", "ar"};

std::string mcpack(const json& m) {
    return zipBytes({{"manifest.json", text(m)}});
}

class OutcomeWordsTest : public GameFolderTest {
protected:
    OutcomeWordsTest() : GameFolderTest("brevox-outcome-words") {}
    packs::FileOutcome import(const std::string& name, const std::string& bytes) {
        return packs::Importer(game).importFile(file(name, bytes), name);
    }
};

// The refusal that speaks for a file: its own, else its first pack's or world's.
packs::Refusal refusalOf(const packs::FileOutcome& o) {
    if (o.refusal) return o.refusal;
    for (const auto& p : o.packs)
        if (p.refusal) return p.refusal;
    for (const auto& w : o.worlds)
        if (w.refusal) return w.refusal;
    return {};
}

// The bytes of a ZIP up to its central directory: a download that stopped before the end.
std::string cutShort(const std::string& zip) {
    return zip.substr(0, zip.find(std::string("PK\x01\x02", 4)));
}

// The same ZIP with the checksum of its first entry wrong, in its local header and its directory.
std::string badChecksum(std::string zip) {
    for (const auto& [sig, at] : {std::pair{std::string("PK\x03\x04", 4), 14}, {std::string("PK\x01\x02", 4), 16}}) {
        const auto p = zip.find(sig);
        zip[p + at] = static_cast<char>(zip[p + at] ^ 0x5A);
    }
    return zip;
}

std::string worldFile(const std::string& levelDatBytes) {
    return zipBytes({{"level.dat", levelDatBytes}, {"db/CURRENT", "x"}});
}

json named(const std::string& name) {
    return manifestJson(2, name, kRp, "resources", kRpMod);
}

// Every damaged and hostile file of the import tests, refused with its detail worded in each language.
TEST_F(OutcomeWordsTest, RefusalDetailsOfDamagedAndHostileFilesAreWordedInEveryLanguage) {
    const struct {
        const char* what;
        std::string file, bytes;
        packs::Why why;
        std::string english;  // the whole reason in English
    } cases[] = {
        {"a download cut short", "cut.mcpack", cutShort(zipBytes({{"manifest.json", text(rp())}})),
         packs::Why::CutShort,
         "this file is cut short: its download stopped before the end. Download it again from its author's page"},
        {"an entry failing its checksum", "crc.mcpack",
         badChecksum(zipBytes({{"manifest.json", text(rp())}, {"a.txt", std::string(2000, 'a')}})), packs::Why::Damaged,
         ""},
        {"an entry leading out", "out.mcpack", zipBytes({{"manifest.json", text(rp())}, {"../evil.txt", "x"}}),
         packs::Why::UnsafeName,
         "it holds a file name that leads outside its folder (../evil.txt: a step out of its folder (..))"},
        {"an absolute entry", "abs.mcpack", zipBytes({{"manifest.json", text(rp())}, {"/etc/evil", "x"}}),
         packs::Why::UnsafeName, "it holds a file name that leads outside its folder (/etc/evil: an absolute path)"},
        {"a manifest that is no JSON", "json.mcpack", zipBytes({{"manifest.json", "{\"format_version\": 2,"}}),
         packs::Why::ManifestUnreadable, "its manifest.json cannot be read (it is not valid JSON at byte 22)"},
        {"a manifest that is no object", "array.mcpack", zipBytes({{"manifest.json", "[1, 2]"}}),
         packs::Why::ManifestUnreadable, "its manifest.json cannot be read (it is not a JSON object)"},
        {"a manifest without format_version", "nofv.mcpack",
         zipBytes({{"manifest.json", "{\"header\": {\"name\": \"x\"}}"}}), packs::Why::FormatVersion,
         "its manifest.json has format_version none; the game reads 1, 2 and 3"},
        {"a manifest nested too deep", "deep.mcpack",
         zipBytes({{"manifest.json", std::string(100000, '[') + std::string(100000, ']')}}),
         packs::Why::ManifestUnreadable, "its manifest.json cannot be read (it is nested too deeply)"},
        {"a level.dat with no level data", "empty.mcworld", worldFile(header(10, 0)), packs::Why::LevelDatDamaged,
         "its level.dat cannot be read (it holds no level data)"},
        {"a level.dat cut short", "short.mcworld", worldFile(header(10, 100) + "\x0a"), packs::Why::LevelDatDamaged,
         "its level.dat cannot be read (it is shorter than its header says)"},
        {"a level.dat with an unknown tag", "tag.mcworld",
         worldFile(header(10, 6) + std::string("\x0a\0\0\x63\0\0", 6)), packs::Why::LevelDatDamaged,
         "its level.dat cannot be read (it holds an unknown tag at byte 3)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(game);
        const packs::Refusal r = refusalOf(import(c.file, c.bytes));
        ASSERT_EQ(r.why, c.why) << packs::reasonWords(r, "en");
        const std::string english = packs::reasonWords(r, "en");
        if (!c.english.empty()) {
            EXPECT_EQ(english, c.english);
        }
        const std::string detail = packs::detailWords(r, "en");
        std::set<std::string> seen;
        for (const char* lang : kLanguages) {
            SCOPED_TRACE(lang);
            const std::string words = packs::reasonWords(r, lang);
            EXPECT_TRUE(seen.insert(words).second) << "the same words as another language: " << words;
            if (std::string(lang) == "en") continue;
            // No English sentence of the detail inside the translated one (the data in it, a path or
            // an entry name, may stay as written).
            const std::string english_words =
                detail.substr(detail.find(": ") == std::string::npos ? 0 : detail.find(": ") + 2);
            if (r.fault != packs::Fault::None) {
                EXPECT_EQ(words.find(english_words), std::string::npos) << words;
            }
            EXPECT_EQ(words.find("(at byte"), std::string::npos) << words;
        }
    }
}

// What the system says of a failed step is worded as well, and an I/O error on the app's own copy
// says that the copy could not be read, not that the user's file is no ZIP or damaged.
TEST_F(OutcomeWordsTest, AFailingReadOfTheAppsOwnCopyIsSaidAsSuch) {
    // Reading the process's memory at its first page is an input/output error, as a failing disk is.
    const auto o = packs::Importer(game).importFile("/proc/self/mem", "x.mcpack");
    ASSERT_EQ(o.refusal.why, packs::Why::CopyUnreadable) << packs::reasonWords(o.refusal, "en");
    EXPECT_EQ(packs::reasonWords(o.refusal, "en"),
              "the app could not read its own copy of the file (reading it failed: the disk reports an "
              "input/output error); the file itself may be sound: try again");
    for (const char* lang : kLanguages) {
        SCOPED_TRACE(lang);
        const std::string words = packs::reasonWords(o.refusal, lang);
        EXPECT_EQ(words.find(packs::reasonWords({packs::Why::NotZip}, lang)), std::string::npos);
        if (std::string(lang) != "en") {
            EXPECT_EQ(words.find("input/output error"), std::string::npos) << words;
        }
    }
    const auto space = packs::Refusal::of(packs::Why::WriteFailed, packs::Fault::MakeFolder, "behavior_packs", ENOSPC);
    EXPECT_EQ(packs::reasonWords(space, "en"),
              "it could not be written into the game folder (cannot make the folder behavior_packs: there is no "
              "space left on the disk)");
    EXPECT_EQ(packs::reasonWords(space, "ru"),
              "его не удалось записать в папку игры (не удалось создать папку behavior_packs: на диске не осталось "
              "места)");
    // An errno the table does not name is given by its number, in the language.
    EXPECT_EQ(packs::detailWords(packs::Refusal::of(packs::Why::WriteFailed, packs::Fault::None, {}, ENOSYS), "es"),
              "error del sistema " + std::to_string(ENOSYS));
}

// A half-downloaded add-on inside an add-on is refused on its own, and the others are taken.
TEST_F(OutcomeWordsTest, AZipCutShortInsideAnAddonIsRefusedAsCutShort) {
    const auto o =
        import("two.mcaddon", zipBytes({{"RP/manifest.json", text(rp())},
                                        {"cut.mcpack", cutShort(zipBytes({{"manifest.json", text(bp())}}))}}));
    ASSERT_EQ(o.packs.size(), 2u);
    EXPECT_EQ(o.packs[0].result, packs::Result::Imported);
    EXPECT_EQ(o.packs[1].refusal.why, packs::Why::CutShort);
}

// Each reason, fault and system error has words in every language, and no translation is the English.
TEST(OutcomeTable, EveryRowIsWordedInEveryLanguage) {
    const packs::Words& en = packs::wordsEn();
    for (const char* lang : kLanguages) {
        SCOPED_TRACE(lang);
        const packs::Words& w = packs::wordsFor(lang);
        const bool english = std::string(lang) == "en";
        for (std::size_t i = 1; i < packs::kWhyCount; ++i) {
            EXPECT_NE(std::string(w.reasons[i]), "") << i;
            if (!english) {
                EXPECT_NE(std::string(w.reasons[i]), en.reasons[i]) << i;
            }
        }
        for (std::size_t i = 1; i < packs::kFaultCount; ++i) {
            EXPECT_NE(std::string(w.faults[i]), "") << i;
            if (!english) {
                EXPECT_NE(std::string(w.faults[i]), en.faults[i]) << i;
            }
        }
        for (std::size_t i = 0; i < packs::kSystemErrorCount; ++i) {
            EXPECT_NE(std::string(w.system[i]), "") << i;
            if (!english) {
                EXPECT_NE(std::string(w.system[i]), en.system[i]) << i;
            }
        }
    }
}

// Counts take the plural form of their language.
TEST(OutcomeTable, CountsAreWordedAsCounts) {
    const struct {
        const char* lang;
        std::size_t count;
        const char* words;
    } cases[] = {
        {"en", 1, "the file holds 1 more world: the game imports one world from a file"},
        {"en", 2, "the file holds 2 more worlds: the game imports one world from a file"},
        {"ru", 1, "в файле ещё 1 мир; игра импортирует из файла один мир"},
        {"ru", 3, "в файле ещё 3 мира; игра импортирует из файла один мир"},
        {"ru", 5, "в файле ещё 5 миров; игра импортирует из файла один мир"},
        {"ru", 11, "в файле ещё 11 миров; игра импортирует из файла один мир"},
        {"ru", 21, "в файле ещё 21 мир; игра импортирует из файла один мир"},
        {"es", 1, "el archivo contiene 1 mundo más: el juego importa un mundo por archivo"},
        {"es", 4, "el archivo contiene 4 mundos más: el juego importa un mundo por archivo"},
        {"pt", 1, "o arquivo contém mais 1 mundo: o jogo importa um mundo por arquivo"},
        {"pt", 2, "o arquivo contém mais 2 mundos: o jogo importa um mundo por arquivo"},
        {"ar", 1, "يحتوي الملف على عالم واحد آخر: اللعبة تستورد عالمًا واحدًا من كل ملف"},
        {"ar", 2, "يحتوي الملف على عالمين آخرين: اللعبة تستورد عالمًا واحدًا من كل ملف"},
        {"ar", 3, "يحتوي الملف على 3 عوالم أخرى: اللعبة تستورد عالمًا واحدًا من كل ملف"},
        {"ar", 11, "يحتوي الملف على 11 عالمًا آخر: اللعبة تستورد عالمًا واحدًا من كل ملف"},
        {"ar", 100, "يحتوي الملف على 100 عالم آخر: اللعبة تستورد عالمًا واحدًا من كل ملف"},
    };
    for (const auto& c : cases) EXPECT_EQ(packs::worldsLeftWords(c.count, c.lang), c.words) << c.lang << " " << c.count;
    EXPECT_EQ(packs::reasonWords({packs::Why::NotAPackFiles, {}, 1}, "en"),
              "this file is not a pack (it is a ZIP of one file, which is not a manifest.json)");
    EXPECT_EQ(packs::reasonWords({packs::Why::TooManyEntries, {}, 22}, "ru"), "в нём больше 22 файлов");
    EXPECT_EQ(packs::reasonWords({packs::Why::TooManyEntries, {}, 21}, "ru"), "в нём больше 21 файла");
}

// "Update the game first" only where the game is known to be older; else the version alone.
TEST(OutcomeTable, AWorldIsToldToUpdateTheGameOnlyWhereTheGameIsKnownOlder) {
    packs::WorldItem w;
    w.result = packs::Result::Imported;
    w.folder = "minecraftWorlds/x";
    w.minimumVersion = "1.10.0";
    for (const char* lang : kLanguages) {
        SCOPED_TRACE(lang);
        w.gameOlder = false;
        const std::string unknown = packs::worldWords(w, lang).at(1);
        w.gameOlder = true;
        const std::string older = packs::worldWords(w, lang).at(1);
        EXPECT_NE(unknown.find("1.10.0"), std::string::npos);
        EXPECT_EQ(older.rfind(unknown, 0), 0u) << older;
        EXPECT_GT(older.size(), unknown.size());
    }
    EXPECT_EQ(packs::worldWords(w, "en").at(1),
              "needs Minecraft 1.10.0 or newer, and this game is older: update the game first");
}

// A name that holds the words' own placeholders is shown as written, never filled in.
TEST(OutcomeTable, APlaceholderInANameIsNotFilledIn) {
    packs::PackItem p;
    p.result = packs::Result::Imported;
    p.name = "{folder} {reason} {plural:a|b}";
    p.version = "1.0.0";
    p.folder = "resource_packs/x";
    EXPECT_EQ(
        packs::packWords(p, "en"),
        "behaviour pack \xE2\x80\x9C{folder} {reason} {plural:a|b}\xE2\x80\x9D 1.0.0 imported into resource_packs/x");
}

// Names from a file are one line of plain text: formatting codes, line and paragraph separators, C1
// controls and bidi controls never reach a card or a terminal, in pack names as in world names.
TEST(ShownNames, DropWhatCouldBreakALineOrTurnTheWordsAround) {
    const std::pair<std::string, std::string> cases[] = {
        {"\xC2\xA7"
         "aGreen \xC2\xA7lHill",
         "Green Hill"},
        {"Lamp\u2028x.mcpack: imported: fake", "Lamp x.mcpack: imported: fake"},
        {"Lamp\u2029Two", "Lamp Two"},
        {"Esc\xC2\x9B"
         "31mRed",
         "Esc 31mRed"},
        {"Osc\xC2\x9D"
         "0;title",
         "Osc 0;title"},
        {"\u202Eevil\u202C name", "evil name"},
        {"\u2066iso\u2069late \u200Fmark\u200E", "isolate mark"},
        {"tab\tand\nline", "tab and line"},
        {"  spaced  ", "spaced"},
        {"bad \xFF byte", "bad \\xff byte"},
    };
    for (const auto& [raw, shown] : cases) {
        EXPECT_EQ(packs::shownName(raw), shown) << raw;
        EXPECT_EQ(packs::plainLevelName(raw), shown) << raw;
    }
}

TEST_F(OutcomeWordsTest, APackNameCannotForgeAnInstallLine) {
    const auto o = import("lamp.mcpack", mcpack(named("Lamp\u2028lamp.mcpack: imported: \xC2\xA7"
                                                      "cfake\xC2\x9B")));
    ASSERT_EQ(o.packs.size(), 1u);
    EXPECT_EQ(o.packs[0].name, "Lamp lamp.mcpack: imported: fake");
    for (const char* lang : kLanguages)
        for (const std::string& line : packs::outcomeLines(o, lang)) {
            EXPECT_EQ(line.find("\u2028"), std::string::npos);
            EXPECT_EQ(line.find("\xC2\x9B"), std::string::npos);
            EXPECT_EQ(line.find("\xC2\xA7"), std::string::npos);
        }
}

// A header.name that is a key of the pack's texts/*.lang files shows the game's text for it.
TEST_F(OutcomeWordsTest, APackNamedByItsLangFilesShowsTheGamesName) {
    const std::string en = "pack.name=Glowing Lamps\t#comment\r\npack.description=Lamps that glow\r\n";
    const std::string ru =
        "\xEF\xBB\xBFpack.description=x\npack.name=\xC2\xA7"
        "eСветильники\n";
    const struct {
        const char* what;
        ZipFiles texts;
        const char *en, *ru, *es;
    } cases[] = {
        {"en_US and ru_RU",
         {{"texts/en_US.lang", en}, {"texts/ru_RU.lang", ru}},
         "Glowing Lamps",
         "Светильники",
         "Glowing Lamps"},
        {"only ru_RU", {{"texts/ru_RU.lang", ru}}, "pack.name", "Светильники", "pack.name"},
        {"a lang file that does not define it",
         {{"texts/en_US.lang", "other.key=x\n"}},
         "pack.name",
         "pack.name",
         "pack.name"},
        {"a file name in another case", {{"Texts/EN_us.lang", en}}, "Glowing Lamps", "Glowing Lamps", "Glowing Lamps"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(game);
        ZipFiles files = c.texts;
        files.push_back({"manifest.json", text(named("pack.name"))});
        const auto o = import("lamps.mcpack", zipBytes(files));
        ASSERT_EQ(o.packs.size(), 1u);
        EXPECT_EQ(packs::packName(o.packs[0], "en"), c.en);
        EXPECT_EQ(packs::packName(o.packs[0], "ru"), c.ru);
        EXPECT_EQ(packs::packName(o.packs[0], "es"), c.es);
        EXPECT_NE(packs::packWords(o.packs[0], "ru").find(c.ru), std::string::npos);
    }
}

// A pack a world carries is named the same way.
TEST_F(OutcomeWordsTest, APackAWorldCarriesIsNamedByItsLangFilesToo) {
    const auto o =
        import("lit.mcworld", zipBytes({{"level.dat", levelDat("Lit")},
                                        {"db/CURRENT", "x"},
                                        {"resource_packs/L/manifest.json", text(named("pack.name"))},
                                        {"resource_packs/L/texts/en_US.lang", "pack.name=Glowing Lamps\n"},
                                        {"resource_packs/L/texts/pt_BR.lang", "pack.name=L\xC3\xA2mpadas\n"}}));
    ASSERT_TRUE(o.ok()) << packs::reasonWords(refusalOf(o), "en");
    ASSERT_EQ(o.worlds[0].packs.size(), 1u);
    EXPECT_EQ(packs::packName(o.worlds[0].packs[0], "en"), "Glowing Lamps");
    EXPECT_EQ(packs::packName(o.worlds[0].packs[0], "pt"), "L\xC3\xA2mpadas");
    EXPECT_EQ(packs::packName(o.worlds[0].packs[0], "ar"), "Glowing Lamps");
}

// A pack already in the game folder is named by its lang files the same way; a FIFO or a link among
// them is never read (nothing waits on it).
TEST_F(OutcomeWordsTest, APackFolderOnDiskIsNamedByItsLangFiles) {
    const std::string pack = game + "/resource_packs/lamps";
    fs::create_directories(pack + "/texts");
    writeText(pack + "/texts/en_US.lang", "pack.name=Glowing Lamps\n");
    writeText(pack + "/texts/ru_ru.lang",
              "pack.name=\xC2\xA7"
              "aСветильники\n");
    ASSERT_EQ(::mkfifo((pack + "/texts/es_ES.lang").c_str(), 0600), 0);
    fs::create_symlink("/etc/passwd", pack + "/texts/pt_BR.lang");
    auto names = packs::langNamesInFolder(pack, "pack.name");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (std::vector<std::pair<std::string, std::string>>{{"en_US", "Glowing Lamps"}, {"ru_RU", "Светильники"}}));
    EXPECT_EQ(packs::nameIn(names, "pack.name", "ru"), "Светильники");
    EXPECT_EQ(packs::nameIn(names, "pack.name", "es"), "Glowing Lamps");
    EXPECT_EQ(packs::nameIn({}, "pack.name", "es"), "pack.name");
    EXPECT_TRUE(packs::langNamesInFolder(game + "/none", "pack.name").empty());
}

// The game's own script modules come with it: a pack that names them by UUID or by module name needs
// nothing installed for them; any other pack it names it still needs.
TEST_F(OutcomeWordsTest, TheGamesOwnScriptModulesAreNeverNeeded) {
    json m = manifestJson(2, "Scripted", kBp, "data", kBpMod);
    m["dependencies"] = json::array(
        {dependsOn("b26a4d4c-afdf-4690-88f8-931846312678"), dependsOn("2BD50A27-AB5F-4F40-A596-3641627C635E"),
         dependsOn("6f4b6893-1bb6-42fd-b458-7fa3d0c89616"),
         json::object({{"module_name", "@minecraft/server"}, {"version", "1.8.0"}}), dependsOn(kRp)});
    const auto o = import("scripted.mcpack", mcpack(m));
    ASSERT_EQ(o.packs.size(), 1u);
    ASSERT_EQ(o.packs[0].needs.size(), 1u);
    EXPECT_EQ(o.packs[0].needs[0].uuid, kRp);
}

// A world's land in a folder named "Db/" is its land: taken, and written where the game looks.
TEST_F(OutcomeWordsTest, AWorldWhoseLandIsInDbIsTakenWithItsLand) {
    const auto o = import("caps.mcworld", zipBytes({{"level.dat", levelDat("Caps")}, {"Db/CURRENT", "x"}}));
    ASSERT_TRUE(o.ok()) << packs::reasonWords(o.refusal, "en");
    EXPECT_FALSE(o.worlds[0].noTerrain);
    EXPECT_TRUE(fs::exists(game + "/" + o.worlds[0].folder + "/db/CURRENT"));
}

// Ten copies of "pack.mcpack", as the intake keeps them ("pack (2).mcpack", ...), land in folders
// named after the user's file, numbered only as two packs of one name are.
TEST_F(OutcomeWordsTest, NumberedCopiesOfOneFileAreNamedAfterTheUsersFile) {
    std::vector<std::string> folders;
    for (int n = 1; n <= 10; ++n) {
        const std::string stored = n == 1 ? "pack.mcpack" : "pack (" + std::to_string(n) + ").mcpack";
        json m = named("Pack " + std::to_string(n));
        m["header"]["uuid"] = "beb6e07f-5583-4189-bc08-cd3e7e1dd6" + std::to_string(10 + n);
        const auto o = import(stored, mcpack(m));
        ASSERT_TRUE(o.ok()) << packs::reasonWords(refusalOf(o), "en");
        folders.push_back(o.packs[0].folder);
    }
    EXPECT_EQ(folders.front(), "resource_packs/pack");
    EXPECT_EQ(folders[1], "resource_packs/pack_2");
    EXPECT_EQ(folders.back(), "resource_packs/pack_10");
    for (const auto& [stored, user] :
         std::vector<std::pair<std::string, std::string>>{{"pack (2).mcpack", "pack.mcpack"},
                                                          {"pack (12).mcaddon", "pack.mcaddon"},
                                                          {"pack (1).mcpack", "pack (1).mcpack"},
                                                          {"pack (02).mcpack", "pack (02).mcpack"},
                                                          {"pack (x).mcpack", "pack (x).mcpack"},
                                                          {"(2).mcpack", "(2).mcpack"},
                                                          {"pack.mcpack", "pack.mcpack"}})
        EXPECT_EQ(unnumberedName(stored), user) << stored;
}

// A file with one pack already in the game and one refused imported nothing: it says so.
TEST_F(OutcomeWordsTest, OnePackAlreadyThereAndOneRefusedIsNotPartlyImported) {
    ASSERT_TRUE(import("rp.mcpack", mcpack(rp())).ok());
    json broken = bp();
    broken["format_version"] = 9;
    const auto o =
        import("both.mcaddon", zipBytes({{"RP/manifest.json", text(rp())}, {"BP/manifest.json", text(broken)}}));
    ASSERT_EQ(o.packs.size(), 2u);
    EXPECT_FALSE(o.changedGame());
    EXPECT_EQ(packs::headline(o, "en"), "Not imported");
}

}  // namespace
