#pragma once
// What the game folder holds, as the app sees it: packs and worlds with who uses what, taken out
// into the app's trash and put back, a world kept as a .mcworld. The packs library reads and
// changes the folder (packs/inventory.h, packs/trash.h, packs/world_export.h); the platform runs it
// off the main thread and tells the screen when there is something new to show. A phone, whose
// game keeps its folders out of the app's reach, offers none of it (available() is false).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "pack_outcome.h"
#include "watchers.h"

namespace packs {

// A version of a pack, as its manifest gives it (packs/manifest.h compares them).
struct Version {
    std::int64_t major = 0, minor = 0, patch = 0;
    std::string pre;           // the pre-release part of a version text ("beta.1"); empty for a release
    std::string text() const;  // "1.0.0", "1.0.0-beta.1"
};

enum class ItemKind { Behavior, Resource, Skin, WorldTemplate, World };

struct GameItem {
    ItemKind kind = ItemKind::Behavior;
    std::string base;     // the folder `folder` is relative to: the game folder, or a folder of worlds
                          // kept apart from it
    std::string folder;   // "behavior_packs/Mobs", "minecraftWorlds/Ab12Cd34Ef56"
    std::string name;     // for people: § codes left out, one line, bounded; the folder's name when
                          // the pack or world does not say
    std::string rawName;  // as written, § codes and all (bounded, valid UTF-8)
    // Packs whose manifest names a key of their texts ("pack.name"): the name by the game's language
    // code ("ru_RU"), for a screen in that language; `name` is the English one (en_US, else the first).
    std::vector<std::pair<std::string, std::string>> names;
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

    // Catalogue add-ons: the version the app ships, when it is higher than this one (Update), and the
    // app's file that carries it ("brevoxpack2.mcaddon").
    std::string update;
    std::string updateFile;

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

struct TrashEntry {
    std::string id;          // its folder in the trash
    std::string gameFolder;  // the game folder it was taken from
    std::string folder;      // where it was, relative to that: "behavior_packs/Mobs"
    ItemKind kind = ItemKind::Behavior;
    std::string name, version, uuid;
    std::int64_t removedAt = 0;  // seconds since 1970
    std::uint64_t size = 0;
};

struct Change {
    enum class Status {
        Done,
        NotFound,     // no such pack or world in the game folder (or in the trash)
        InUse,        // worlds use the pack (`worlds`); --force, or the screen's confirmation, removes it
        GameRunning,  // the game is running: close it first
        Taken,        // restoring: its place in the game folder is taken again
        Failed,       // a step failed (`detail`); everything is as it was before
    };
    Status status = Status::Failed;
    std::string detail;
    std::vector<std::string> worlds;  // InUse: the level names of the worlds that use it
    TrashEntry entry;                 // Done: the trash entry made (removal) or emptied (restore)
};

}  // namespace packs

class GameContents {
public:
    enum class Stage { Unread, Reading, Named, Measured };
    virtual ~GameContents() = default;

    // False where the game's folder cannot be read (a phone): the screen says so and offers nothing.
    virtual bool available() const { return false; }
    // Reads the game folder again, off the main thread: the names first (stage Named), then sizes and
    // icons (Measured), with changed() after each.
    virtual void refresh() {}
    virtual Stage stage() const { return Stage::Unread; }
    // The latest reading; empty before the first.
    virtual const packs::Inventory& inventory() const;
    virtual std::vector<packs::TrashEntry> trash() const { return {}; }
    // Whether the game runs now: nothing is removed under it.
    virtual bool gameRunning() const { return false; }

    // Takes a pack or world out into the trash (`force`: even though worlds use it); puts a trash
    // entry back. Off the main thread; `done` runs on the main thread, then changed().
    virtual void remove(const std::string& folder, bool force, std::function<void(packs::Change)> done);
    virtual void restore(const std::string& id, std::function<void(packs::Change)> done);
    // Writes the world as a .mcworld into the folder the platform's chooser gives (the desktop: the
    // user's pick; without a chooser, the app's export folder), named after it; a cancelled chooser
    // writes nothing and calls nothing. `progress` and `done` on the main
    // thread; `done` gets the file written, or empty and why not.
    virtual void exportWorld(const std::string& folder, std::function<void(std::uint64_t, std::uint64_t)> progress,
                             std::function<void(std::string file, std::string why)> done);

    // Called on the main thread after every change, for as long as `owner` is alive.
    void watch(std::weak_ptr<const void> owner, std::function<void()> changed) {
        m_watchers.add(std::move(owner), std::move(changed));
    }
    void changed() { m_watchers.tell(); }

private:
    ChangeWatchers m_watchers;
};
