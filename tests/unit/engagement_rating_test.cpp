// The rating prompt, its close and store operations, and the two kinds of star row.
#include <algorithm>

#include "engine_test_support.h"
#include "platform/component.h"
#include "platform/registry.h"
#include "platform/scene.h"

using testing_support::EngineTest;

namespace {

// Runs component operations against a small JSON scene and reads back which objects are active.
// row() generates one star row, giving its component a path to each star, lit star, Close and
// Market object; kScene joins two such rows to the two prompt panels. A test calls start() first,
// because obj() and call() work through the running scene. It then runs an operation with call()
// and compares active flags, recorded events or the string from rowState() with literal values.
std::string row(const std::string& type, const std::string& base) {
    std::string objects, fields;
    for (int k = 1; k <= 5; ++k) {
        const std::string n = std::to_string(k);
        objects += R"({"name": "Star)" + n + R"(", "button": {}}, {"name": "Lit)" + n + R"(", "button": {}},)";
        // A single digit names the star and a doubled digit its lit form: for k = 3 and base
        // "Root/Plain", button3 is "Root/Plain/Star3" and button33 is "Root/Plain/Lit3". Every
        // entry may end in a comma because the close field and the Close object follow the loop.
        fields += R"("button)" + n + R"(": ")" + base + "/Star" + n + R"(", "button)" + n + n + R"(": ")" + base +
                  "/Lit" + n + R"(", )";
    }
    // The object's name is the last part of base, "Plain" for "Root/Plain", so the row must sit in
    // the scene exactly where base says or its field paths lead nowhere.
    return R"({"name": ")" + base.substr(base.rfind('/') + 1) + R"(", "components": [{"type": ")" + type +
           R"(", "fields": {)" + fields + R"("close": ")" + base + R"(/Close", "market": ")" + base + R"(/Market"}}],
        "children": [)" +
           objects + R"({"name": "Close", "button": {}}, {"name": "Market", "button": {}}]})";
}

// Two prompts on two panels, each over its backdrop; one star row of each kind.
const std::string kScene = R"({"objects": [{"name": "Root", "children": [
    {"name": "Rate", "active": false, "children": [
        {"name": "Back", "components": [{"type": "Rat", "fields": {"rat": "Root/Rate/Prompt"}},
            {"type": "CloseRat", "fields": {"rat": "Root/Rate/Prompt", "grey": "Root/Rate/Grey"}}]},
        {"name": "Grey", "image": {}},
        {"name": "Prompt", "active": false, "image": {}}]},
    {"name": "Install", "children": [
        {"name": "Back", "components": [{"type": "CloseRatImage", "fields": {"rat": "Root/Install/Prompt", "grey": "Root/Install/Grey"}}]},
        {"name": "Grey", "image": {}},
        {"name": "Prompt", "image": {}}]},
    )" + row("Stars", "Root/Plain") +
                           ",\n" + row("starsactive", "Root/Active") + R"(]}]})";

class RatingTest : public EngineTest {
protected:
    void start(const std::string& packageId = "app.brevox.addons") {
        engine::EngineConfig cfg;
        cfg.packageId = packageId;
        startWith(kScene, cfg);
    }
    // A missing path is reported here with its text, but null is still returned and callers
    // dereference it at once, so pass only paths that kScene contains.
    SceneObject* obj(const std::string& path) {
        SceneObject* o = eng->scene()->find(path);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    // The type name alone picks the component, which works because each type occurs once in
    // kScene. The operation receives an empty value as its argument.
    void call(const std::string& type, const std::string& op) {
        Component* c = eng->scene()->findComponent(type);
        ASSERT_NE(c, nullptr) << type;
        Registry::instance().find(type)->ops.at(op).call(c, std::monostate{});
    }
    // "11111 10": lit stars 1 to 5, then market and close; 1 = shown.
    std::string rowState(const std::string& base) {
        std::string s;
        // activeSelf() reads the object's own flag, so a hidden parent does not change the result.
        for (int k = 1; k <= 5; ++k) s += obj(base + "/Lit" + std::to_string(k))->activeSelf() ? '1' : '0';
        s += ' ';
        s += obj(base + "/Market")->activeSelf() ? '1' : '0';
        s += obj(base + "/Close")->activeSelf() ? '1' : '0';
        return s;
    }
    // Sets exactly the seven objects that rowState() reads; Star1 to Star5 are left alone.
    void setRow(const std::string& base, bool shown) {
        for (int k = 1; k <= 5; ++k) obj(base + "/Lit" + std::to_string(k))->setActive(shown);
        obj(base + "/Market")->setActive(shown);
        obj(base + "/Close")->setActive(shown);
    }
};

}  // namespace

TEST_F(RatingTest, PromptShowsHalfASecondAfterTheFirstOpeningOnly) {
    start();
    SceneObject* panel = obj("Root/Rate");
    SceneObject* prompt = obj("Root/Rate/Prompt");
    frames(1);               // t = 0
    panel->setActive(true);  // scheduled for t = 0.5 s
    // One frame is 1 ms here and the clock stood at 0 after the first frame, so 499 more stop one
    // frame short of the delay.
    frames(499);             // up to t = 0.499 s
    EXPECT_FALSE(prompt->activeSelf());
    frames(1);  // t = 0.5 s
    EXPECT_TRUE(prompt->activeSelf());

    // The prompt is hidden again so that a second showing would be noticed.
    call("CloseRat", "CloseRate");
    panel->setActive(false);
    panel->setActive(true);
    frames(2000);
    EXPECT_FALSE(prompt->activeSelf());
    // The flag alone could miss a repeated schedule, so the recorded invocations are counted too.
    EXPECT_EQ(std::count(events.begin(), events.end(), "invoke Rat.startRate 0.5"), 1);
}

TEST_F(RatingTest, PromptStillShowsWhenItsPanelWasLeftWithinTheHalfSecond) {
    start();
    SceneObject* panel = obj("Root/Rate");
    panel->setActive(true);
    frames(100);
    // The panel goes after 100 of the 500 ms; the pending call must outlive that and still set the
    // prompt's own flag.
    panel->setActive(false);
    frames(1000);
    EXPECT_TRUE(obj("Root/Rate/Prompt")->activeSelf());
}

TEST_F(RatingTest, StoreLinkIsThePrefixDirectlyFollowedByThePackageAndLeavesThePromptAsItIs) {
    struct Case {
        const char* type;
        const char* prompt;
    };
    for (const Case c : {Case{"Rat", "Root/Rate/Prompt"}, Case{"CloseRat", "Root/Rate/Prompt"},
                         Case{"CloseRatImage", "Root/Install/Prompt"}}) {
        SCOPED_TRACE(c.type);
        events.clear();
        start("org.example.other");
        // The prompt under Root/Rate starts inactive, so it is switched on first; otherwise the
        // last check could not tell whether Open left it as it was.
        obj(c.prompt)->setActive(true);
        call(c.type, "Open");
        EXPECT_EQ(events.back(), "link market://details?id=org.example.other");
        EXPECT_TRUE(obj(c.prompt)->activeSelf());
        // Each pass ends its engine before start() builds the next one.
        eng.reset();
    }
}

TEST_F(RatingTest, CloseRateHidesPromptAndBackdropAndChangesNothingWhenBothAreHidden) {
    for (const char* type : {"CloseRat", "CloseRatImage"}) {
        SCOPED_TRACE(type);
        start();
        const std::string base = std::string(type) == "CloseRat" ? "Root/Rate" : "Root/Install";
        obj(base + "/Prompt")->setActive(true);
        obj(base + "/Grey")->setActive(true);
        call(type, "CloseRate");
        EXPECT_FALSE(obj(base + "/Prompt")->activeSelf());
        EXPECT_FALSE(obj(base + "/Grey")->activeSelf());
        // Root/Rate starts inactive and Root/Install active, so the second close is compared with
        // the state just before it, not with a fixed value.
        const bool panelShown = obj(base)->activeSelf();
        call(type, "CloseRate");
        EXPECT_FALSE(obj(base + "/Prompt")->activeSelf());
        EXPECT_FALSE(obj(base + "/Grey")->activeSelf());
        EXPECT_EQ(obj(base)->activeSelf(), panelShown);
        EXPECT_TRUE(obj(base + "/Back")->activeSelf());
        eng.reset();
    }
}

TEST_F(RatingTest, RatCloseHidesOnlyItsPrompt) {
    start();
    obj("Root/Rate/Prompt")->setActive(true);
    call("Rat", "CloseRat");
    EXPECT_FALSE(obj("Root/Rate/Prompt")->activeSelf());
    // Rat has no grey field in the scene, unlike CloseRat beside it.
    EXPECT_TRUE(obj("Root/Rate/Grey")->activeSelf());
}

TEST_F(RatingTest, PlainRowStartsDarkWhileTheOtherKeepsWhatTheSceneSet) {
    start();
    // No row object is marked inactive in the JSON, so these zeros come from the Stars component
    // as the scene starts.
    EXPECT_EQ(rowState("Root/Plain"), "00000 00");
    EXPECT_EQ(rowState("Root/Active"), "11111 11");
    for (int k = 1; k <= 5; ++k) EXPECT_TRUE(obj("Root/Plain/Star" + std::to_string(k))->activeSelf());
}

// Each handler from a row with everything hidden and from one with everything shown.
TEST_F(RatingTest, StarHandlersSetTheRowAsTheirTableRowSays) {
    struct Case {
        const char* type;
        const char* op;
        const char* fromHidden;
        const char* fromShown;
    };
    // The last column separates the two kinds. Stars handlers only light stars, so Close1 on a
    // full row leaves "11111 01"; starsactive handlers also darken the rest, so Close11 gives
    // "10000 01".
    const Case cases[] = {
        {"Stars", "Close1", "10000 01", "11111 01"},         {"Stars", "Close2", "11000 01", "11111 01"},
        {"Stars", "Close3", "11100 01", "11111 01"},         {"Stars", "Market1", "11110 10", "11111 10"},
        {"Stars", "Market2", "11111 10", "11111 10"},        {"starsactive", "Close11", "10000 01", "10000 01"},
        {"starsactive", "Close22", "11000 01", "11000 01"},  {"starsactive", "Close33", "11100 01", "11100 01"},
        {"starsactive", "Market11", "11110 10", "11110 10"}, {"starsactive", "Market22", "11111 10", "11111 10"},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + "." + c.op);
        const std::string base = std::string(c.type) == "Stars" ? "Root/Plain" : "Root/Active";
        // All cases share one engine, so the row is reset before each call to keep earlier cases
        // out of the result.
        setRow(base, false);
        call(c.type, c.op);
        EXPECT_EQ(rowState(base), c.fromHidden);
        setRow(base, true);
        call(c.type, c.op);
        EXPECT_EQ(rowState(base), c.fromShown);
    }
}

TEST_F(RatingTest, FiveThenOneAndThreeThenFour) {
    start();
    call("Stars", "Market2");
    call("Stars", "Close1");
    EXPECT_EQ(rowState("Root/Plain"), "11111 01");
    // This row starts fully shown, so it is cleared to match the dark start of the plain one.
    setRow("Root/Active", false);
    call("starsactive", "Market22");
    call("starsactive", "Close11");
    EXPECT_EQ(rowState("Root/Active"), "10000 01");
    // The plain row still has five lit stars from above, so neither call can bring it down to
    // three or four.
    call("Stars", "Close3");
    call("Stars", "Market1");
    EXPECT_EQ(rowState("Root/Plain"), "11111 10");
    call("starsactive", "Close33");
    call("starsactive", "Market11");
    EXPECT_EQ(rowState("Root/Active"), "11110 10");
}
