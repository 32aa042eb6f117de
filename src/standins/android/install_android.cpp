#include <memory>

#include "desktop_bridge.h"
#include "standins/standins.h"

namespace standins {

void installAndroid(engine::Engine& engine, const Options& options) {
    const std::string data = options.dataDir.empty() ? engine.config().dataDir : options.dataDir;
    engine.setAndroid(std::make_unique<DesktopBridge>(engine, options.presenter, data + "/game/games/com.mojang"));
}

}  // namespace standins
