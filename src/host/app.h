#pragma once
// The assembly of the app: the engine with this machine's stand-ins plugged in, and the options
// that the window and the headless runner share.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "standins/presenter.h"

namespace host {

struct CommonOptions {
    std::string dataDir;    // empty: a fresh temporary folder (headless) or the user's data folder
    std::string assetsDir;  // empty: the built assets
    int scene = 0;
    PlatformId platform = PlatformId::Android;
    std::string language = "en";
    bool languageGiven = false;  // --lang was on the command line
    int fps = 1000;
    // --text-scale: the system's text scale, 100 to 200; 0 for the system's own (the window takes the
    // display's scale factor, a headless run 100).
    int textScalePercent = 0;
    std::string script;
    std::map<std::string, std::string> scriptValues;  // --set NAME=TEXT, for ${NAME} in the script
    std::string install;                              // --install FILE: import it into the game folder, run no scene
    std::string gameDir;  // --game-dir DIR: the game's com.mojang folder to import into (checked when parsed)
    std::vector<std::string> files;       // files named on the command line, handed to the app at start
    bool list = false;                    // --list: what the game folder holds
    std::string remove, restore;          // --remove FOLDER, --restore FOLDER
    bool force = false;                   // --force: remove a pack that worlds use
    std::string exportWorld, exportFile;  // --export-world FOLDER FILE
    bool headless = false;
    bool tempData = false;
    bool dataGiven = false;  // --data was on the command line
    bool help = false;
};

// The engine with this machine's stand-ins plugged in.
struct AppInstance {
    std::unique_ptr<engine::Engine> engine;
    standins::AdsControl* ads = nullptr;
};
AppInstance makeApp(const CommonOptions& o, standins::Presenter* presenter);

// The built assets, unless BREVOX_ASSETS names others.
std::string defaultAssetsDir();

}  // namespace host
