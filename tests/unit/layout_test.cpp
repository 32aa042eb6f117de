// The shipped screens as laid out on the reference screen: nothing under the banner, text readable
// in the smallest window.

#include "host/ad_overlay.h"
#include "host/render/scene_geometry.h"
#include "host/window.h"
#include "platform/scene.h"
#include "shipped_scenes.h"

namespace {

TEST(ShippedLayout, EveryButtonAndTextOfEveryScreenLiesAboveTheBannerWithAMargin) {
    // A finger that misses a button by a hair lands on the banner: keep a gap.
    constexpr double kMargin = 24;
    const double safeBottom = host::AdOverlay::bannerRect().top() - kMargin;
    int checked = 0;
    testing_support::forEveryShippedScene([&](int index, engine::Engine& e) {
        const engine::Scene& scene = *e.scene();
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
    testing_support::forEveryShippedScene([&](int, engine::Engine& e) {
        const engine::Scene& scene = *e.scene();
        scene.forEachObject([&](SceneObject& o) {
            if (o.label()) smallest = std::min(smallest, double(o.label()->fontSize));
        });
    });
    EXPECT_GE(smallest * scale, kReadablePixels) << "smallest text " << smallest << " units at scale " << scale;
}

}  // namespace
