#pragma once
// Taking a pack or a world out of the game folder into the app's trash, and putting it back.
//
// A removal is all or nothing: the folder is first copied into the trash (each file synced, the
// copy moved into its place there only when whole), then taken out of the game folder by the same
// transaction an import uses, under the game folder's lock, so that a failing step or a kill leaves
// it either in the game or in the trash, never half. Restoring stages the kept copy back through a
// transaction and only then lets the trash entry go; what comes back is what went, byte for byte,
// with its modes and times.
//
//   packs::Trash trash("<data>/trash");
//   packs::Change c = packs::removeFromGame(game, "behavior_packs/Mobs", trash, {});
//   if (c.status == packs::Change::Status::InUse) ...c.worlds...
//   packs::restoreFromTrash(game, c.entry.id, trash);
#include <cstdint>
#include <string>
#include <vector>

#include "inventory.h"
#include "transaction.h"

namespace packs {

class Trash {
public:
    explicit Trash(std::string folder) : m_folder(std::move(folder)) {}
    const std::string& folder() const { return m_folder; }
    // What it holds, the latest removal first. Entries that are not whole (a removal that was
    // stopped before its copy was complete) are not listed.
    std::vector<TrashEntry> list() const;
    // The latest entry that came from `folder` (relative to the game folder), or none.
    bool latestOf(const std::string& folder, TrashEntry& out) const;

private:
    std::string m_folder;
};

struct ChangeOptions {
    bool force = false;        // remove a pack that worlds use
    bool gameRunning = false;  // what the caller found of the game: nothing is removed while it runs
    StepHook hook;             // as for an import; trash steps come as "trash/<path>"
};

// Takes `folder` (as listed: "behavior_packs/Mobs", "minecraftWorlds/Ab12") out of the game folder
// into the trash.
Change removeFromGame(const std::string& gameFolder, const std::string& folder, const Trash& trash,
                      const ChangeOptions& options);

// Puts the trash entry `id` back where it was.
Change restoreFromTrash(const std::string& gameFolder, const std::string& id, const Trash& trash,
                        const ChangeOptions& options = {});

// The change's outcome in English for the command line and the log.
std::string changeWords(const Change& change, bool restoring);

}  // namespace packs
