// The scene lifecycle (which hooks fire, in what order, how often, and what a failing hook ends) and
// dialogs.
#include <stdexcept>
#include <vector>

#include "engine_test_support.h"
#include "platform/component.h"
#include "platform/registry.h"
#include "platform/routine.h"
#include "platform/scene.h"
#include "platform/services.h"

using testing_support::EngineTest;
using testing_support::writeText;

namespace {

// Records its hooks as "tag.act" and "tag.start"; on its first activation it does what `does` says
// to `other`: "show", "hide", "hide-show" (hide, then show again), "hide-self" or "throw".
class LifeProbe : public Component {
public:
    // The `calls` list is static, so it outlives each engine and is shared by all probes. The
    // reset registered here clears it when the class state is reset, which the fixture's SetUp
    // does for each test and the table test does again for each row.
    static void describe(TypeBuilder<LifeProbe>& t) {
        t.field("tag", &LifeProbe::tag);
        t.field("does", &LifeProbe::does);
        t.field("other", &LifeProbe::other);
        t.reset([] { calls.clear(); });
    }
    // The call is recorded before the action runs, so activations caused by that action come after
    // it: with "show", A.act is listed ahead of the B.act it triggers.
    void onActivated() override {
        calls.push_back(tag + ".act");
        // The flag is set before the action, so it runs at most once per instance. Later
        // activations, including one that starts inside the action, are only recorded.
        if (std::exchange(m_acted, true)) return;
        if (does == "show") setShown(other, true);
        if (does == "hide") setShown(other, false);
        if (does == "hide-show") setShown(other, false), setShown(other, true);
        if (does == "hide-self") sceneObject()->setActive(false);
        if (does == "throw") throw std::runtime_error("no luck");
    }
    void onSceneStart() override {
        calls.push_back(tag + ".start");
        // "wait" is handled here and not in onActivated: the routine starts with the scene and
        // adds "tag.resumed" only if it outlives its wait.
        if (does == "wait") startRoutine("waits", waits());
    }
    Routine waits() {
        co_await WaitSeconds{0.5};
        calls.push_back(tag + ".resumed");
    }

    static inline std::vector<std::string> calls;
    std::string tag, does;
    SceneObject* other = nullptr;

private:
    bool m_acted = false;
};
REGISTER_COMPONENT(LifeProbe)

std::string probe(const std::string& tag, const std::string& does = "", const std::string& other = "") {
    // The text is joined without escaping, so tags and names must not contain quotes or
    // backslashes.
    std::string fields = R"("tag": ")" + tag + R"(", "does": ")" + does + "\"";
    // Without a target the key is left out and the `other` pointer stays null, which suits the
    // actions that never read it.
    if (!other.empty()) fields += R"(, "other": ")" + other + "\"";
    return R"({"type": "LifeProbe", "fields": {)" + fields + "}}";
}

// One object with a probe; `rest` adds keys ("active": false, "children": [...]).
std::string object(const std::string& name, const std::string& probeJson, const std::string& rest = "") {
    // `rest` is passed without a leading comma, since it is added here: a `rest` of "active":
    // false gives {"name": "B", "components": [...], "active": false}.
    return R"({"name": ")" + name + R"(", "components": [)" + probeJson + "]" + (rest.empty() ? "" : ", " + rest) + "}";
}

// `objects` is already a comma-separated list; callers put the commas between objects themselves.
std::string scene(const std::string& objects) {
    return R"({"objects": [)" + objects + "]}";
}

using Calls = std::vector<std::string>;

struct StartCase {
    const char* name;
    std::string scene;
    Calls calls;  // after the scene has started
};

class SceneLifecycle : public EngineTest {};

}  // namespace

TEST_F(SceneLifecycle, EachActiveComponentIsActivatedOnceAtStartThenEveryComponentStarts) {
    // In these rows a component gets its ".act" only if its object and all its parents are shown
    // when its turn comes, while ".start" comes for hidden ones too. A hook can change later
    // turns: hiding B takes its activation away, and hiding then showing it activates it at once,
    // inside A's hook, with no second call when its turn comes. Hiding its own object costs A's
    // child C its turn. A throw stops neither the other activations nor A's own start.
    const StartCase cases[] = {
        {"parent hidden",
         scene(object("P", probe("P"), R"("active": false, "children": [)" + object("C", probe("C")) + "]")),
         {"P.start", "C.start"}},
        {"own flag off",
         scene(object("A", probe("A")) + "," + object("B", probe("B"), R"("active": false)")),
         {"A.act", "A.start", "B.start"}},
        {"shown during start by an earlier hook",
         scene(object("A", probe("A", "show", "B")) + "," + object("B", probe("B"), R"("active": false)")),
         {"A.act", "B.act", "A.start", "B.start"}},
        {"hidden during start before its turn",
         scene(object("A", probe("A", "hide", "B")) + "," + object("B", probe("B"))),
         {"A.act", "A.start", "B.start"}},
        {"hidden and shown again before its turn",
         scene(object("A", probe("A", "hide-show", "B")) + "," + object("B", probe("B"))),
         {"A.act", "B.act", "A.start", "B.start"}},
        {"a hook that hides its own object",
         scene(object("A", probe("A", "hide-self"), R"("children": [)" + object("C", probe("C")) + "]")),
         {"A.act", "A.start", "C.start"}},
        {"a hook that throws",
         scene(object("A", probe("A", "throw")) + "," + object("B", probe("B"))),
         {"A.act", "B.act", "A.start", "B.start"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous row's engine goes before the class state is cleared, so nothing its scene
        // records can end up in the next row's list.
        eng.reset();
        Registry::instance().resetClassState();
        startWith(c.scene);
        // No frame has run yet: both kinds of hook have fired by the time the engine's start
        // returns.
        EXPECT_EQ(LifeProbe::calls, c.calls);
    }
}

TEST_F(SceneLifecycle, ShowingAnObjectActivatesItsActiveSubtreeOnceEachTime) {
    startWith(scene(object("P", probe("P"),
                           R"("active": false, "children": [)" + object("C", probe("C")) + "," +
                               object("H", probe("H"), R"("active": false)") + "]")));
    SceneObject* p = eng->scene()->find("P");
    // Starting already recorded the ".start" calls of P, C and H, hidden or not; only what follows
    // is of interest.
    LifeProbe::calls.clear();
    p->setActive(true);
    p->setActive(true);  // already shown: no activation
    // H is missing because its own flag is still off, although its parent is now shown.
    EXPECT_EQ(LifeProbe::calls, (Calls{"P.act", "C.act"}));

    LifeProbe::calls.clear();
    p->setActive(false);
    p->setActive(true);
    // P is shown by now, so turning on H's own flag is enough to activate it. P and C were
    // activated again because they had been hidden in between.
    eng->scene()->find("P/H")->setActive(true);
    EXPECT_EQ(LifeProbe::calls, (Calls{"P.act", "C.act", "H.act"}));
}

TEST_F(SceneLifecycle, AThrowingActivationHookEndsOnlyItsOwnCall) {
    startWith(
        scene(object("P", probe("P", "throw"), R"("active": false, "children": [)" + object("C", probe("C")) + "]")));
    LifeProbe::calls.clear();
    // The exception is caught on the way, so the caller of setActive never sees it, and C, below
    // the failing P, still gets its activation.
    EXPECT_NO_THROW(eng->scene()->find("P")->setActive(true));
    EXPECT_EQ(LifeProbe::calls, (Calls{"P.act", "C.act"}));
    const auto log = logText();
    EXPECT_NE(std::find(log.begin(), log.end(), "LifeProbe.onActivated failed: no luck"), log.end());
}

TEST_F(SceneLifecycle, ReplacingTheSceneDropsItsWaitingRoutinesAndStartsTheNextScene) {
    // The second scene must be on disk before loadScene(1) asks for it; startWith only writes the
    // index entry that points to it.
    writeText(assets + "/scenes/s1.json", scene(object("N", probe("N"))));
    startWith(scene(object("A", probe("A", "wait"))));
    EXPECT_EQ(eng->scene()->routineCount(), 1u);
    eng->loadScene(1);
    // The new scene is checked only after a frame has run, which is enough for the requested
    // change to be complete.
    frames(1);
    ASSERT_EQ(eng->scene()->index(), 1);
    EXPECT_EQ(eng->scene()->routineCount(), 0u);
    frames(1000);  // well past the old routine's wait
    // Had the old routine survived the change, "A.resumed" would show up in this list.
    EXPECT_EQ(LifeProbe::calls, (Calls{"A.act", "A.start", "N.act", "N.start"}));
    EXPECT_EQ(events.back(), "scene 1");
}

namespace {

// Records the cancels it is asked for and whether the back key reached the frame hooks.
class DialogProbe : public Component {
public:
    // No reset is registered here, so unlike LifeProbe these static records carry over between
    // tests, and a test must clear those it checks.
    static void describe(TypeBuilder<DialogProbe>& t) {
        t.op("cancelled", &DialogProbe::cancelled);
        t.op("fail", &DialogProbe::fail);
    }
    void cancelled(int n) { calls.push_back(n); }
    void fail() { throw std::runtime_error("no luck"); }
    void onFrame() override {
        if (app().input().keyDown(Key::Back)) ++backSeen;
    }
    static inline std::vector<int> calls;
    static inline int backSeen = 0;
};
REGISTER_COMPONENT(DialogProbe)

// Two screens; dialog One belongs to screen A, dialog Two (drawn above it) to A or B; dialog Three's
// cancel fails and does not hide it.
const char* kDialogs = R"({"objects": [{"name": "Root", "components": [{"type": "DialogProbe"}], "children": [
  {"name": "A"}, {"name": "B", "active": false},
  {"name": "One", "active": false, "dialog": {"cancel": "Root/One/No", "owners": ["Root/A"]}, "children": [
    {"name": "No", "button": {"onClick": [{"object": "Root", "component": "DialogProbe", "op": "cancelled", "arg": 1}]}}]},
  {"name": "Two", "active": false, "dialog": {"cancel": "Root/Two/No", "owners": ["Root/A", "Root/B"]}, "children": [
    {"name": "No", "button": {"onClick": [{"object": "Root", "component": "DialogProbe", "op": "cancelled", "arg": 2}]}}]},
  {"name": "Three", "active": false, "dialog": {"cancel": "Root/Three/No", "owners": ["Root/B"]}, "children": [
    {"name": "No", "button": {"onClick": [{"object": "Root", "component": "DialogProbe", "op": "fail"}]}}]}]}]})";

}  // namespace

TEST_F(EngineTest, TheBackKeyCancelsOnlyTheTopDialogAndIsNotSeenFurther) {
    DialogProbe::calls.clear();
    DialogProbe::backSeen = 0;
    startWith(kDialogs);
    engine::Scene& s = *eng->scene();
    s.find("Root/One")->setActive(true);
    s.find("Root/Two")->setActive(true);
    // The key press is queued and takes effect within the next frame, so each press needs its own
    // frames(1).
    eng->queueInput([this] { eng->setBackKeyDown(); });
    frames(1);
    // Both dialogs are open, but Two is drawn above One, so only its button runs and reports 2.
    EXPECT_EQ(DialogProbe::calls, std::vector<int>{2});
    EXPECT_FALSE(s.find("Root/Two")->activeSelf()) << "closed even though its button only reports";
    EXPECT_TRUE(s.find("Root/One")->activeSelf());
    EXPECT_EQ(DialogProbe::backSeen, 0);
    eng->queueInput([this] { eng->setBackKeyDown(); });
    frames(1);
    // Two is closed now, which makes One the top dialog for the second press.
    EXPECT_EQ(DialogProbe::calls, (std::vector<int>{2, 1}));
    eng->queueInput([this] { eng->setBackKeyDown(); });
    frames(1);
    EXPECT_EQ(DialogProbe::backSeen, 1) << "with no dialog open the back key goes on as before";
}

TEST_F(EngineTest, ADialogIsCancelledOnceWhenNoneOfItsScreensIsShown) {
    DialogProbe::calls.clear();
    startWith(kDialogs);
    engine::Scene& s = *eng->scene();
    s.find("Root/One")->setActive(true);
    s.find("Root/Two")->setActive(true);
    s.find("Root/A")->setActive(false);
    // Between these two calls neither of Two's screens is shown. That does not cancel it, because
    // owners are judged when a frame runs and B is shown by then.
    s.find("Root/B")->setActive(true);  // Two's other screen
    // Three frames instead of one: a dialog cancelled again on each frame would add further
    // entries.
    frames(3);
    EXPECT_EQ(DialogProbe::calls, std::vector<int>{1});
    EXPECT_TRUE(s.find("Root/Two")->activeSelf());
    s.find("Root/Three")->setActive(true);
    // Hiding B leaves Two and Three without a shown screen. Two reports 2, while Three's button
    // throws and so adds nothing to the list.
    s.find("Root/B")->setActive(false);
    frames(3);
    EXPECT_EQ(DialogProbe::calls, (std::vector<int>{1, 2}));
    EXPECT_FALSE(s.find("Root/Three")->activeSelf()) << "a failing cancel still closes it";
    // The whole log is compared, so this also shows that the failing cancel was tried once and not
    // on each of the three frames.
    EXPECT_EQ(logText(), std::vector<std::string>{"Closing Root/Three failed: no luck"});
}
