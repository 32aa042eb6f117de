// The accessible tree: what a screen reader is given of a scene, and when it is told.
#include <algorithm>

#include "engine/accessible_scene.h"
#include "engine/input_router.h"
#include "engine/scene_space.h"
#include "engine_test_support.h"
#include "platform/scene.h"

using testing_support::EngineTest;

namespace {

// Checks the elements that engine::AccessibleScene builds from small scenes and the notices it
// sends to the platform side. Recorder stands in for that side and keeps each notice for
// comparison. The fixture connects it to a tree over kScene. A test changes the scene or sets a
// cover, calls update() with the object holding the keyboard focus, or null, and only then reads
// elements, ids or notices, because update() is what carries a change into the tree.
struct Recorder final : AccessibilityBridge {
    int changes = 0;
    std::vector<std::uint64_t> focus;
    std::vector<std::string> said;
    void treeChanged() override { ++changes; }
    void focusMoved(std::uint64_t id) override { focus.push_back(id); }
    void announce(const std::string& text, std::uint64_t) override { said.push_back(text); }
};

// Positions count from the centre of the parent with y pointing up, while element bounds count
// from the top left with y pointing down. "Far" is out of view because its left edge lies 2900
// right of the centre and the canvas ends at 540.
const char* kScene = R"({"objects": [{"name": "Canvas", "size": [1080, 1920], "children": [
  {"name": "Title", "position": [0, 800], "size": [900, 100], "label": {"text": "Hello"}},
  {"name": "Hidden", "active": false, "size": [900, 100], "label": {"text": "Hidden text"}},
  {"name": "Closed", "active": false, "children": [{"name": "Inner", "size": [900, 100], "label": {"text": "Inside a hidden panel"}}]},
  {"name": "Ghost", "size": [900, 100], "label": {"text": "Transparent", "color": "#00000000"}},
  {"name": "Far", "position": [3000, 0], "size": [200, 100], "label": {"text": "Off the screen"}},
  {"name": "Go", "position": [0, 400], "size": [600, 120], "image": {"color": "#80FF80"}, "button": {},
   "children": [{"name": "Label", "size": [600, 60], "label": {"text": "Go"}},
                {"name": "Sub", "position": [0, -40], "size": [600, 40], "label": {"text": "<b>now</b>"}}]},
  {"name": "Pic", "position": [0, 0], "size": [300, 300], "image": {"color": "#FFFFFF"}},
  {"name": "Decor", "position": [0, -300], "size": [300, 100], "image": {"color": "#FF0000"}},
  {"name": "Arabic", "position": [0, -500], "size": [900, 100], "label": {"text": "مرحبا"}},
  {"name": "Toast", "active": false, "announce": true, "position": [0, -700], "size": [900, 100], "label": {"text": "Saved"}},
  {"name": "Ask", "active": false, "dialog": {"cancel": "Canvas/Ask/No"}, "size": [1080, 1920], "image": {"color": "#00000080"},
   "children": [{"name": "Question", "size": [800, 100], "label": {"text": "Sure?"}},
                {"name": "No", "position": [0, -200], "size": [400, 120], "button": {}, "children": [
                  {"name": "Label", "size": [400, 120], "label": {"text": "No"}}]}]}
]}]})";

class AccessibleTreeTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        startWith(kScene);
        tree = std::make_unique<engine::AccessibleScene>(*eng);
        tree->setBridge(&bridge);
        // The description makes this image an element and gives it its name. "Decor" is left
        // without one and must stay out of the tree.
        eng->scene()->find("Canvas/Pic")->image()->description = "A cat, front";
    }
    // Keeps the order of elements(), so comparing the list also checks the reading order.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : tree->elements()) out.push_back(e.name);
        return out;
    }
    SceneObject* obj(const char* path) { return eng->scene()->find(path); }
    Recorder bridge;
    std::unique_ptr<engine::AccessibleScene> tree;
};

TEST_F(AccessibleTreeTest, HoldsWhatIsShownWithItsRoleAndNothingHiddenFadedOrOffTheScreen) {
    tree->update(nullptr);
    using R = AccessibleRole;
    // The button's name joins its two texts with ". " and drops the bold tags, giving "Go. now"
    // from "Go" and "<b>now</b>".
    const std::vector<std::pair<std::string, R>> want = {
        {"Hello", R::Text}, {"Go. now", R::Button}, {"A cat, front", R::Picture}, {"مرحبا", R::Text}};
    ASSERT_EQ(tree->elements().size(), want.size()) << ::testing::PrintToString(names());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(tree->elements()[i].name, want[i].first);
        EXPECT_EQ(tree->elements()[i].role, want[i].second) << want[i].first;
    }
    const AccessibleElement* go = tree->find("Go. now");
    ASSERT_TRUE(go);
    // Half the canvas width less half the button width: 540 - 300 = 240.
    EXPECT_FLOAT_EQ(go->bounds.x, 240);
    // The centre lies 400 above the middle of the canvas, and half the height of 120 is taken off
    // to reach the top edge: 500.
    EXPECT_FLOAT_EQ(go->bounds.y, 960 - 400 - 60);
    EXPECT_TRUE(go->children.empty()) << "a button's texts are its name, not elements of their own";
    EXPECT_TRUE(tree->find("مرحبا")->rightToLeft);
    EXPECT_FALSE(go->rightToLeft);
    EXPECT_EQ(bridge.changes, 1);
    // Nothing changed: the platform is not told again, and the ids stay.
    const std::uint64_t id = go->id;
    tree->update(nullptr);
    EXPECT_EQ(bridge.changes, 1);
    EXPECT_EQ(tree->find("Go. now")->id, id);
    // The keyboard focus is the element's state, and its move is told once.
    tree->update(obj("Canvas/Go"));
    EXPECT_TRUE(tree->find("Go. now")->focused);
    tree->update(obj("Canvas/Go"));
    // Two updates with the same focused object give one notice.
    EXPECT_EQ(bridge.focus, std::vector<std::uint64_t>{id});
}

// On a page that scrolls (texts grown at a large text size), what lies below the screen is still
// there to be read: the reader's focus scrolls it into view. Its bounds follow the scrolling.
TEST_F(AccessibleTreeTest, ATextScrolledOutOfSightIsInTheTreeWhereItsPageScrollsToIt) {
    startWith(R"({"objects": [{"name": "Canvas", "size": [1080, 1920], "children": [
      {"name": "Page", "size": [1080, 1920], "children": [
        {"name": "Low", "position": [0, -1100], "size": [900, 100], "label": {"text": "Below the screen"}}]}]}]})");
    // A tree of its own, made after startWith(), because the fixture's tree was built before this
    // scene was loaded.
    engine::AccessibleScene t(*eng);
    t.update(nullptr);
    EXPECT_FALSE(t.find("Below the screen")) << "a page that does not scroll cannot show it";
    SceneObject* page = obj("Canvas/Page");
    // With a scroll range the text counts as reachable although its top edge, at 2010, is below
    // the screen height of 1920.
    page->scrollRange = 300;
    t.update(nullptr);
    ASSERT_TRUE(t.find("Below the screen"));
    EXPECT_FLOAT_EQ(t.find("Below the screen")->bounds.y, 960 + 1100 - 50);
    EXPECT_TRUE(t.find("Below the screen")->offScreen);
    page->scrolled = 300;
    t.update(nullptr);
    ASSERT_TRUE(t.find("Below the screen"));
    // Scrolling by 300 moves the top edge to 1710 and the bottom to 1810, inside the screen, so
    // offScreen is cleared.
    EXPECT_FLOAT_EQ(t.find("Below the screen")->bounds.y, 960 + 1100 - 50 - 300);
    EXPECT_FALSE(t.find("Below the screen")->offScreen);
}

// A reader's focus on a text scrolled out of sight scrolls its page until it shows, and a page taller
// than the screen is a list that takes scroll actions, a page at a time, within its range.
TEST_F(AccessibleTreeTest, AReadersFocusScrollsATextIntoViewAndAScrollingPageTakesScrollActions) {
    startWith(R"({"objects": [{"name": "Canvas", "size": [1080, 1920], "children": [
      {"name": "Page", "size": [1080, 1920], "children": [
        {"name": "Title", "position": [0, 800], "size": [900, 100], "label": {"text": "Top"}},
        {"name": "Low", "position": [0, -1500], "size": [900, 100], "label": {"text": "Below the screen"}}]}]}]})");
    engine::InputRouter router(*eng, [](const TextLabel&) { return 0.0; });
    engine::AccessibleScene t(*eng);
    t.setScrollHandlers([&](const SceneObject& o) { return router.showObject(o); },
                        [&](SceneObject& page, bool forward) { return router.scrollPage(page, forward); });
    SceneObject* page = obj("Canvas/Page");
    page->scrollRange = 2000;
    t.update(nullptr);
    const AccessibleElement* list = t.find("");
    ASSERT_TRUE(list);
    EXPECT_EQ(list->role, AccessibleRole::List);
    EXPECT_TRUE(list->scrolls);
    ASSERT_TRUE(t.find("Below the screen"));
    EXPECT_TRUE(t.find("Below the screen")->offScreen);
    EXPECT_EQ(t.elements()[std::size_t(t.find("Below the screen")->parent)].id, list->id);

    ASSERT_TRUE(t.focus(t.find("Below the screen")->id));
    t.update(nullptr);
    EXPECT_FALSE(t.find("Below the screen")->offScreen);
    const engine::SceneRect low = engine::rectOf(*obj("Canvas/Page/Low"));
    EXPECT_GE(low.top(), 0);
    EXPECT_LE(low.bottom(), engine::kReachableBottom);

    const std::uint64_t id = t.find("")->id;
    EXPECT_TRUE(t.scroll(id, false));  // 808 down, a page is 1400
    EXPECT_EQ(page->scrolled, 0);
    EXPECT_FALSE(t.scroll(id, false)) << "already at its top";
    EXPECT_TRUE(t.scroll(id, true));
    EXPECT_FLOAT_EQ(page->scrolled, float(engine::kReachableBottom * 0.8));
    EXPECT_FALSE(t.scroll(t.find("Top")->id, true)) << "a text takes no scroll action of its own";
}

TEST_F(AccessibleTreeTest, AnOpenDialogIsTheOnlyPartReachable) {
    tree->update(nullptr);
    obj("Canvas/Ask")->setActive(true);
    tree->update(nullptr);
    // "Sure?" appears twice: first as the name of the dialog, taken from its text, then as the
    // text element inside it.
    EXPECT_EQ(names(), (std::vector<std::string>{"Sure?", "Sure?", "No"}));
    EXPECT_EQ(tree->elements()[0].role, AccessibleRole::Dialog);
    EXPECT_EQ(tree->elements()[0].children, (std::vector<int>{1, 2}));
    // Parent and children are positions in elements(), not ids; 0 is the dialog.
    EXPECT_EQ(tree->elements()[2].parent, 0);
    EXPECT_FALSE(tree->find("Go. now"));
    // The screen behind it cannot be pressed through an id kept from before.
    obj("Canvas/Ask")->setActive(false);
    tree->update(nullptr);
    // Taken while the button is still in the tree, so the later refusal is due to the dialog and
    // not to a wrong id.
    const std::uint64_t go = tree->find("Go. now")->id;
    obj("Canvas/Ask")->setActive(true);
    tree->update(nullptr);
    EXPECT_FALSE(tree->press(go));
    EXPECT_TRUE(tree->press(tree->find("No")->id));
}

TEST_F(AccessibleTreeTest, AnAnnouncingObjectIsSaidWhenItAppearsAndWhenItsTextChangesOnly) {
    tree->update(nullptr);
    // Drops whatever the first update announced, leaving only the toast's notices to compare.
    bridge.said.clear();
    obj("Canvas/Toast")->setActive(true);
    tree->update(nullptr);
    // A second update without a change must add no announcement.
    tree->update(nullptr);
    obj("Canvas/Toast")->label()->setText("Saved again");
    tree->update(nullptr);
    obj("Canvas/Toast")->setActive(false);
    tree->update(nullptr);
    // Appearing again counts as news even though the text is the same, which gives the third
    // entry.
    obj("Canvas/Toast")->setActive(true);
    tree->update(nullptr);
    EXPECT_EQ(bridge.said, (std::vector<std::string>{"Saved", "Saved again", "Saved again"}));
    EXPECT_EQ(tree->find("Saved again")->role, AccessibleRole::Notification);
    EXPECT_NE(std::find(events.begin(), events.end(), "announce Saved"), events.end());
}

// The window's own notices (the file chooser missing or failing) are the engine's toast: in the tree
// as a notification and said at once.
TEST_F(AccessibleTreeTest, TheEnginesNoticeIsInTheTreeAndSaid) {
    tree->update(nullptr);
    bridge.said.clear();
    const std::string notice = "The file chooser is not installed: drop a pack file onto the window instead.";
    eng->showNotice(notice);
    tree->update(nullptr);
    tree->update(nullptr);
    EXPECT_EQ(bridge.said, std::vector<std::string>{notice});
    ASSERT_NE(tree->find(notice), nullptr);
    EXPECT_EQ(tree->find(notice)->role, AccessibleRole::Notification);
}

// The cover's control that becomes ready is said once: its countdown does not end in silence.
TEST_F(AccessibleTreeTest, ACoverTakesTheWholeTreeAndItsControlPressesOnlyWhenReady) {
    int pressed = 0;
    tree->setCover(engine::AccessibleScene::Cover{"Test ad", "Close, not yet", false, [&] { ++pressed; }, ""});
    tree->update(nullptr);
    EXPECT_EQ(names(), (std::vector<std::string>{"Test ad", "Close, not yet"}));
    EXPECT_TRUE(tree->elements()[1].unavailable);
    EXPECT_FALSE(tree->press(tree->elements()[1].id));
    // A screen reader is taken to the cover's one control as it appears.
    EXPECT_TRUE(tree->elements()[1].focused);
    ASSERT_FALSE(bridge.focus.empty());
    EXPECT_EQ(bridge.focus.back(), tree->elements()[1].id);
    EXPECT_TRUE(bridge.said.empty());
    for (int i = 0; i < 2; ++i) {
        tree->setCover(
            engine::AccessibleScene::Cover{"Test ad", "Close", true, [&] { ++pressed; }, "Close can now be pressed"});
        tree->update(nullptr);
    }
    EXPECT_EQ(bridge.said, (std::vector<std::string>{"Close can now be pressed"}));
    EXPECT_TRUE(tree->press(tree->elements()[1].id));
    EXPECT_EQ(pressed, 1);
    tree->setCover(std::nullopt);
    tree->update(nullptr);
    EXPECT_TRUE(tree->find("Go. now"));
}

}  // namespace

namespace {

// A row of stars drawn twice (unlit ones that take the taps, lit ones drawn over them once picked):
// each star is one element, the lit one standing for the star beneath; the one picked carries its
// state and is said once when picked. Names reach the reader without the bidi isolates that hold a
// name apart in Arabic words.
class StarRowTreeTest : public EngineTest {};

TEST_F(StarRowTreeTest, EachStarIsOneElementAndThePickedOneIsSaidWithItsState) {
    startWith(R"({"objects": [{"name": "Canvas", "size": [1080, 1920], "children": [
      {"name": "Title", "position": [0, 800], "size": [900, 100], "label": {"text": "\u0642\u064a\u0651\u0645 \u2068Brevox\u2069"}},
      {"name": "Star1", "position": [-150, 0], "size": [120, 120], "image": {"color": "#888888"}, "button": {"name": "1 star"}},
      {"name": "Star2", "position": [150, 0], "size": [120, 120], "image": {"color": "#888888"}, "button": {"name": "2 stars"}},
      {"name": "Lit1", "active": false, "position": [-150, 0], "size": [120, 120], "image": {"color": "#FFD700"}, "button": {"name": "1 star"}},
      {"name": "Lit2", "active": false, "position": [150, 0], "size": [120, 120], "image": {"color": "#FFD700"}, "button": {"name": "2 stars"}}
    ]}]})");
    engine::AccessibleScene tree(*eng);
    Recorder bridge;
    tree.setBridge(&bridge);
    tree.update(nullptr);
    auto count = [&](const std::string& name) {
        return std::count_if(tree.elements().begin(), tree.elements().end(),
                             [&](const AccessibleElement& e) { return e.name == name; });
    };
    EXPECT_EQ(count("1 star"), 1);
    EXPECT_EQ(count("2 stars"), 1);
    EXPECT_EQ(tree.elements().front().name, "\u0642\u064a\u0651\u0645 Brevox") << "the isolates are left out";
    EXPECT_EQ(bridge.said, (std::vector<std::string>{"\u0642\u064a\u0651\u0645 Brevox"}));

    // Two stars picked: both lit, the second selected.
    SceneObject* lit2 = eng->scene()->find("Canvas/Lit2");
    eng->scene()->find("Canvas/Lit1")->setActive(true);
    lit2->setActive(true);
    lit2->button()->selected = true;
    lit2->button()->selectedText = "picked";
    for (int i = 0; i < 2; ++i) tree.update(nullptr);
    EXPECT_EQ(count("1 star"), 1);
    EXPECT_EQ(count("2 stars"), 1);
    const AccessibleElement* two = tree.find("2 stars");
    ASSERT_TRUE(two);
    EXPECT_TRUE(two->selected);
    EXPECT_EQ(tree.objectOf(two->id), lit2);
    EXPECT_FALSE(tree.find("1 star")->selected);
    EXPECT_EQ(std::count(bridge.said.begin(), bridge.said.end(), "2 stars picked"), 1);
}

}  // namespace
