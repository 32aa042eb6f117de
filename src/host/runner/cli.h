#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "standins/presenter.h"

namespace host {

struct CommonOptions {
    std::string dataDir;     // empty: a fresh temporary folder (headless) or the user's data folder
    std::string assetsDir;   // empty: the built assets
    int scene = 0;
    PlatformId platform = PlatformId::Android;
    std::string language = "en";
    int fps = 1000;
    std::string script;
    bool headless = false;
    bool tempData = false;
};

// Parses the command line; on a bad one prints the reason and returns false.
bool parseOptions(int argc, char** argv, CommonOptions& out, std::string& error);

// The engine with this machine's stand-ins plugged in.
struct AppInstance {
    std::unique_ptr<engine::Engine> engine;
    standins::AdsControl* ads = nullptr;
};
AppInstance makeApp(const CommonOptions& o, standins::Presenter* presenter);

// Plays a script headless; `screenshot` draws the current frame into a PNG (empty when the build
// has no renderer).
int runHeadless(const CommonOptions& o, std::function<std::string(engine::Engine&, const std::string&)> screenshot);

std::string defaultAssetsDir();

}  // namespace host
