// `brevox --headless --list | --remove FOLDER [--force] | --restore FOLDER | --export-world FOLDER FILE`:
// what the game folder holds, a pack or world taken out into the app's trash and put back, a world
// kept as a .mcworld. No scene, no frame; exit codes as for --install: 0 done, 1 refused, 2 a folder
// or file that cannot be read.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>

#include "cli.h"
#include "packs/game_folders.h"
#include "packs/inventory.h"
#include "packs/packs.h"
#include "packs/trash.h"
#include "packs/world_export.h"

namespace host {

namespace fs = std::filesystem;

namespace {

// One column of a tab-separated line.
std::string cell(const std::string& s) {
    return packs::lineSafe(s, 600);
}

std::string joined(const std::vector<std::string>& names) {
    std::string r;
    for (const auto& n : names) r += (r.empty() ? "" : ", ") + n;
    return r;
}

// The worlds of a build that keeps them apart from the packs (per player) are listed too; their
// FOLDER is relative to that folder.
std::vector<std::string> g_worldFolders;

int list(const std::string& game, const CommonOptions& o) {
    packs::Inventory inv = packs::listGameFolder(game, g_worldFolders);
    packs::markUpdates(inv, packs::packsInFolder(o.assetsDir));
    for (const packs::GameItem& item : inv.items) {
        const bool world = item.kind == packs::ItemKind::World;
        std::cout << packs::itemKindWord(item.kind) << '\t' << cell(item.name) << '\t'
                  << cell(world ? item.minimumVersion : item.version) << '\t' << cell(item.folder) << '\t'
                  << cell(joined(item.usedBy)) << '\t' << cell(packs::noteText(item)) << '\n';
    }
    std::cout.flush();
    return 0;
}

int changed(const packs::Change& c, bool restoring) {
    const std::string words = packs::lineSafe(packs::changeWords(c, restoring), 2000);
    switch (c.status) {
        case packs::Change::Status::Done:
            std::cout << words << std::endl;
            return 0;
        case packs::Change::Status::NotFound:
            std::cerr << words << std::endl;
            return 2;
        default:
            std::cout << words << std::endl;
            return 1;
    }
}

int exportOne(const std::string& game, const CommonOptions& o) {
    const packs::Inventory inv = packs::listGameFolder(game, g_worldFolders);
    const packs::GameItem* item = packs::findItem(inv, o.exportWorld);
    if (!item || item->kind != packs::ItemKind::World) {
        std::cerr << packs::lineSafe(o.exportWorld) << ": no world of the game folder" << std::endl;
        return 2;
    }
    packs::ExportOptions options;
    options.gameRunning = !packs::runningGame().empty();
    const bool terminal = ::isatty(2) == 1;
    int shown = -1;
    if (terminal)
        options.progress = [&](std::uint64_t done, std::uint64_t total) {
            const int percent = total ? int(done * 100 / total) : 100;
            if (percent == shown) return;
            shown = percent;
            std::fprintf(stderr, "\rcopying %s: %d%%", packs::lineSafe(item->name, 200).c_str(), percent);
            std::fflush(stderr);
        };
    const packs::ExportResult r = packs::exportWorld(item->base + "/" + item->folder, o.exportFile, options);
    if (terminal && shown >= 0) std::fprintf(stderr, "\n");
    if (!r.ok) {
        std::cout << packs::lineSafe(o.exportFile) << ": refused: " << packs::lineSafe(r.detail, 600) << std::endl;
        return 1;
    }
    std::cout << packs::lineSafe(o.exportFile) << ": exported world " << cell(item->name) << " (" << r.files
              << " files, " << r.bytes << " bytes)" << std::endl;
    return 0;
}

}  // namespace

int runGameFolderTask(const CommonOptions& o) {
    const std::string data = o.dataDir.empty() ? userDataDir() : o.dataDir;
    // The game found (or chosen and kept in this data folder's store, or named by --game-dir), else
    // the data folder's own game folder, as for --install.
    const packs::GameInUse inUse = packs::gameFolderInUse(data, o.gameDir, packs::GameEnvironment::ofThisProcess());
    if (inUse.from == packs::GameInUse::From::Refused) {
        std::cerr << packs::lineSafe(inUse.refusal) << std::endl;
        return 2;
    }
    const std::string game = inUse.folder;
    if (!inUse.worldsFolder.empty() && inUse.worldsFolder != game) g_worldFolders = {inUse.worldsFolder};
    try {
        if (o.list) return list(game, o);
        if (!o.exportWorld.empty()) return exportOne(game, o);
        const packs::Trash trash(data + "/trash");
        packs::ChangeOptions options;
        options.force = o.force;
        if (!o.remove.empty()) {
            options.gameRunning = !packs::runningGame().empty();
            packs::Change c = packs::removeFromGame(game, o.remove, trash, options);
            // A world of a player's own folder, where the build keeps worlds apart from packs.
            if (c.status == packs::Change::Status::NotFound && !g_worldFolders.empty())
                c = packs::removeFromGame(g_worldFolders[0], o.remove, trash, options);
            return changed(c, false);
        }
        packs::TrashEntry entry;
        if (!trash.latestOf(o.restore, entry)) {
            std::cerr << packs::lineSafe(o.restore) << ": the trash holds no such pack or world" << std::endl;
            return 2;
        }
        // Back into the folder it was taken from when that is one of this game's.
        const std::string into =
            !g_worldFolders.empty() && entry.gameFolder == g_worldFolders[0] ? g_worldFolders[0] : game;
        return changed(packs::restoreFromTrash(into, entry.id, trash, options), true);
    } catch (const std::exception& e) {
        std::cerr << packs::lineSafe(e.what()) << std::endl;
        return 2;
    }
}

}  // namespace host
