// The card that shows what became of the latest hand-over, fed by a platform that reports outcomes.
#include <map>
#include <set>

#include "addons/InstallOutcome.h"
#include "catalogue/texts.h"
#include "config/Script.h"
#include "engine_test_support.h"
#include "platform/handover.h"
#include "platform/pack_outcome.h"
#include "platform/scene.h"
#include "platform/types.h"

using namespace testing_support;

namespace {

const char* kScene = R"({"objects": [{"name": "Root",
  "components": [{"type": "InstallOutcome", "fields": {"panel": "Root/Panel", "title": "Root/Panel/Title",
    "file": "Root/Panel/File", "body": "Root/Panel/Body", "closeText": "Root/Panel/Close/Label"}}],
  "children": [{"name": "Panel", "active": false, "children": [
    {"name": "Title", "label": {"text": ""}}, {"name": "File", "label": {"text": ""}},
    {"name": "Body", "label": {"text": ""}},
    {"name": "Close", "button": {"onClick": [{"object": "Root", "component": "InstallOutcome", "op": "Close"}]},
     "children": [{"name": "Label", "label": {"text": ""}}]}]}]}]})";

// Outcomes by the stored file's name; asked by its path.
class FakeHandovers final : public Handovers {
public:
    Handover latest(const std::string& path) const override {
        ++asked;
        auto it = outcomes.find(path.substr(path.find_last_of('/') + 1));
        if (it == outcomes.end()) {
            Handover h;
            h.path = path;
            return h;
        }
        Handover h = it->second;
        h.path = path;
        return h;
    }
    void set(const std::string& file, Handover h) {
        outcomes[file] = std::move(h);
        changed();
    }
    std::pair<std::uint64_t, std::uint64_t> progress() const override { return bytes; }
    void cancel() override { ++cancels; }
    std::map<std::string, Handover> outcomes;
    mutable int asked = 0;
    std::pair<std::uint64_t, std::uint64_t> bytes{0, 0};
    int cancels = 0;
};

class InstallOutcomeTest : public EngineTest {
protected:
    void start(const std::string& language = "en") {
        engine::EngineConfig cfg;
        cfg.language = language;
        writeText(assets + "/scenes/scenes.json", R"({"scenes": {"0": "s0.json"}})");
        writeText(assets + "/scenes/s0.json", kScene);
        make(cfg);
        auto h = std::make_unique<FakeHandovers>();
        fake = h.get();
        eng->setHandovers(std::move(h));
        ASSERT_TRUE(eng->start(0));
    }
    SceneObject* object(const std::string& path) { return eng->scene()->find(path); }
    std::string text(const std::string& path) { return object(path)->label()->text(); }
    FakeHandovers* fake = nullptr;
};

Handover done(std::uint64_t serial) {
    Handover h;
    h.state = Handover::State::Done;
    h.serial = serial;
    return h;
}

packs::PackItem item(packs::Result result, const std::string& name, packs::PackKind kind) {
    packs::PackItem p;
    p.result = result;
    p.name = name;
    p.kind = kind;
    p.version = "1.0.0";
    if (result == packs::Result::Refused)
        p.refusal = {packs::Why::ManifestField, "header.uuid", 0};
    else
        p.folder = std::string(packs::kindFolder(kind)) + "/" + name;
    return p;
}

TEST_F(InstallOutcomeTest, ShowsNothingWhereThePlatformCannotTell) {
    start();
    frames(3);
    EXPECT_FALSE(object("Root/Panel")->activeSelf());
    EXPECT_EQ(fake->asked, 0);  // nothing changed, nothing asked
}

TEST_F(InstallOutcomeTest, ShowsThePendingImportThenItsOutcomeAndCloses) {
    start();
    Handover pending;
    pending.state = Handover::State::Pending;
    pending.serial = 1;
    fake->set(Script::FileName2, pending);
    frames(1);
    EXPECT_TRUE(object("Root/Panel")->activeSelf());
    EXPECT_EQ(text("Root/Panel/Title"), "Importing into the game\xE2\x80\xA6");
    EXPECT_EQ(text("Root/Panel/File"), Script::FileName2);

    Handover o = done(1);
    o.outcome.packs = {item(packs::Result::Imported, "BP", packs::PackKind::Behavior),
                       item(packs::Result::Refused, "RP", packs::PackKind::Resource)};
    fake->set(Script::FileName2, o);
    frames(1);
    EXPECT_EQ(text("Root/Panel/Title"), "Partly imported");
    EXPECT_EQ(text("Root/Panel/Body"),
              "\xE2\x80\xA2 behaviour pack \xE2\x80\x9C"
              "BP\xE2\x80\x9D 1.0.0 imported into behavior_packs/BP\n"
              "\xE2\x80\xA2 \xE2\x80\x9C"
              "RP\xE2\x80\x9D was not imported: its manifest.json lacks a valid header.uuid\n\n"
              "Next: open Minecraft, create a world or edit one, and in the world's settings turn the pack on under "
              "Behavior Packs.");
    const int asked = fake->asked;
    frames(5);
    EXPECT_EQ(fake->asked, asked);  // frames between changes ask nothing

    auto* card = static_cast<InstallOutcome*>(eng->scene()->find("Root")->components()[0]);
    card->Close();
    EXPECT_FALSE(object("Root/Panel")->activeSelf());
}

// A long import shows how far it is, its button stops it; the outcome then ends on the game it went to.
TEST_F(InstallOutcomeTest, ALongImportShowsItsProgressCancelsAndNamesTheGame) {
    start();
    Handover pending;
    pending.state = Handover::State::Pending;
    pending.serial = 1;
    fake->set(Script::FileName2, pending);
    frames(1);
    EXPECT_EQ(text("Root/Panel/Close/Label"), "Cancel");
    fake->bytes = {412ull << 20, 1331ull << 20};
    frames(1);
    EXPECT_EQ(text("Root/Panel/Body"), "412 MiB of 1.3 GiB");
    auto* card = static_cast<InstallOutcome*>(eng->scene()->find("Root")->components()[0]);
    card->Close();
    EXPECT_EQ(fake->cancels, 1);
    EXPECT_TRUE(object("Root/Panel")->activeSelf());  // the card stays for the outcome

    Handover o = done(1);
    o.outcome.refusal = {packs::Why::Cancelled, {}, 0};
    o.gameFolder = "/home/ann/.local/share/mcpelauncher/games/com.mojang";
    o.gameLabel = "Minecraft (Linux launcher)";
    fake->set(Script::FileName2, o);
    frames(1);
    EXPECT_EQ(text("Root/Panel/Close/Label"), "OK");
    const std::string body = text("Root/Panel/Body");
    EXPECT_NE(body.find("the import was stopped before it changed anything"), std::string::npos) << body;
    EXPECT_NE(body.find("\n\nGame: Minecraft (Linux launcher), folder "
                        "/home/ann/.local/share/mcpelauncher/games/com.mojang"),
              std::string::npos)
        << body;
    card->Close();
    EXPECT_EQ(fake->cancels, 1);
    EXPECT_FALSE(object("Root/Panel")->activeSelf());

    // No game found: the card says so and how to point at one.
    Handover own = done(2);
    own.outcome.packs = {item(packs::Result::Imported, "BP", packs::PackKind::Behavior)};
    own.gameFolder = "/data/game/games/com.mojang";
    fake->set(Script::FileName2, own);
    frames(1);
    EXPECT_NE(text("Root/Panel/Body")
                  .find("No game was found on this computer: packs go into the app's own folder "
                        "/data/game/games/com.mojang. Start the game once"),
              std::string::npos);
}

TEST_F(InstallOutcomeTest, ShowsTheLatestOfTheAppsFilesWithTheRefusalInTheDisplayLanguage) {
    start("ar");
    Handover older = done(1);
    older.outcome.packs = {item(packs::Result::Imported, "BP", packs::PackKind::Behavior)};
    Handover refused = done(2);
    refused.outcome.refusal = {packs::Why::JavaEdition, {}, 0};
    fake->set(Script::FileName1, older);
    fake->set(Script::BonusName, refused);
    frames(1);
    EXPECT_EQ(text("Root/Panel/Title"), "لم يتم الاستيراد");
    // Nothing went into the game: the card says how to try again.
    EXPECT_EQ(text("Root/Panel/Body"), "\xE2\x80\xA2 هذه حزمة لإصدار Java؛ لا تعمل في هذه اللعبة\n\n" +
                                           texts::get("stage.refused.next", DisplayLanguage::Arabic));
    EXPECT_EQ(text("Root/Panel/File"), Script::BonusName);
    EXPECT_EQ(text("Root/Panel/Close/Label"), "حسنًا");
    const Color c = object("Root/Panel/Title")->label()->color();
    EXPECT_GT(c.r, c.g);  // a refusal is red
}

}  // namespace
