#pragma once
// The game's rules for pack files, in one plain library: what the game imports from a .mcpack,
// .mcaddon or .mctemplate and the world of a .mcworld, what it refuses and why, and importing into a
// game folder.
//
//   packs::Importer importer("<data>/game/games/com.mojang");
//   packs::FileOutcome outcome = importer.importFile("/path/to/Mobs.mcaddon");
//   for (const auto& p : outcome.packs) show(packs::packWords(p, "en"));
//   if (outcome.refusal) show(packs::reasonWords(outcome.refusal, "en"));
//   for (const auto& line : packs::logLines(outcome)) log(line);
//
// Nothing here knows scenes, the toolkit or a phone: the desktop content opener and the command
// line both build on it.
#include "../platform/pack_outcome.h"
#include "game_folders.h"
#include "importer.h"
#include "manifest.h"
#include "text.h"
#include "words.h"
