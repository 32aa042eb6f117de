// The content opener of this machine: which paths it takes, that it imports off the main thread
// and reports the outcome back to it, and the outcome's words in the display language.
#include <filesystem>

#include "android_test_support.h"
#include "packs/digest.h"
#include "packs/packs.h"
#include "platform/android.h"
#include "platform/handover.h"

using namespace testing_support;
using namespace testing_support::pack_pair;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

std::string mcpack(const json& m) {
    return zipBytes({{"manifest.json", m.dump(2)}});
}

class ContentOpenerTest : public AndroidTest {};

TEST_F(ContentOpenerTest, RefusesPathsOutsideAppStorage) {
    const std::string pack = mcpack(rp());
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
        {"", "an empty path: there is no such file"},
    };
    for (const auto& [path, line] : cases) {
        SCOPED_TRACE(path);
        openContent(path);
        EXPECT_EQ(events.back(), "open-content " + path);
        EXPECT_EQ(openerLines(), std::vector<std::string>{"Content opener: refused " + line});
        const auto o = outcome(path);
        EXPECT_EQ(o.state, Handover::State::Done);
        EXPECT_FALSE(o.ok);
        EXPECT_EQ(o.reason, line.substr(line.rfind(": ") + 2));
    }
    EXPECT_EQ(gameFolders(), std::vector<std::string>{});
}

TEST_F(ContentOpenerTest, ImportsOffTheMainThreadAndReportsBackToIt) {
    const std::string path =
        store("pair.mcaddon", zipBytes({{"TestBP/manifest.json", bp().dump()}, {"TestRP/manifest.json", rp().dump()}}));
    EXPECT_EQ(outcome("pair.mcaddon").state, Handover::State::Unknown);
    auto activity = bridge->FindClass(AndroidBridge::kHostClass)->GetStatic("currentActivity");
    bridge->FindClass(standins::kContentOpenerClass)->CallStatic("OpenContent", {activity, path});
    // Until the main thread has run the import's report, the outcome is pending and unlogged.
    bridge->contentOpener().waitIdle();
    EXPECT_EQ(outcome("pair.mcaddon").state, Handover::State::Pending);
    EXPECT_EQ(openerLines(), std::vector<std::string>{});
    settle();
    EXPECT_EQ(
        openerLines(),
        (std::vector<std::string>{
            "Content opener: imported behaviour pack \"Test BP\" 1.0.0 from pair.mcaddon into behavior_packs/TestBP",
            "Content opener: imported resource pack \"Test RP\" 1.0.0 from pair.mcaddon into resource_packs/TestRP"}));
    const auto o = outcome("pair.mcaddon");
    EXPECT_EQ(o.state, Handover::State::Done);
    EXPECT_TRUE(o.ok);
    EXPECT_EQ(o.headline, "Imported into the game");
    ASSERT_EQ(o.packs.size(), 2u);
    EXPECT_EQ(o.packs[0].result, packs::Result::Imported);
    EXPECT_EQ(o.packs[0].name, "Test BP");
    EXPECT_EQ(o.packs[0].folder, "behavior_packs");
    EXPECT_EQ(o.packs[1].folder, "resource_packs");

    // The same file again: a later serial, every pack already there.
    openContent(path);
    const auto again = outcome("pair.mcaddon", "ru");
    EXPECT_GT(again.serial, o.serial);
    EXPECT_TRUE(again.ok);
    EXPECT_EQ(again.headline, "Уже есть в игре");
    EXPECT_EQ(again.packs[0].result, packs::Result::AlreadyThere);
    EXPECT_EQ(again.packs[0].words, "набор поведения «Test BP» 1.0.0 уже есть в игре");
    EXPECT_EQ(
        openerLines()[0],
        "Content opener: skipped behaviour pack \"Test BP\" 1.0.0 from pair.mcaddon: the game already holds version "
        "1.0.0");
}

TEST_F(ContentOpenerTest, TellsWhatIsMissingAndWhyAFileIsRefusedInTheDisplayLanguage) {
    openContent(store("bp.mcpack", mcpack(bp())));
    EXPECT_EQ(openerLines(),
              (std::vector<std::string>{"Content opener: imported behaviour pack \"Test BP\" 1.0.0 from bp.mcpack into "
                                        "behavior_packs/bp",
                                        "Content opener: behaviour pack \"Test BP\" from bp.mcpack needs the pack " +
                                            kRp + " 1.0.0: install it too"}));
    const auto needs = outcome("bp.mcpack", "es");
    EXPECT_TRUE(needs.ok);
    EXPECT_EQ(needs.headline, "Importado; necesita otro paquete");
    EXPECT_EQ(needs.packs[0].needs, std::vector<std::string>{kRp + " 1.0.0"});

    openContent(store("java.mcpack", zipBytes({{"pack.mcmeta", "{}"}})));
    EXPECT_EQ(openerLines(),
              std::vector<std::string>{"Content opener: refused java.mcpack: this is a Java edition pack; "
                                       "it does not work in this game"});
    const auto java = outcome("java.mcpack", "pt");
    EXPECT_FALSE(java.ok);
    EXPECT_EQ(java.headline, "Não importado");
    EXPECT_EQ(java.reason, "este é um pacote da Java Edition; ele não funciona neste jogo");
    EXPECT_TRUE(java.packs.empty());
    EXPECT_EQ(outcome("java.mcpack", "ar").headline, "لم يتم الاستيراد");
}

// A killed import is undone as soon as the app starts, before any Install: its staged folder goes
// and the pack it had moved aside comes back.
TEST_F(ContentOpenerTest, FinishesWhatAKilledImportLeftWhenTheAppStarts) {
    bridge->contentOpener().waitIdle();  // the app's own opener has made its start-up pass
    writeText(game() + "/resource_packs/.import-9-a/.rp", "");
    writeText(game() + "/resource_packs/.import-9-a/rp/manifest.json", rp().dump());
    writeText(game() + "/behavior_packs/.replaced-9-a/bp/manifest.json", bp().dump());
    const json moves = json::array({{{"folder", "resource_packs/rp"},
                                     {"staged", "resource_packs/.import-9-a/rp"},
                                     {"replaces", "behavior_packs/bp"},
                                     {"backup", "behavior_packs/.replaced-9-a/bp"}}});
    // Sealed as the app seals its journals, with the game folder's key (kept in its lock file, which
    // taking the lock makes).
    {
        packs::Refusal why;
        packs::GameFolderLock lock(game(), why);
        ASSERT_FALSE(why);
    }
    const std::string key = readText(game() + "/.brevox-import.lock");
    const json journal = {{"format", 2},
                          {"tag", "9-a"},
                          {"moves", moves},
                          {"seal", packs::hmacHex(key, "journal\n9-a\n" + moves.dump())}};
    writeText(game() + "/.import-journal-9-a.json", journal.dump());
    std::vector<std::function<void()>> posted;
    {
        standins::ContentOpener opener(storage(), game(), eng->log(),
                                       [&](std::function<void()> f) { posted.push_back(f); });
        opener.waitIdle();
    }
    for (auto& f : posted) f();
    EXPECT_EQ(gameFolders(), std::vector<std::string>{"behavior_packs/bp"});
    EXPECT_EQ(readText(game() + "/behavior_packs/bp/manifest.json"), bp().dump());
    EXPECT_FALSE(fs::exists(game() + "/.import-journal-9-a.json"));
    const std::vector<std::string> said = {
        "Content opener: game folder recovered: put behavior_packs/bp back from its backup",
        "Content opener: game folder recovered: undid the unfinished import of .import-journal-9-a.json"};
    EXPECT_EQ(openerLines(), said);
}

}  // namespace
