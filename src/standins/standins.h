#pragma once
// This machine's stand-ins for the phone SDKs, plugged into the engine.
#include <functional>
#include <string>

#include "engine/engine.h"
#include "presenter.h"

namespace standins {

struct Options {
    std::string dataDir;  // the gallery album folder and the game folder live under it
    bool headless = false;
    Presenter* presenter = nullptr;
    bool picturesInData = false;  // the gallery album under dataDir, not the user's pictures folder
    // The game folder imports go into (packs::gameFolderInUse) and what it is called; empty: the data
    // folder's own, named as no game found.
    std::string gameFolder{};
    std::string gameLabel{};
    std::string gameWorldsFolder{};  // where world files go, when not into gameFolder
    // The user may choose another game (the window without --game-dir): the choice is kept in dataDir.
    bool gameChoosable = false;
};

// Plugs every stand-in into the engine; returns the control of the test ad networks.
AdsControl* install(engine::Engine& engine, const Options& options);

// What opens the desktop's folder chooser: it calls `chosen` with the folder, or not at all when the
// user cancels. Set by the window; a headless run has none. It chooses the game's folder for the
// setup check and the folder My packs exports a world into. `notGame` is the notice, in the display
// language, for a chosen folder that is no game folder.
using FolderChooser = std::function<void(std::function<void(const std::string&)> chosen)>;
void setGameFolderChooser(engine::Engine& engine, FolderChooser open, std::string notGame);

// One for each stand-in, in its own folder.
void installAndroid(engine::Engine& engine, const Options& options);     // android/
void installGallery(engine::Engine& engine, const Options& options);     // gallery/
AdsControl* installAds(engine::Engine& engine, const Options& options);  // admob/ and velto/

}  // namespace standins
