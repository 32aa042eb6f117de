// The scene's one placement: drawing, taps, the accessible tree and a script's finger all find an
// object at the same rect, mirrored in a right-to-left layout and moved by its screen's scroll.
#include "engine/scene_space.h"

#include <map>

#include "engine/accessible_scene.h"
#include "engine/input_router.h"
#include "engine_test_support.h"
#include "platform/scene.h"
#include "shipped_scenes.h"

using testing_support::EngineTest;

namespace {

// A row of three buttons off the centre, inside a group that is itself moved across, on a screen
// that scrolls.
const char* kRow = R"({"objects": [{"name": "Canvas", "size": [1080, 1920], "children": [
  {"name": "Page", "size": [1080, 1920], "children": [
    {"name": "Back", "size": [1080, 1920], "image": {"color": "#202020"}},
    {"name": "Row", "position": [100, 300], "size": [900, 200], "children": [
      {"name": "One", "position": [-300, 0], "size": [200, 200], "image": {"color": "#FFFFFF"}, "button": {}},
      {"name": "Two", "position": [0, 0], "size": [200, 200], "image": {"color": "#FFFFFF"}, "button": {}},
      {"name": "Three", "position": [300, 0], "size": [200, 200], "image": {"color": "#FFFFFF"}, "button": {}}]}]}]}]})";

class SceneSpaceTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        startWith(kRow);
    }
    SceneObject& obj(const char* path) { return *eng->scene()->find(path); }
};

TEST_F(SceneSpaceTest, AnObjectsRectIsMirroredAcrossInARightToLeftLayoutAndMovedUpByItsScreensScroll) {
    struct Case {
        const char* what;
        bool rightToLeft;
        float scrolled;
        double oneLeft, oneTop;
    };
    // Left to right, One's centre is 540 + 100 - 300; mirrored, 540 - 100 + 300.
    const Case cases[] = {
        {"left to right", false, 0, 340 - 100, 960 - 300 - 100},
        {"right to left", true, 0, 740 - 100, 960 - 300 - 100},
        {"right to left, scrolled", true, 120, 740 - 100, 960 - 300 - 100 - 120},
    };
    SceneObject& page = obj("Canvas/Page");
    page.scrollRange = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        obj("Canvas").rightToLeft = c.rightToLeft;
        page.scrolled = c.scrolled;
        const engine::SceneRect one = engine::rectOf(obj("Canvas/Page/Row/One"));
        EXPECT_DOUBLE_EQ(one.left(), c.oneLeft);
        EXPECT_DOUBLE_EQ(one.top(), c.oneTop);
        EXPECT_DOUBLE_EQ(engine::rectOf(obj("Canvas/Page/Back")).top(), 0) << "a backdrop stays";
    }
    page.scrolled = 500;  // past the range the layout gave: drawn at the end of the range
    EXPECT_DOUBLE_EQ(engine::rectOf(obj("Canvas/Page/Row/One")).top(), 960 - 300 - 100 - 200);
}

// Whatever a finger is put on is what it presses, and a screen reader's rect for it is the same.
TEST_F(SceneSpaceTest, AFingerOnAButtonsRectPressesThatButtonAndTheReaderHasTheSameRect) {
    engine::InputRouter router(*eng, [](const TextLabel&) { return 0.0; });
    engine::AccessibleScene tree(*eng);
    obj("Canvas/Page").scrollRange = 200;
    for (bool rtl : {false, true})
        for (float scrolled : {0.f, 150.f}) {
            SCOPED_TRACE(std::string(rtl ? "right to left" : "left to right") + ", scrolled " +
                         std::to_string(int(scrolled)));
            obj("Canvas").rightToLeft = rtl;
            obj("Canvas/Page").scrolled = scrolled;
            tree.update(nullptr);
            for (const char* name : {"One", "Two", "Three"}) {
                SceneObject& b = obj((std::string("Canvas/Page/Row/") + name).c_str());
                const engine::SceneRect r = engine::rectOf(b);
                EXPECT_EQ(router.buttonAt(r.center()), &b) << name;
                const AccessibleElement& e = tree.elements()[std::size_t(tree.indexOf(tree.idOf(b)))];
                EXPECT_FLOAT_EQ(e.bounds.x, float(r.x)) << name;
                EXPECT_FLOAT_EQ(e.bounds.y, float(r.y)) << name;
            }
        }
}

// Over every shipped screen, mirrored as in Arabic: the rect of each object alone is the rect the
// drawing walk gives it.
TEST(SceneSpaceShipped, EveryObjectsOwnRectIsWhereTheWalkPlacesItLeftToRightAndMirrored) {
    int checked = 0;
    testing_support::forEveryShippedScene([&](int index, engine::Engine& e) {
        const engine::Scene& scene = *e.scene();
        for (bool rtl : {false, true}) {
            for (const auto& root : scene.roots()) root->rightToLeft = rtl;
            engine::forEachShown(scene, [&](SceneObject& o, const engine::SceneRect& walked) {
                const engine::SceneRect alone = engine::rectOf(o);
                ++checked;
                EXPECT_NEAR(alone.x, walked.x, 1e-6) << "scene " << index << ": " << o.path();
                EXPECT_NEAR(alone.y, walked.y, 1e-6) << "scene " << index << ": " << o.path();
            });
        }
    });
    EXPECT_GT(checked, 100);
}

}  // namespace
