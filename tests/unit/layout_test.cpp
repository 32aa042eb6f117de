// The shipped screens as laid out on the reference screen: nothing under the banner, text readable
// in the smallest window.
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine_test_support.h"
#include "host/ad_overlay.h"
#include "host/render/scene_geometry.h"
#include "host/window.h"
#include "platform/registry.h"
#include "platform/scene.h"
#include "standins/standins.h"

namespace {

// Every scene of the list, loaded in turn; `visit` sees each scene's objects, shown or not.
void forEveryShippedScene(const std::function<void(int, const engine::Scene&)>& visit) {
    Registry::instance().resetClassState();
    const std::string data = testing_support::makeTempDir("brevox-layout");
    engine::EngineConfig cfg;
    cfg.assetsDir = BREVOX_ASSETS_DIR;
    cfg.dataDir = data;
    cfg.deterministicRequests = true;
    {
        engine::Engine e(cfg);
        standins::install(e, {data, true, nullptr});
        std::ifstream in(std::string(BREVOX_ASSETS_DIR) + "/scenes/scenes.json");
        const auto list = nlohmann::json::parse(in).at("scenes");
        for (auto it = list.begin(); it != list.end(); ++it) {
            const int index = std::stoi(it.key());
            ASSERT_TRUE(e.loadSceneNow(index));
            visit(index, *e.scene());
        }
    }
    std::filesystem::remove_all(data);
}

TEST(ShippedLayout, EveryButtonAndTextOfEveryScreenLiesAboveTheBannerWithAMargin) {
    // A finger that misses a button by a hair lands on the banner: keep a gap.
    constexpr double kMargin = 24;
    const double safeBottom = host::AdOverlay::bannerRect().top() - kMargin;
    int checked = 0;
    forEveryShippedScene([&](int index, const engine::Scene& scene) {
        scene.forEachObject([&](SceneObject& o) {
            if (!o.button() && !o.label()) return;
            const QRectF r = host::render::rectOf(o);
            ++checked;
            EXPECT_LE(r.bottom(), safeBottom) << "scene " << index << ": " << o.path() << " reaches y " << r.bottom();
            EXPECT_GE(r.top(), 0) << "scene " << index << ": " << o.path();
            EXPECT_GE(r.left(), 0) << "scene " << index << ": " << o.path();
            EXPECT_LE(r.right(), host::render::kRefWidth) << "scene " << index << ": " << o.path();
        });
    });
    EXPECT_GT(checked, 100);
}

TEST(ShippedLayout, TheSmallestTextStaysReadableInTheSmallestWindow) {
    constexpr double kReadablePixels = 10;
    const QSize min = host::minimumWindowSize();
    const double scale = std::min(min.width() / host::render::kRefWidth, min.height() / host::render::kRefHeight);
    double smallest = host::AdOverlay::kSmallestText;
    forEveryShippedScene([&](int, const engine::Scene& scene) {
        scene.forEachObject([&](SceneObject& o) {
            if (o.label()) smallest = std::min(smallest, double(o.label()->fontSize));
        });
    });
    EXPECT_GE(smallest * scale, kReadablePixels) << "smallest text " << smallest << " units at scale " << scale;
}

}  // namespace
