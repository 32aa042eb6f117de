#include "addons/game_line.h"

#include "catalogue/texts.h"

namespace {

std::string line(const std::string& label, const std::string& folder) {
    if (folder.empty()) return {};
    return label.empty() ? texts::format("outcome.game.none", {folder})
                         : texts::format("outcome.game.into", {label, folder});
}

}  // namespace

std::string gameLine(const Handover& h) {
    return h.state == Handover::State::Done ? line(h.gameLabel, h.gameFolder) : std::string();
}

std::string gameLine(const GameTarget& t) {
    if (!t.known) return {};
    std::string s = line(t.label, t.folder);
    if (t.running && !t.label.empty()) s += "\n" + texts::get("outcome.game.running");
    return s;
}
