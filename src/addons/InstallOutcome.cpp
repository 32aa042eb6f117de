#include "addons/InstallOutcome.h"

#include "addons/addon_stage.h"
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
std::string cardText(const packs::FileOutcome& o) {
    const std::string next = nextStep(o);
    return outcome::text(o, "\xE2\x80\xA2 ") + "\n\n" + (next.empty() ? texts::get("stage.refused.next") : next);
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
    if (body) body->setText(done ? cardText(latest.outcome) : "");
    if (closeText) closeText->setText(texts::get("ok"));
    setShown(panel, true);
}

void InstallOutcome::Close() {
    setShown(panel, false);
}

REGISTER_COMPONENT(InstallOutcome)
