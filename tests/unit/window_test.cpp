// Input of the window: which button a press reaches, where drags go and with which sign.
#include <QImage>
#include <QPainter>
#include <functional>
#include <vector>

#include "engine/input_router.h"
#include "engine_test_support.h"
#include "host/ad_overlay.h"
#include "host/desktop_links.h"
#include "host/render/gui.h"
#include "host/render/scene_geometry.h"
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
    {"name": "Dialog", "active": false, "dialog": {"cancel": "Canvas/Dialog/Ok"}, "size": [1080, 1920], "image": {"color": "#000000B0"}, "children": [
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
        router = std::make_unique<engine::InputRouter>(*eng, [](const TextLabel&) { return 0.0; });
        settle();
    }
    // Long enough for what is on screen now to take presses.
    void settle() { frames(int(engine::InputRouter::kSettleMicros / 1000) + 1); }
    void show(const char* path, bool shown) {
        eng->scene()->find(path)->setActive(shown);
        settle();
    }
    void tapAt(engine::ScenePoint p) {
        router->press(p);
        router->release(p);
        frames(1);
    }
    std::unique_ptr<engine::InputRouter> router;
};

TEST_F(WindowInputTest, APressReachesOnlyTheTopmostActiveButtonUnderThePointer) {
    struct Case {
        const char* what;
        engine::ScenePoint at;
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
        show("Canvas/Dialog", c.dialog);
        tapAt(c.at);
        EXPECT_EQ(TapProbe::hits, c.hits);
        EXPECT_TRUE(eng->pointerDown()) << "every press is the primary pointer going down";
    }
}

TEST_F(WindowInputTest, ARightToLeftLayoutTakesPressesWhereItDrawsItsMirroredButtons) {
    show("Canvas/Dialog", true);
    tapAt({540, 960 + 300});
    EXPECT_EQ(TapProbe::hits, std::vector<int>{4});
    TapProbe::hits.clear();
    eng->scene()->find("Canvas/Dialog/Ok")->setLocalPosition({-300, -300, 0});
    eng->scene()->find("Canvas")->rightToLeft = true;
    tapAt({540 - 300, 960 + 300});
    EXPECT_TRUE(TapProbe::hits.empty()) << "the left side is now empty";
    tapAt({540 + 300, 960 + 300});
    EXPECT_EQ(TapProbe::hits, std::vector<int>{4});
}

TEST(DesktopLinks, AStoreLinkBecomesTheStoreWebPageAndOtherLinksStayAsTheyAre) {
    EXPECT_EQ(host::desktopAddress("market://details?id=app.brevox.addons"),
              "https://play.google.com/store/apps/details?id=app.brevox.addons");
    EXPECT_EQ(host::desktopAddress("https://example.org/a"), "https://example.org/a");
    EXPECT_EQ(host::desktopAddress("Look: market://details?id=x"), "Look: market://details?id=x");
}

TEST_F(WindowInputTest, AButtonFiresWhenTheFingerIsLiftedInsideItAndSlidingOffCancels) {
    struct Case {
        const char* what;
        std::vector<engine::ScenePoint> path;  // down, moves..., up
        std::vector<int> hits;
    };
    const engine::ScenePoint over{540, 960}, under{540 + 150, 960}, nowhere{540 + 250, 960};
    const Case cases[] = {
        {"lifted where it went down", {over, over}, {2}},
        {"a small wobble inside the button",
         {over, over + engine::ScenePoint{30, 20}, over + engine::ScenePoint{30, 20}},
         {2}},
        {"slid off and lifted outside", {over, nowhere, nowhere}, {}},
        {"slid off and back: the press stays cancelled", {over, nowhere, over, over}, {}},
        {"slid onto another button", {over, under, under}, {}},
        {"went down over no button and slid onto one", {nowhere, over, over}, {}},
    };
    Button* b = eng->scene()->find("Canvas/Over")->button();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TapProbe::hits.clear();
        router->press(c.path.front());
        EXPECT_EQ(b->pressed, c.path.front() == over) << "a press shows at once";
        frames(1);
        EXPECT_TRUE(TapProbe::hits.empty()) << "nothing fires while the finger is down";
        EXPECT_TRUE(eng->pointerDown());
        for (std::size_t i = 1; i + 1 < c.path.size(); ++i) router->move(c.path[i]);
        router->release(c.path.back());
        EXPECT_FALSE(b->pressed);
        frames(1);
        EXPECT_EQ(TapProbe::hits, c.hits);
    }
}

TEST_F(WindowInputTest, ScrollingAListCancelsThePressOfTheButtonInIt) {
    // The Dragger's Knob lies inside a drag target; make it a button for this test.
    SceneObject* knob = eng->scene()->find("Canvas/Dragger/Knob");
    knob->addButton().onClick = eng->scene()->find("Canvas/Over")->button()->onClick;
    const engine::ScenePoint start{540, 960 + 600};
    router->press(start);
    router->move(start + engine::ScenePoint{0, -30});  // a drag, still over the knob
    router->release(start + engine::ScenePoint{0, -30});
    frames(1);
    EXPECT_EQ(DragProbe::starts, 1);
    EXPECT_TRUE(TapProbe::hits.empty());
}

// A page laid out taller than the display, as at a large text size: a drag where nothing takes drags,
// the wheel and the keyboard focus scroll it within its range, a list on it keeps its own drags, and
// it starts at its top when shown again.
TEST_F(WindowInputTest, APageTallerThanTheScreenScrollsByDragWheelAndFocusWithinItsRange) {
    const std::string page = R"({"objects": [{"name": "Canvas", "size": [1080, 1920],
      "components": [{"type": "TapProbe"}], "children": [
        {"name": "Page", "size": [1080, 1920], "children": [
          {"name": "Backdrop", "size": [1080, 1920], "image": {"color": "#112233"}},
          )" + button("High", R"("position": [0, 600], "size": [600, 200])", 1) +
                             R"(,
          )" + button("Low", R"("position": [0, -880], "size": [600, 200])", 2) +
                             R"(,
          {"name": "Dragger", "position": [0, -300], "size": [400, 300], "components": [{"type": "DragProbe"}]}]}]}]})";
    startWith(page);
    router = std::make_unique<engine::InputRouter>(*eng, [](const TextLabel&) { return 0.0; });
    settle();
    SceneObject* p = eng->scene()->find("Canvas/Page");
    p->scrollRange = 400;  // what the layout gives it
    auto top = [&](const char* path) { return host::render::rectOf(*eng->scene()->find(path)).top(); };
    const double high = top("Canvas/Page/High");

    // A drag up from the button scrolls and does not press it; it stops at the range.
    router->press({540, 960 - 600});
    router->move({540, 960 - 600 - 150});
    router->release({540, 960 - 600 - 150});
    frames(1);
    EXPECT_TRUE(TapProbe::hits.empty());
    EXPECT_EQ(p->scrolled, 150);
    EXPECT_EQ(top("Canvas/Page/High"), high - 150);
    EXPECT_EQ(top("Canvas/Page/Backdrop"), 0) << "the backdrop stays";
    router->wheel({540, 300}, 1000);
    EXPECT_EQ(p->scrolled, 400);
    router->wheel({540, 300}, -1000);
    EXPECT_EQ(p->scrolled, 0);

    // The list on the page takes its drags; the page stays.
    router->press({540, 960 + 300});
    router->move({540, 960 + 300 - 100});
    router->release({540, 960 + 300 - 100});
    frames(1);
    EXPECT_EQ(DragProbe::starts, 1);
    EXPECT_EQ(p->scrolled, 0);
    // The wheel over it, Page Down and End move the page, so that what lies below the list is in
    // reach; Home goes back to the top.
    router->wheel({540, 960 + 300}, 100);
    frames(1);
    EXPECT_EQ(DragProbe::starts, 1);
    EXPECT_EQ(p->scrolled, 100);
    router->page(true);
    EXPECT_EQ(p->scrolled, 400);
    router->toEnd(false);
    EXPECT_EQ(p->scrolled, 0);
    router->toEnd(true);
    EXPECT_EQ(p->scrolled, 400);
    router->toEnd(false);

    // The low button, under the banner, comes into view when it takes the focus.
    const SceneObject* low = eng->scene()->find("Canvas/Page/Low");
    ASSERT_TRUE(router->focusObject(*low));
    const QRectF r = host::render::rectOf(*low);
    EXPECT_GT(p->scrolled, 0);
    EXPECT_LE(r.bottom(), host::render::kRefHeight - host::render::kBannerHeight);
    EXPECT_GE(r.top(), 0);
    router->pressFocused();
    frames(1);
    EXPECT_EQ(TapProbe::hits, std::vector<int>{2});

    p->setActive(false);
    frames(1);
    p->setActive(true);
    frames(1);
    EXPECT_EQ(p->scrolled, 0) << "shown again, it starts at its top";
}

// While a screen reader listens, a new screen takes the focus onto its first button so that it is
// heard at once; without one, the focus stays where the keyboard put it (no ring appears by itself).
TEST_F(WindowInputTest, WhileAScreenReaderListensANewScreenPutsTheFocusOnItsFirstButton) {
    const std::string pages = R"({"objects": [{"name": "Canvas", "size": [1080, 1920],
      "components": [{"type": "TapProbe"}], "children": [
        {"name": "A", "size": [1080, 1920], "children": [)" +
                              button("Go", R"("position": [0, 300], "size": [600, 200])", 1) + R"(]},
        {"name": "B", "active": false, "size": [1080, 1920], "children": [)" +
                              button("Next", R"("position": [0, 300], "size": [600, 200])", 2) + "," +
                              button("Last", R"("position": [0, -300], "size": [600, 200])", 3) + R"(]}]}]})";
    for (bool listening : {false, true}) {
        SCOPED_TRACE(listening ? "a screen reader listens" : "no screen reader");
        startWith(pages);
        router = std::make_unique<engine::InputRouter>(*eng, [](const TextLabel&) { return 0.0; });
        router->setFocusFollowsScreens(listening);
        settle();
        eng->scene()->find("Canvas/A")->setActive(false);
        eng->scene()->find("Canvas/B")->setActive(true);
        frames(1);
        const SceneObject* f = router->focused();
        if (listening) {
            ASSERT_TRUE(f);
            EXPECT_EQ(f->path(), "Canvas/B/Next");
        } else {
            EXPECT_FALSE(f);
        }
    }
}

TEST_F(WindowInputTest, WhileADialogIsOpenOnlyItsButtonsTakeFocusAndPresses) {
    router->focusNext(false);
    router->focusNext(false);
    ASSERT_EQ(router->focused()->name(), "Over");
    show("Canvas/Dialog", true);
    ASSERT_NE(router->focused(), nullptr);
    EXPECT_EQ(router->focused()->name(), "Ok") << "the dialog opens with its first button focused";
    for (int i = 0; i < 3; ++i) {
        router->focusNext(i % 2 == 1);
        ASSERT_NE(router->focused(), nullptr);
        EXPECT_EQ(router->focused()->name(), "Ok");
    }
    router->pressFocused();
    frames(1);
    EXPECT_EQ(TapProbe::hits, std::vector<int>{4});
    show("Canvas/Dialog", false);
    ASSERT_NE(router->focused(), nullptr);
    EXPECT_EQ(router->focused()->name(), "Over") << "the focus goes back where it was";
    // While a screen reader listens too: a dialog closing is no new screen (after a skin's unlock the
    // focus is back on Save, not on the screen's first button).
    router->setFocusFollowsScreens(true);
    show("Canvas/Dialog", true);
    EXPECT_EQ(router->focused()->name(), "Ok");
    show("Canvas/Dialog", false);
    ASSERT_NE(router->focused(), nullptr);
    EXPECT_EQ(router->focused()->name(), "Over");
}

// The second click of a double click, a press held while something new came up, or Enter held down
// never reach a button that appeared after the press began or only just before it.
TEST_F(WindowInputTest, APressNeverActsOnAButtonThatAppearedAfterOrJustBeforeIt) {
    const engine::ScenePoint ok{540, 960 + 300};
    struct Case {
        const char* what;
        std::function<void()> act;
        std::vector<int> hits;
    };
    const Case cases[] = {
        {"the dialog's button a moment after it came up",
         [&] {
             eng->scene()->find("Canvas/Dialog")->setActive(true);
             frames(100);
             tapAt(ok);
         },
         {}},
        {"the same, once it has been there a while",
         [&] {
             show("Canvas/Dialog", true);
             tapAt(ok);
         },
         {4}},
        {"a press that began before the dialog, lifted over its button",
         [&] {
             router->press(ok);
             eng->scene()->find("Canvas/Dialog")->setActive(true);
             settle();
             router->release(ok);
             frames(1);
         },
         {}},
        {"a press on a button that went and came back while the finger was down",
         [&] {
             router->press({540, 960});
             frames(1);
             eng->scene()->find("Canvas/Over")->setActive(false);
             frames(1);
             eng->scene()->find("Canvas/Over")->setActive(true);
             settle();
             router->release({540, 960});
             frames(1);
         },
         {}},
        {"Enter on the button a dialog focused as it opened",
         [&] {
             eng->scene()->find("Canvas/Dialog")->setActive(true);
             frames(100);
             router->pressFocused();
             frames(1);
         },
         {}},
        {"a double click whose first click opened the dialog",
         [&] {
             // The first click lands on Over; the dialog it opens has its button where the second lands.
             eng->scene()->find("Canvas/Dialog/Ok")->setLocalPosition({0, 0, 0});
             tapAt({540, 960});
             eng->scene()->find("Canvas/Dialog")->setActive(true);
             frames(150);
             tapAt({540, 960});
             eng->scene()->find("Canvas/Dialog/Ok")->setLocalPosition({0, -300, 0});
         },
         {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TapProbe::hits.clear();
        show("Canvas/Dialog", false);
        c.act();
        EXPECT_EQ(TapProbe::hits, c.hits);
    }
}

TEST_F(WindowInputTest, ADragDeliversTheMovementInSceneUnitsWithUpPositive) {
    const engine::ScenePoint start{540, 960 + 600};  // over Dragger (and its child Knob, which takes no drags)
    router->press(start);
    router->move(start + engine::ScenePoint{0, -5});  // below the drag threshold: nothing yet
    frames(1);
    EXPECT_EQ(DragProbe::starts, 0);
    router->move(start + engine::ScenePoint{10, -40});  // the pointer goes up the screen
    router->move(start + engine::ScenePoint{10, -70});
    router->release(start + engine::ScenePoint{10, -70});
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

// The test ads' own controls behave like the app's buttons: they fire when lifted inside.
TEST(AdOverlayControls, CloseFiresOnReleaseInsideOnceReadyAndBackClosesAtOnce) {
    struct Recorder : standins::AdsControl {
        std::vector<std::string> acts;
        std::string apply(const std::vector<std::string>& w) override {
            std::string j;
            for (const auto& x : w) j += (j.empty() ? "" : " ") + x;
            acts.push_back(j);
            return {};
        }
    } control;
    host::AdOverlay ads;
    ads.setControl(&control);
    const std::int64_t s = 1'000'000;
    const QPointF close = host::AdOverlay::closeRect().center(), elsewhere(540, 960);
    ads.showFullScreen({standins::FullScreenKind::Interstitial, "unit"}, 0);
    EXPECT_TRUE(ads.press(close, 1 * s));
    EXPECT_TRUE(ads.release(close, 1 * s));
    EXPECT_TRUE(control.acts.empty()) << "not before its countdown";
    EXPECT_TRUE(ads.press(close, 4 * s));
    EXPECT_TRUE(control.acts.empty()) << "not on the press";
    EXPECT_TRUE(ads.release(elsewhere, 4 * s));
    EXPECT_TRUE(control.acts.empty()) << "slid off: cancelled";
    EXPECT_TRUE(ads.fullScreenShown());
    ads.press(close, 4 * s);
    ads.release(close, 4 * s);
    EXPECT_EQ(control.acts, std::vector<std::string>{"admob interstitial close"});
    EXPECT_FALSE(ads.fullScreenShown());
    EXPECT_FALSE(ads.release(close, 4 * s)) << "a release without a press of its own belongs to the scene";
    ads.showFullScreen({standins::FullScreenKind::Interstitial, "unit"}, 10 * s);
    EXPECT_TRUE(ads.backKey(14 * s));
    EXPECT_EQ(control.acts.back(), "admob interstitial close");
}

}  // namespace

namespace {

// The control Enter would press on a full-screen ad carries the focus ring the app's buttons carry:
// none while the ad holds its controls back, then around Close once it is ready.
TEST(AdOverlayControls, TheReadyCloseShowsTheFocusRing) {
    host::render::ensureGuiApplication();
    host::AdOverlay ads;
    ads.showFullScreen({standins::FullScreenKind::Interstitial, "unit"}, 0);
    auto ringAt = [&](std::int64_t now) {
        QImage img(1080, 1920, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::black);
        QPainter p(&img);
        ads.draw(p, now);
        p.end();
        // Just outside Close, on its left edge's middle, where only the ring is drawn.
        const QRectF close = host::AdOverlay::closeRect();
        const QColor c = img.pixelColor(int(close.left()) - 12, int(close.center().y()));
        return c.blue() > 200 && c.red() < 100;
    };
    EXPECT_FALSE(ringAt(1'000'000)) << "not while Close is held back";
    EXPECT_TRUE(ringAt(4'000'000));
}

}  // namespace
