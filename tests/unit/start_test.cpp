// The start sequence of the main scene and the loading bar.
#include "core/ADS.h"
#include "engine_test_support.h"
#include "platform/scene.h"
#include "standins/standins.h"

using testing_support::EngineTest;
using testing_support::writeText;

namespace {
const char* kMain = R"({"objects": [{"name": "Canvas", "components": [
    {"type": "ADS", "fields": {"progressBar": "Canvas/Loading/Fill", "s1": "Canvas/Loading", "s2": "Canvas/Menu"}}],
  "children": [
    {"name": "Loading", "children": [{"name": "Fill", "image": {"fill": 0}}]},
    {"name": "Menu", "active": false}]}]})";
}

TEST_F(EngineTest, LoadingBarIsSetExactlyOneHundredTimesAndEndsJustBelowOne) {
    make();
    standins::install(*eng, {data, true, nullptr});
    writeText(assets + "/scenes/scenes.json", R"({"scenes": {"2": "main.json"}})");
    writeText(assets + "/scenes/main.json", kMain);
    ASSERT_TRUE(eng->start(2));
    SceneObject* fill = eng->scene()->find("Canvas/Loading/Fill");
    SceneObject* loading = eng->scene()->find("Canvas/Loading");
    SceneObject* menu = eng->scene()->find("Canvas/Menu");

    std::vector<float> settings;
    float last = fill->image()->fillAmount();
    bool swappedWithLastSetting = false;
    for (int f = 0; f < 7000; ++f) {
        frames(1);
        const float now = fill->image()->fillAmount();
        if (now != last) {
            settings.push_back(now);
            last = now;
            if (settings.size() == 100) swappedWithLastSetting = !loading->activeSelf() && menu->activeSelf();
        }
        if (settings.size() < 100) {
            EXPECT_TRUE(loading->activeSelf());
        }
    }
    ASSERT_EQ(settings.size(), 100u);
    EXPECT_FLOAT_EQ(settings.front(), 0.01f);
    EXPECT_EQ(settings.back(), 0.99999934f);
    EXPECT_LT(settings.back(), 1.0f);
    EXPECT_TRUE(swappedWithLastSetting);
    EXPECT_EQ(ADS::ads, 1);
}
