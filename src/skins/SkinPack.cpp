#include "skins/SkinPack.h"

#include <exception>
#include <utility>

#include "addons/AndroidContentOpenerWrapper.h"
#include "addons/game_line.h"
#include "addons/next_step.h"
#include "addons/outcome_words.h"
#include "catalogue/texts.h"
#include "platform/asset_request.h"
#include "platform/handover.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "platform/types.h"
#include "skins/skin_pack.h"
#include "skins/skin_saves.h"

namespace {

Handover latestOutcome() {
    Files& files = app().files();
    return app().handovers().latest(files.join(files.storagePath(), skins::kSkinPackFile));
}

}  // namespace

void SkinPack::describe(TypeBuilder<SkinPack>& t) {
    t.field("sendButton", &SkinPack::sendButton);
    t.field("sendHint", &SkinPack::sendHint);
    t.field("grid", &SkinPack::grid);
    t.field("outcome", &SkinPack::outcome);
    t.field("outcomeTitle", &SkinPack::outcomeTitle);
    t.field("outcomeText", &SkinPack::outcomeText);
    t.op("SendToGame", &SkinPack::SendToGame);
    t.op("CloseOutcome", &SkinPack::CloseOutcome);
    t.routine("SendSkinPack", &SkinPack::SendSkinPack);
}

void SkinPack::onSceneStart() {
    app().handovers().watch(alive(), [this] { m_changed = true; });
}

void SkinPack::onActivated() {
    const bool any = !skins::unlockedSkins().empty();
    setShown(sendButton, any);
    setShown(sendHint, !any);
    markUnlocked();
    // An outcome left open when the user went elsewhere is old news on coming back.
    if (!m_sending) setShown(outcome, false);
}

// An unlocked skin's cell is drawn light, its name in green followed by "Unlocked".
void SkinPack::markUnlocked() {
    if (!grid) return;
    const Color unlockedCell{1, 1, 1, 1}, lockedCell{0.835f, 1, 0.545f, 1};  // #FFFFFF, #D5FF8B
    for (int k = 1; k <= 9; ++k) {
        SceneObject* cell = nullptr;
        for (const auto& c : grid->children())
            if (c->name() == "Skin" + std::to_string(k)) cell = c.get();
        if (!cell) continue;
        const bool unlocked = app().prefs().getInt(skins::unlockKey(k), 0) == 1;
        if (cell->image()) cell->image()->setColor(unlocked ? unlockedCell : lockedCell);
        for (const auto& c : cell->children()) {
            if (c->name() != "Name" || !c->label()) continue;
            const std::string name = texts::get("skin." + std::to_string(k));
            // Below the name, or beside it where the script's lines are too tall for two in the cell.
            const std::string text = unlocked ? texts::format("skins.unlocked.caption", {name}) : name;
            if (c->label()->text() != text) c->label()->setText(text);
            // Dark green on the light cell, the app's ink on the locked one.
            c->label()->setColor(unlocked ? Color{0.118f, 0.482f, 0.204f, 1} : Color{0.106f, 0.165f, 0.227f, 1});
        }
    }
}

void SkinPack::SendToGame() {
    if (m_sending) return;
    if (skins::unlockedSkins().empty()) {
        // The button is hidden then; a call from elsewhere changes nothing.
        setShown(sendButton, false);
        return;
    }
    startRoutine("SendSkinPack", SendSkinPack());
}

void SkinPack::CloseOutcome() {
    setShown(outcome, false);
}

void SkinPack::tell(const std::string& title, const std::string& text) {
    if (outcomeTitle) outcomeTitle->setText(title);
    if (outcomeText) outcomeText->setText(text);
    setShown(outcome, true);
}

Routine SkinPack::SendSkinPack() {
    m_sending = true;
    tell(texts::get("skinpack.send"), texts::get("skinpack.sending"));
    // A later hand-over has a higher serial: what the platform knew before is not this pack's outcome.
    const std::uint64_t before = latestOutcome().serial;
    Files& files = app().files();
    std::vector<skins::SkinPicture> pictures;
    bool readAll = true;
    for (int k : skins::unlockedSkins()) {
        AssetRequest request(files.join(files.assetsPath(), skins::pictureName(k)));
        co_await request;
        if (request.isNetworkError() || request.isHttpError()) {
            app().log().info(request.error());
            readAll = false;
        } else {
            const ByteView png = request.data();
            pictures.push_back({k, std::vector<std::uint8_t>(png.begin(), png.end())});
        }
        request.release();
    }
    const std::string path = files.join(files.storagePath(), skins::kSkinPackFile);
    bool handed = false;
    if (readAll) {
        try {
            const skins::PackVersion version = skins::newPackVersion();
            files.writeAll(path, skins::buildSkinPack(pictures, version));
            app().log().info("Skin pack with " + std::to_string(pictures.size()) + " skins, version " +
                             skins::versionText(version));
            m_changed = false;
            AndroidContentOpenerWrapper::OpenContent(path);
            handed = true;
        } catch (const std::exception& e) {
            app().log().error(std::string("Skin pack not handed to the game: ") + e.what());
        }
    }
    if (!handed) {
        m_sending = false;
        tell(texts::get("skinpack.failed.title"), texts::get("skinpack.failed.text"));
        co_return;
    }
    // The desktop's opener imports the pack and reports it; a phone's game does it out of sight.
    // Told by the platform's change signal; the outcome is asked for only when something changed.
    co_await WaitUntil{
        [this] { return std::exchange(m_changed, false) && latestOutcome().state != Handover::State::Pending; }};
    m_sending = false;
    const Handover h = latestOutcome();
    if (h.state != Handover::State::Done || h.serial <= before) {
        tell(texts::get("skinpack.sent.title"),
             texts::get("skinpack.sent.text") + "\n" + texts::format("next.skins", {texts::get("skinpack.name")}));
        co_return;
    }
    std::string words = outcome::text(h.outcome);
    if (const std::string next = nextStep(h.outcome); !next.empty()) words += "\n\n" + next;
    if (const std::string game = gameLine(h); !game.empty()) words += "\n\n" + game;
    tell(outcome::headline(h.outcome), words);
}

REGISTER_COMPONENT(SkinPack)
