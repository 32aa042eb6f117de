#pragma once
// Every scene of the shipped list, loaded in turn into an app with this machine's stand-ins.
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "engine_test_support.h"
#include "platform/registry.h"
#include "standins/standins.h"

namespace testing_support {

// `visit` sees the engine right after each scene was built; a scene that cannot be built is a
// failure of the test and is skipped. `textScale` is the system's text scale the app runs with, and
// `language` its display language; `before` runs on the engine before the first scene is built.
inline void forEveryShippedScene(const std::function<void(int, engine::Engine&)>& visit, float textScale = 1,
                                 const std::string& language = "en",
                                 const std::function<void(engine::Engine&)>& before = {}) {
    Registry::instance().resetClassState();
    const std::string data = makeTempDir("brevox-scenes");
    engine::EngineConfig cfg;
    cfg.assetsDir = BREVOX_ASSETS_DIR;
    cfg.dataDir = data;
    cfg.deterministicRequests = true;
    cfg.textScale = textScale;
    cfg.language = language;
    {
        engine::Engine e(cfg);
        standins::install(e, {data, true, nullptr});
        if (before) before(e);
        std::ifstream in(std::string(BREVOX_ASSETS_DIR) + "/scenes/scenes.json");
        const auto list = nlohmann::json::parse(in).at("scenes");
        EXPECT_FALSE(list.empty());
        for (auto it = list.begin(); it != list.end(); ++it) {
            SCOPED_TRACE("scene " + it.key() + " " + it.value().get<std::string>());
            const int index = std::stoi(it.key());
            if (!e.loadSceneNow(index)) {
                ADD_FAILURE() << "the scene cannot be built";
                continue;
            }
            visit(index, e);
        }
    }
    std::filesystem::remove_all(data);
}

}  // namespace testing_support
