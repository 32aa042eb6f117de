/*
 * Shows which game is the current target and lets the user step to another or pick a folder. The
 * handover service holds the choice, so nothing is cached here: the buttons only call the service,
 * and its watch callback runs refresh, which sets all labels and button visibility anew.
 */
#include "addons/SetupGame.h"

#include <algorithm>

#include "addons/game_line.h"
#include "catalogue/texts.h"
#include "platform/handover.h"
#include "platform/services.h"

void SetupGame::describe(TypeBuilder<SetupGame>& t) {
    t.field("text", &SetupGame::text);
    t.field("change", &SetupGame::change);
    t.field("changeText", &SetupGame::changeText);
    t.field("choose", &SetupGame::choose);
    t.field("chooseText", &SetupGame::chooseText);
    t.op("ChangeGame", &SetupGame::ChangeGame);
    t.op("ChooseFolder", &SetupGame::ChooseFolder);
}

void SetupGame::onSceneStart() {
    app().handovers().watch(alive(), [this] { refresh(); });
    refresh();
}

void SetupGame::refresh() {
    const GameTarget target = app().handovers().target();
    if (text) text->setText(gameLine(target));
    const auto games = app().handovers().games();
    if (changeText) changeText->setText(texts::get("setup.game.change"));
    setShown(change, games.size() > 1);
    if (chooseText) chooseText->setText(texts::get("setup.game.choose"));
    setShown(choose, target.known);
}

void SetupGame::ChooseFolder() {
    app().handovers().chooseGameFolder();
}

// Steps to the game after the current target, wrapping at the end: with three games, index 2 leads
// to (2 + 1) % 3 = 0. A target that is not in the list leads to index 1, which exists because
// fewer than two games return early.
void SetupGame::ChangeGame() {
    Handovers& h = app().handovers();
    const auto games = h.games();
    if (games.size() < 2) return;
    const std::string now = h.target().folder;
    const auto at = std::find_if(games.begin(), games.end(), [&](const GameTarget& g) { return g.folder == now; });
    const std::size_t next = at == games.end() ? 1 : (static_cast<std::size_t>(at - games.begin()) + 1) % games.size();
    // Back to the first is back to the game played last: the choice is undone, not kept.
    if (next == 0)
        h.usePlayedLast();
    else
        h.useGame(games[next].folder);
}

REGISTER_COMPONENT(SetupGame)
