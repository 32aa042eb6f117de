#include "addons/InstallOutcome.h"

#include "addons/addon_stage.h"
#include "addons/game_line.h"
#include "addons/next_step.h"
#include "addons/outcome_words.h"
#include "catalogue/texts.h"
#include "platform/handover.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "platform/types.h"

namespace {

Color titleColour(const Handover& h) {
    if (h.state != Handover::State::Done) return {0.106f, 0.165f, 0.227f, 1};  // the app's ink
    return outcome::headlineColour(h.outcome);
}

// What the game made of each pack, then what to do in the game; when the game took nothing, how to
// try again.
// Last, which game received the packs.
std::string cardText(const Handover& h) {
    const packs::FileOutcome& o = h.outcome;
    const std::string next = nextStep(o);
    std::string s =
        outcome::text(o, "\xE2\x80\xA2 ") + "\n\n" + (next.empty() ? texts::get("stage.refused.next") : next);
    if (const std::string game = gameLine(h); !game.empty()) s += "\n\n" + game;
    return s;
}

}  // namespace

void InstallOutcome::describe(TypeBuilder<InstallOutcome>& t) {
    t.field("panel", &InstallOutcome::panel);
    t.field("title", &InstallOutcome::title);
    t.field("file", &InstallOutcome::file);
    t.field("body", &InstallOutcome::body);
    t.field("closeText", &InstallOutcome::closeText);
    t.op("Close", &InstallOutcome::Close);
    t.reset([] {
        s_shown = 0;
        s_shownDone = false;
    });
}

// Told of every change of an outcome; costs nothing in the frames between.
void InstallOutcome::onSceneStart() {
    app().handovers().watch(alive(), [this] { refresh(); });
}

void InstallOutcome::refresh() {
    // Only the catalogue's own files, by their place in storage: a file of the user's of the same
    // name is kept elsewhere and has a panel of its own.
    Handover latest;
    for (int e = 1; e <= kBonusEntry; ++e) {
        Handover h = app().handovers().latest(storedPath(e));
        if (h.state != Handover::State::Unknown && h.serial > latest.serial) latest = std::move(h);
    }
    const bool done = latest.state == Handover::State::Done;
    // Changes of other things (an unlock, a user's own file) leave a card the user closed closed.
    if (latest.state == Handover::State::Unknown || latest.serial < s_shown ||
        (latest.serial == s_shown && done == s_shownDone))
        return;
    s_shown = latest.serial;
    s_shownDone = done;

    if (title) {
        title->setText(done ? outcome::headline(latest.outcome) : texts::get("outcome.importing"));
        title->setColor(titleColour(latest));
    }
    if (file) {
        const std::string& p = latest.path;
        file->setText(p.substr(p.find_last_of('/') + 1));
    }
    m_progress.clear();
    if (body) body->setText(done ? cardText(latest) : "");
    if (closeText) closeText->setText(texts::get(done ? "ok" : "cancel"));
    setShown(panel, true);
}

// While the import runs: how far it is, bytes done of the total, once it can tell.
void InstallOutcome::onFrame() {
    if (s_shownDone || s_shown == 0 || !panel || !panel->activeSelf()) return;
    const auto [doneBytes, total] = app().handovers().progress();
    if (total == 0) return;
    std::string shown =
        texts::format("outcome.importing.progress", {outcome::sizeText(doneBytes), outcome::sizeText(total)});
    if (shown == m_progress) return;
    m_progress = std::move(shown);
    if (body) body->setText(m_progress);
}

void InstallOutcome::Close() {
    if (!s_shownDone && s_shown != 0) {
        // The outcome (cancelled, or done just before) comes back and fills the card.
        app().handovers().cancel();
        return;
    }
    setShown(panel, false);
}

REGISTER_COMPONENT(InstallOutcome)
