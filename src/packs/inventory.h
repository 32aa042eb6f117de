#pragma once
// What a game folder holds: every behaviour, resource and skin pack, world template and world, with
// what the player asks of them: which worlds use a pack, which of two copies of one UUID the game
// takes, which packs a world names that the game does not hold.
//
//   packs::Inventory inv = packs::listGameFolder(gameFolder);   // manifests and names: quick
//   packs::measure(inv);                                         // sizes and icons: walks every file
//
// Everything is read as outside input: files are opened without following a FIFO into a wait
// (O_NONBLOCK, then fstat: only regular files are read), bounded in size, and names are made safe
// text on one line with the game's § codes left out.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "../platform/game_contents.h"
#include "../platform/pack_outcome.h"
#include "manifest.h"

namespace packs {

// "behavior", "resource", "skin", "world_template", "world": the command line's words.
const char* itemKindWord(ItemKind kind);

// Reads the manifests of every pack and the level.dat and pack lists of every world in `gameFolder`
// (and in `worldFolders`, folders of worlds the system keeps apart from it, such as a player's own
// games/com.mojang on Windows). Folders whose names start with a dot are the app's or the system's,
// never the game's, and are left out. Never throws.
Inventory listGameFolder(const std::string& gameFolder, const std::vector<std::string>& worldFolders = {});

// Sizes and icons, for each item in turn; stops early when `cancel` is set.
void measure(Inventory& inventory, const std::atomic<bool>* cancel = nullptr);
void measureItem(GameItem& item);

// Marks the packs the app ships (`shipped`: their UUID and version) that the game folder holds at a
// lower version: their `update` is the shipped version.
struct ShippedPack {
    std::string uuid;  // lower case
    Version version;
    std::string file;  // the file's name that carries it
};
void markUpdates(Inventory& inventory, const std::vector<ShippedPack>& shipped);

// The item whose folder is `folder` (as listed, or with a trailing slash), or nullptr.
const GameItem* findItem(const Inventory& inventory, const std::string& folder);

// One line of the note for an item, in English, for the command line: "duplicate of
// behavior_packs/X (the game uses that one)", "needs <uuid> 1.0.0", empty when there is nothing to
// say.
std::string noteText(const GameItem& item);

// A name, version or folder for one line of a terminal or a tab-separated list: control characters,
// line and paragraph separators, tabs and bidi controls dropped, so that nothing in a name can
// forge a line or a column or turn the rest of the line around.
std::string lineSafe(const std::string& text, std::size_t maxBytes = 400);

// The total of a folder's files, links not followed.
std::uint64_t folderSize(const std::string& path);

}  // namespace packs

namespace packs {

// The manifests a pack file holds at its root or one or two folders down (packs zipped inside it are
// not opened). `whole`, when given, says whether the file and every such manifest could be read; what
// could be read is returned either way.
std::vector<Manifest> manifestsInFile(const std::string& path, bool* whole = nullptr);
// The packs an add-on file names in its manifests, for markUpdates; none when it cannot be read.
std::vector<ShippedPack> packsInFile(const std::string& path);
// The same for every .mcaddon and .mcpack directly in `folder` (the app's assets).
std::vector<ShippedPack> packsInFolder(const std::string& folder);

}  // namespace packs
