#include "addons/outcome_words.h"

#include "catalogue/texts.h"
#include "platform/outcome_text.h"
#include "platform/text_forms.h"

namespace outcome {

// The one table of outcome words, in the display language; in a right-to-left one every part is held
// apart by bidi isolates (see platform/outcome_text.h). The words go into labels, which read "<b>" as
// bold: a name or a path from the file may hold such marks, and is escaped so that it shows as
// written (the table's own words hold none).

std::string sizeText(std::uint64_t bytes) {
    return packs::sizeText(bytes);
}

std::string reason(const packs::Refusal& r) {
    return escapeMarkup(packs::reasonWords(r, texts::languageCode(), texts::rightToLeft()));
}

std::string pack(const packs::PackItem& p) {
    return escapeMarkup(packs::packWords(p, texts::languageCode(), texts::rightToLeft()));
}

std::vector<std::string> world(const packs::WorldItem& w) {
    std::vector<std::string> out = packs::worldWords(w, texts::languageCode(), texts::rightToLeft());
    for (std::string& line : out) line = escapeMarkup(line);
    return out;
}

std::string headline(const packs::FileOutcome& o) {
    return packs::headline(o, texts::languageCode());
}

// Each reads at 4.5:1 and more on the card's white.
Color headlineColour(const packs::FileOutcome& o) {
    const Color taken{27 / 255.f, 122 / 255.f, 58 / 255.f, 1}, partly{179 / 255.f, 92 / 255.f, 0, 1},
        refused{209 / 255.f, 43 / 255.f, 56 / 255.f, 1};
    if (o.ok()) return taken;
    for (const auto& p : o.packs)
        if (p.result != packs::Result::Refused) return partly;
    for (const auto& w : o.worlds)
        if (w.result != packs::Result::Refused) return partly;
    return refused;
}

std::vector<std::string> lines(const packs::FileOutcome& o) {
    std::vector<std::string> out = packs::outcomeLines(o, texts::languageCode(), texts::rightToLeft());
    for (std::string& line : out) line = escapeMarkup(line);
    return out;
}

std::string text(const packs::FileOutcome& o, const std::string& bullet) {
    std::string out;
    for (const std::string& line : lines(o)) out += (out.empty() ? "" : "\n") + bullet + line;
    return out;
}

}  // namespace outcome
