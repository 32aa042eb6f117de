#pragma once
// A world of the game folder written as a .mcworld: the world folder's files zipped at the
// archive's root (level.dat there), which the game and the importer take back as the same world.
// Streamed (each file read in pieces and deflated as it goes, ZIP64 past 4 GiB), and all or
// nothing: it is written to a hidden file beside the one asked for, synced, then renamed into
// place, so that a failing step, a cancel or a kill leaves no partial .mcworld under that name.
#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "transaction.h"

namespace packs {

struct ExportResult {
    bool ok = false;
    std::string detail;       // why not, in English, with the step that failed
    std::uint64_t bytes = 0;  // the world's bytes read
    std::uint64_t files = 0;
};

struct ExportOptions {
    // Bytes read so far of the total, after each piece (on the calling thread).
    std::function<void(std::uint64_t done, std::uint64_t total)> progress;
    const std::atomic<bool>* cancel = nullptr;
    StepHook hook;             // asked before each write, sync and rename, with the file's path
    bool replace = false;      // replace a file already at `file` (else the export is refused)
    bool gameRunning = false;  // what the caller found of the game: a world it has open is not copied
};

// Writes the world folder `worldFolder` (a full path) into `file`.
ExportResult exportWorld(const std::string& worldFolder, const std::string& file, const ExportOptions& options = {});

}  // namespace packs
