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

#include "../platform/pack_outcome.h"
#include "manifest.h"

namespace packs {

enum class ItemKind { Behavior, Resource, Skin, WorldTemplate, World };

// "behavior", "resource", "skin", "world_template", "world": the command line's words.
const char* itemKindWord(ItemKind kind);

struct GameItem {
    ItemKind kind = ItemKind::Behavior;
    std::string base;     // the folder `folder` is relative to: the game folder, or a folder of worlds
                          // kept apart from it
    std::string folder;   // "behavior_packs/Mobs", "minecraftWorlds/Ab12Cd34Ef56"
    std::string name;     // for people: § codes left out, one line, bounded; the folder's name when
                          // the pack or world does not say
    std::string rawName;  // as written, § codes and all (bounded, valid UTF-8)
    std::string uuid;     // packs: lower case; empty when the manifest cannot be read
    std::string version;  // packs: "1.2.0"; worlds: the version last played with
    Version parsed;       // packs: the version, for comparing
    std::string problem;  // why the manifest or level.dat cannot be read, else empty

    // Packs: the level names of the worlds that name this pack, when this is the copy the game uses.
    std::vector<std::string> usedBy;
    std::vector<std::string> usedByFolders;  // those worlds' folders, in the same order
    // Packs: another folder holds the same UUID. `extra`: this copy is the one the game does not use
    // (a lower version, or the same version in a later folder); `duplicateOf` names the other.
    std::string duplicateOf;
    bool extra = false;

    // Worlds: the packs it names that the game folder does not hold (nor the world itself).
    std::vector<WorldPackRef> missing;
    std::string minimumVersion;   // the game version it needs, "1.20.30"; empty when it does not say
    std::int64_t lastPlayed = 0;  // seconds since 1970, UTC; 0 when unknown

    // Catalogue add-ons: the version the app ships, when it is higher than this one (Update).
    std::string update;

    // The second pass (measure): bytes of every file under the folder, and its icon's full path
    // (pack_icon.png, world_icon.jpeg) when it has one.
    bool measured = false;
    std::uint64_t size = 0;
    std::string icon;
};

struct Inventory {
    std::string gameFolder;
    std::vector<GameItem> items;  // packs by kind and folder, then worlds by folder
};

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

// The packs an add-on file names in its manifests (at its root or one or two folders down), for
// markUpdates; none when it cannot be read.
std::vector<ShippedPack> packsInFile(const std::string& path);

}  // namespace packs
