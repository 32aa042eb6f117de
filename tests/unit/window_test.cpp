// Input of the window: which button a press reaches, where drags go and with which sign.
#include <vector>

#include "engine_test_support.h"
#include "host/input_router.h"
#include "platform/component.h"
#include "platform/registry.h"
#include "platform/scene.h"
#include "platform/services.h"
#include "platform/types.h"

using testing_support::EngineTest;

namespace {

class TapProbe : public Component {
public:
    static void describe(TypeBuilder<TapProbe>& t) { t.op("hit", &TapProbe::hit); }
    void hit(int n) { hits.push_back(n); }
    static inline std::vector<int> hits;
};
REGISTER_COMPONENT(TapProbe)

class DragProbe : public Component {
public:
    static void describe(TypeBuilder<DragProbe>&) {}
    void onDragStart() override { ++starts; }
    void onDrag(Vec2 d) override { moves.push_back(d); }
    static inline int starts = 0;
    static inline std::vector<Vec2> moves;
};
REGISTER_COMPONENT(DragProbe)

std::string button(const std::string& name, const std::string& extra, int n) {
    return R"({"name": ")" + name + R"(", )" + extra +
           R"(, "image": {"color": "#333333"}, "button": {"onClick": [{"object": "Canvas", "component": "TapProbe", "op": "hit", "arg": )" +
           std::to_string(n) + "}]}}";
}

// Under (400x400) and Over (200x200) overlap at the centre; a hidden, larger button lies on top of
// both; a dialog backdrop can cover everything.
const std::string kScene = R"({"objects": [{"name": "Canvas", "size": [1080, 1920],
  "components": [{"type": "TapProbe"}], "children": [)" +
                           button("Under", R"("size": [400, 400])", 1) + ", " +
                           button("Over", R"("size": [200, 200])", 2) + ", " +
                           button("HiddenTop", R"("active": false, "size": [300, 300])", 3) + R"(,
    {"name": "Dragger", "position": [0, -600], "size": [400, 400], "components": [{"type": "DragProbe"}],
     "children": [{"name": "Knob", "size": [100, 100], "image": {"color": "#FFFFFF"}}]},
    {"name": "Dialog", "active": false, "size": [1080, 1920], "image": {"color": "#000000B0"}, "children": [
      )" + button("Ok", R"("position": [0, -300], "size": [300, 120])", 4) +
                           R"(]}
  ]}]})";

class WindowInputTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        TapProbe::hits.clear();
        DragProbe::starts = 0;
        DragProbe::moves.clear();
        startWith(kScene);
        router = std::make_unique<host::InputRouter>(*eng, [](const TextLabel&) { return 0.0; });
    }
    void tapAt(QPointF p) {
        router->press(p);
        router->release(p);
        frames(1);
    }
    std::unique_ptr<host::InputRouter> router;
};

TEST_F(WindowInputTest, APressReachesOnlyTheTopmostActiveButtonUnderThePointer) {
    struct Case {
        const char* what;
        QPointF at;
        bool dialog;
        std::vector<int> hits;
    };
    const Case cases[] = {
        {"both overlap: the one drawn last", {540, 960}, false, {2}},
        {"only the lower one", {540 + 150, 960}, false, {1}},
        {"no button", {540 + 250, 960}, false, {}},
        {"a dialog's backdrop covers the panel", {540, 960}, true, {}},
        {"the dialog's own button", {540, 960 + 300}, true, {4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TapProbe::hits.clear();
        eng->scene()->find("Canvas/Dialog")->setActive(c.dialog);
        tapAt(c.at);
        EXPECT_EQ(TapProbe::hits, c.hits);
        EXPECT_TRUE(eng->pointerDown()) << "every press is the primary pointer going down";
    }
}

TEST_F(WindowInputTest, APressHasFeedbackUntilReleasedAndThePressArrivesInTheNextFrame) {
    Button* b = eng->scene()->find("Canvas/Over")->button();
    router->press({540, 960});
    EXPECT_TRUE(b->pressed);
    EXPECT_TRUE(TapProbe::hits.empty());
    frames(1);
    EXPECT_EQ(TapProbe::hits, std::vector<int>{2});
    router->release({540, 960});
    EXPECT_FALSE(b->pressed);
}

TEST_F(WindowInputTest, ADragDeliversTheMovementInSceneUnitsWithUpPositive) {
    const QPointF start(540, 960 + 600);  // over Dragger (and its child Knob, which takes no drags)
    router->press(start);
    router->move(start + QPointF(0, -5));  // below the drag threshold: nothing yet
    frames(1);
    EXPECT_EQ(DragProbe::starts, 0);
    router->move(start + QPointF(10, -40));  // the pointer goes up the screen
    router->move(start + QPointF(10, -70));
    router->release(start + QPointF(10, -70));
    frames(1);
    EXPECT_EQ(DragProbe::starts, 1);
    ASSERT_EQ(DragProbe::moves.size(), 2u);
    EXPECT_FLOAT_EQ(DragProbe::moves[0].x, 10);
    EXPECT_FLOAT_EQ(DragProbe::moves[0].y, 40);
    EXPECT_FLOAT_EQ(DragProbe::moves[1].y, 30);
}

TEST_F(WindowInputTest, ADragAwayFromADragTargetGoesNowhereAndTheBackKeyArrives) {
    router->press({100, 100});
    router->move({100, 400});
    router->release({100, 400});
    router->backKey();
    frames(1);
    EXPECT_EQ(DragProbe::starts, 0);
    EXPECT_TRUE(eng->keyDown(Key::Back));
    frames(1);
    EXPECT_FALSE(eng->keyDown(Key::Back));
}

TEST_F(WindowInputTest, KeyboardFocusWalksTheActiveButtonsAndEnterPressesTheFocusedOne) {
    router->focusNext(false);
    EXPECT_EQ(router->focused()->name(), "Under");
    router->focusNext(false);
    EXPECT_EQ(router->focused()->name(), "Over");
    router->focusNext(false);  // HiddenTop and the dialog's button are skipped
    EXPECT_EQ(router->focused()->name(), "Under");
    router->focusNext(true);
    router->pressFocused();
    frames(1);
    EXPECT_EQ(TapProbe::hits, std::vector<int>{2});
}

TEST_F(WindowInputTest, InputForAReplacedSceneIsDropped) {
    testing_support::writeText(assets + "/scenes/s1.json", kScene);
    router->press({540, 960});
    ASSERT_TRUE(eng->loadSceneNow(1));
    frames(1);
    EXPECT_TRUE(TapProbe::hits.empty());
    router->release({540, 960});  // the old scene's button is gone: nothing to touch
}

}  // namespace
