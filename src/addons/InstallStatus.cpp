#include "addons/InstallStatus.h"

#include "addons/game_line.h"
#include "addons/outcome_words.h"
#include "catalogue/texts.h"
#include "platform/handover.h"
#include "platform/scene.h"
#include "platform/services.h"

namespace {

std::string stageText(AddonStage stage, const char* part, const std::string& name) {
    return texts::format(std::string("stage.") + stageKey(stage) + "." + part, {name});
}

// What the game said of each pack of the file, one line each after its summary.
std::string gameWords(const Handover& handover) {
    if (handover.state != Handover::State::Done) return {};
    std::string out = outcome::headline(handover.outcome);
    for (const std::string& line : outcome::lines(handover.outcome)) out += "\n" + line;
    return out;
}

void setText(TextLabel* label, const std::string& text) {
    if (label && label->text() != text) label->setText(text);
}

bool inGame(AddonStage s) {
    return s == AddonStage::Handed || s == AddonStage::InGame;
}

}  // namespace

void InstallStatus::describe(TypeBuilder<InstallStatus>& t) {
    t.field("Title", &InstallStatus::Title);
    t.field("Text", &InstallStatus::Text);
    t.field("entry", &InstallStatus::entry);
    t.field("show", &InstallStatus::show);
}

void InstallStatus::onActivated() {
    write();
}

// Told of every change of where a pack stands; costs nothing in the frames between.
void InstallStatus::onSceneStart() {
    app().handovers().watch(alive(), [this] {
        if (sceneObject() && sceneObject()->activeInHierarchy()) write();
    });
}

void InstallStatus::write() {
    if (entry == "all") {
        bool all = true;
        std::string lines;
        for (int e = 1; e <= kBonusEntry; ++e) {
            const AddonStatus s = addonStatus(e);
            all = all && inGame(s.stage);
            if (!lines.empty()) lines += "\n";
            lines += texts::format("list.line",
                                   {addonName(e), texts::get(std::string("stage.") + stageKey(s.stage) + ".short")});
        }
        setText(Title, texts::get(all ? "list.allset.title" : "list.title"));
        setText(Text, lines + "\n\n" + texts::get(all ? "list.allset.text" : "list.next"));
        return;
    }
    const int e = entryOfPage(entry);
    if (e == 0) return;
    const AddonStatus s = addonStatus(e);
    const std::string name = addonName(e);
    const bool bonus = e == kBonusEntry;
    if (show == "panel") {
        setText(Text, stageText(s.stage, "line", name) + "\n\n" +
                          texts::get(bonus ? "install.steps.bonus" : "install.steps.addon") + "\n\n" +
                          texts::get("install.end"));
        return;
    }
    std::string text = stageText(s.stage, "text", name);
    const std::string words = gameWords(s.handover);
    if ((s.stage == AddonStage::InGame || s.stage == AddonStage::Refused) && !words.empty()) text += "\n" + words;
    if (inGame(s.stage)) text += "\n" + texts::get(bonus ? "turnon.bonus" : "turnon.addon");
    if (s.stage == AddonStage::Refused) text += "\n" + texts::get("stage.refused.next");
    // Which game received it, where the platform imported it itself.
    if (const std::string game = gameLine(s.handover); !game.empty() && !words.empty()) text += "\n" + game;
    setText(Title, stageText(s.stage, "title", name));
    setText(Text, text);
}

REGISTER_COMPONENT(InstallStatus)
