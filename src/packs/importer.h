#pragma once
// Imports a pack file into a game folder as the game does: every pack of the file that the game
// would take lands in its folder ("behavior_packs", "resource_packs", "skin_packs",
// "world_templates"), a pack already held in the same or a higher version is left, a higher version
// replaces, and a pack the game would refuse is refused with its reason without stopping the others.
// A world (a .mcworld, or one world of an .mcaddon) goes into a new folder of "minecraftWorlds" with
// the packs it carries inside it (world.h).
//
// Each file is all or nothing: its packs are unpacked into hidden folders first and moved into
// place as one transaction (transaction.h), synced to the disk before and after, so that a failing
// step, a kill or a power cut leaves the packs all old or all new; recovery finishes or undoes what
// a killed import left. One import at a time holds the game folder's lock. The game folder is
// resolved once at the start (it may be a link); nothing is written outside it, whatever links
// inside it say. Memory stays bounded: the entries an archive declares are counted before its
// directory is read, entries are streamed to disk, and a .mcpack inside a .mcaddon is unpacked to a
// file before it is read.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "../platform/pack_outcome.h"
#include "manifest.h"
#include "transaction.h"

namespace packs {

struct Limits {
    std::uint64_t maxFileBytes = 256ull << 20;    // the file, and each archive inside it
    std::size_t maxEntries = 20000;               // over the whole file, nested archives included
    std::uint64_t maxTotalBytes = 1024ull << 20;  // written while unpacking the whole file
    int maxNesting = 4;                           // archives inside archives
};

// A pack the game folder holds.
struct InstalledPack {
    std::string uuid;  // lower case
    Version version;
    PackKind kind = PackKind::Behavior;
    std::string folder;  // relative to the game folder: "behavior_packs/MyPack"
};

class Importer {
public:
    explicit Importer(std::string gameFolder, Limits limits = {});

    // Imports the file at `path`; `name` is how the outcome names it (the file's own name when
    // empty). Never throws: every failure is an outcome. `cancel`, when set during the import,
    // stops it with nothing changed.
    FileOutcome importFile(const std::string& path, const std::string& name = {},
                           const std::atomic<bool>* cancel = nullptr);

    // Finishes or undoes what a killed import left (recoverGameFolder), under the lock; importFile
    // does this first. Returns what it did, as lines for a log.
    std::vector<std::string> recover();
    // What the recovery before the last importFile did.
    const std::vector<std::string>& recovered() const { return m_recovered; }

    // The packs in the game folder, by the manifest of each pack folder that can be read.
    // `unreadable`, when given, gets each pack folder whose manifest.json cannot be read (a FIFO or
    // device in its place, an I/O or permission error) and each kind folder that cannot be listed:
    // places that may hold any pack at all.
    std::vector<InstalledPack> installed(std::vector<std::string>* unreadable = nullptr) const;

    const std::string& gameFolder() const { return m_game; }
    void setLimits(const Limits& limits) { m_limits = limits; }
    // A seam for tests: asked before each step of an import that changes the disk.
    void setStepHook(StepHook hook) { m_hook = std::move(hook); }

private:
    std::string m_game;
    Limits m_limits;
    StepHook m_hook;
    std::vector<std::string> m_recovered;
};

// Lines for a log, in English, one per refusal, pack and missing dependency (without a prefix):
// "imported behaviour pack \"Mobs\" 1.0.0 from mobs.mcaddon into behavior_packs/Mobs". Bounded and
// valid UTF-8.
std::vector<std::string> logLines(const FileOutcome& outcome);

}  // namespace packs
