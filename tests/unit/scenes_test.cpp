// Every scene the app ships loads cleanly.
#include "shipped_scenes.h"

namespace {

TEST(ShippedScenes, EverySceneInTheListLoadsWithoutAnError) {
    testing_support::forEveryShippedScene([](int, engine::Engine& e) {
        for (int f = 0; f < 3; ++f) e.frame(static_cast<std::int64_t>(f) * 1000);
        for (const auto& l : e.logHub().lines()) EXPECT_NE(l.level, engine::LogLevel::Error) << l.text;
        e.logHub().clear();
    });
}

}  // namespace
