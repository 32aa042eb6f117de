// Every scene the app ships loads cleanly.
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine_test_support.h"
#include "platform/registry.h"
#include "standins/standins.h"

namespace {

TEST(ShippedScenes, EverySceneInTheListLoadsWithoutAnError) {
    Registry::instance().resetClassState();
    const std::string data = testing_support::makeTempDir("brevox-scenes");
    engine::EngineConfig cfg;
    cfg.assetsDir = BREVOX_ASSETS_DIR;
    cfg.dataDir = data;
    cfg.deterministicRequests = true;
    engine::Engine e(cfg);
    standins::install(e, {data, true, nullptr});
    std::ifstream in(std::string(BREVOX_ASSETS_DIR) + "/scenes/scenes.json");
    const auto list = nlohmann::json::parse(in).at("scenes");
    ASSERT_FALSE(list.empty());
    for (auto it = list.begin(); it != list.end(); ++it) {
        const int index = std::stoi(it.key());
        SCOPED_TRACE("scene " + it.key() + " " + it.value().get<std::string>());
        EXPECT_TRUE(e.loadSceneNow(index));
        for (int f = 0; f < 3; ++f) e.frame(static_cast<std::int64_t>(f) * 1000);
        for (const auto& l : e.logHub().lines()) EXPECT_NE(l.level, engine::LogLevel::Error) << l.text;
        e.logHub().clear();
    }
    std::filesystem::remove_all(data);
}

}  // namespace
