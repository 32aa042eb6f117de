#pragma once
// What the game made of a file, in the app's words: the importer's outcome, as the platform hands it
// over, worded through the app's text table (the `outcome.*` keys) in the display language. The
// add-ons' screens, the skin pack's card and the panel of a user's own file all word it here. The
// words are a label's text: what came from the file is escaped (escapeMarkup), so that a name
// holding "<b>" is shown, and read by a screen reader, as written.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/pack_outcome.h"
#include "platform/types.h"

namespace outcome {

// A short title for the whole file: "Imported into the game", "Not imported", ...
std::string headline(const packs::FileOutcome& o);
// The headline's colour, so that the cards tell apart at a glance what went in and what did not:
// green when everything was taken (a world too), orange when only some of it, red when nothing.
Color headlineColour(const packs::FileOutcome& o);
// Why a file or a pack was refused: "the pack is zipped inside a second folder: zip its contents".
std::string reason(const packs::Refusal& r);
// One sentence for a pack, its missing dependencies after it.
std::string pack(const packs::PackItem& p);
// Sentences for a world: what became of it, then the game version it needs and was last played with,
// the packs it carries and those it only names.
std::vector<std::string> world(const packs::WorldItem& w);
// The file's refusal, if any, then a sentence for each pack, then those of its world.
std::vector<std::string> lines(const packs::FileOutcome& o);
// Those lines joined, each after `bullet` ("" for none), one a line.
std::string text(const packs::FileOutcome& o, const std::string& bullet = "");
// "256 MiB", "1 GiB", "1.3 GiB", "200.5 MiB", or "1000 bytes" below a MiB.
std::string sizeText(std::uint64_t bytes);

}  // namespace outcome
