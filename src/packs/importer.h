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

inline constexpr std::uint64_t kNoLimit = ~std::uint64_t{0};

// What bounds an import. The game has no size limit of its own, and worlds of several GB are
// common: by default room on the game folder's disk bounds the bytes (the unpacked total, with a
// margin, must fit what is free before anything is written), and the rules that do not depend on
// size catch what no real file does. Tests may set the byte limits.
struct Limits {
    std::uint64_t maxFileBytes = kNoLimit;   // the file, and each archive inside it
    std::size_t maxEntries = 20000;          // over the whole file, nested archives included
    std::uint64_t maxTotalBytes = kNoLimit;  // written while unpacking the whole file
    int maxNesting = 4;                      // archives inside archives
    // Unpacked to packed bytes of one deflated entry: deflate cannot pass about 1032 to 1, so more
    // is a directory that lies.
    std::uint64_t maxRatio = 1100;
    bool checkRoom = true;  // refuse an import the game folder's disk has no room for
};

// The room an import of `unpacked` bytes asks for: the bytes, a thirty-second more for the file
// system's own blocks, and 8 MiB.
std::uint64_t roomNeeded(std::uint64_t unpacked);
// The bytes free for this user on the disk of `folder` (0 when it cannot be told).
std::uint64_t freeBytes(const std::string& folder);

// How far an import is: bytes unpacked of the total, for a progress bar. Written by the import's
// thread, read by any.
struct Progress {
    std::atomic<std::uint64_t> done{0};
    std::atomic<std::uint64_t> total{0};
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
                           const std::atomic<bool>* cancel = nullptr, Progress* progress = nullptr);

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
    // The game runs (its program's name; empty when it does not): nothing the game folder holds is
    // replaced (the file is refused with GameRunning), new packs and worlds go in and the outcome
    // says they show after the game starts again.
    void setGameRunning(std::string program) { m_running = std::move(program); }
    // A seam for tests: asked before each step of an import that changes the disk.
    void setStepHook(StepHook hook) { m_hook = std::move(hook); }

private:
    std::string m_game;
    Limits m_limits;
    StepHook m_hook;
    std::string m_running;
    std::vector<std::string> m_recovered;
};

// Lines for a log, in English, one per refusal, pack and missing dependency (without a prefix):
// "imported behaviour pack \"Mobs\" 1.0.0 from mobs.mcaddon into behavior_packs/Mobs". Bounded and
// valid UTF-8.
std::vector<std::string> logLines(const FileOutcome& outcome);

}  // namespace packs
