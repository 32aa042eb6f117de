#include "host/app.h"

#include <cstdlib>

#include "engine/local_incoming.h"
#include "packs/packs.h"
#include "standins/standins.h"

namespace host {

std::string defaultAssetsDir() {
    if (const char* env = std::getenv("BREVOX_ASSETS")) return env;
#ifdef BREVOX_ASSETS_DIR
    return BREVOX_ASSETS_DIR;
#else
    return "assets";
#endif
}

AppInstance makeApp(const CommonOptions& o, standins::Presenter* presenter) {
    engine::EngineConfig cfg;
    cfg.assetsDir = o.assetsDir;
    cfg.dataDir = o.dataDir;
    cfg.platform = o.platform;
    cfg.language = o.language;
    cfg.textScale = float(o.textScalePercent > 0 ? o.textScalePercent : 100) / 100.f;
    cfg.deterministicRequests = o.headless;
    AppInstance app;
    app.engine = std::make_unique<engine::Engine>(cfg);
    // Pictures stay inside a data folder that was named on the command line, as everything else does.
    standins::Options so{o.dataDir, o.headless, presenter, o.headless || o.dataGiven};
    // A script plays in its own data folder: it imports into that folder's own game folder unless
    // --game-dir names one, so that playing a script never writes into the game of this computer.
    if (!o.headless || !o.gameDir.empty()) {
        const packs::GameInUse game =
            packs::gameFolderInUse(o.dataDir, o.gameDir, packs::GameEnvironment::ofThisProcess());
        if (game.from != packs::GameInUse::From::Refused) {
            so.gameFolder = game.folder;
            so.gameLabel = game.label;
            so.gameWorldsFolder = game.worldsFolder;
        }
        so.gameChoosable = o.gameDir.empty();
    }
    app.ads = standins::install(*app.engine, so);
    // A file from outside is read only when the importer would take one of its size.
    app.engine->localIncoming().setLimit(packs::Limits{}.maxFileBytes);
    return app;
}

}  // namespace host
