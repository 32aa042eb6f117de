// The scene lifecycle: which hooks fire, in what order, how often, and what a failing hook ends.
#include <stdexcept>

#include "engine_test_support.h"
#include "platform/component.h"
#include "platform/registry.h"
#include "platform/routine.h"
#include "platform/scene.h"

using testing_support::EngineTest;
using testing_support::writeText;

namespace {

// Records its hooks as "tag.act" and "tag.start"; on its first activation it does what `does` says
// to `other`: "show", "hide", "hide-show" (hide, then show again), "hide-self" or "throw".
class LifeProbe : public Component {
public:
    static void describe(TypeBuilder<LifeProbe>& t) {
        t.field("tag", &LifeProbe::tag);
        t.field("does", &LifeProbe::does);
        t.field("other", &LifeProbe::other);
        t.reset([] { calls.clear(); });
    }
    void onActivated() override {
        calls.push_back(tag + ".act");
        if (std::exchange(m_acted, true)) return;
        if (does == "show") setShown(other, true);
        if (does == "hide") setShown(other, false);
        if (does == "hide-show") setShown(other, false), setShown(other, true);
        if (does == "hide-self") sceneObject()->setActive(false);
        if (does == "throw") throw std::runtime_error("no luck");
    }
    void onSceneStart() override {
        calls.push_back(tag + ".start");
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
    std::string fields = R"("tag": ")" + tag + R"(", "does": ")" + does + "\"";
    if (!other.empty()) fields += R"(, "other": ")" + other + "\"";
    return R"({"type": "LifeProbe", "fields": {)" + fields + "}}";
}

// One object with a probe; `rest` adds keys ("active": false, "children": [...]).
std::string object(const std::string& name, const std::string& probeJson, const std::string& rest = "") {
    return R"({"name": ")" + name + R"(", "components": [)" + probeJson + "]" + (rest.empty() ? "" : ", " + rest) + "}";
}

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
        eng.reset();
        Registry::instance().resetClassState();
        startWith(c.scene);
        EXPECT_EQ(LifeProbe::calls, c.calls);
    }
}

TEST_F(SceneLifecycle, ShowingAnObjectActivatesItsActiveSubtreeOnceEachTime) {
    startWith(scene(object("P", probe("P"),
                           R"("active": false, "children": [)" + object("C", probe("C")) + "," +
                               object("H", probe("H"), R"("active": false)") + "]")));
    SceneObject* p = eng->scene()->find("P");
    LifeProbe::calls.clear();
    p->setActive(true);
    p->setActive(true);  // already shown: no activation
    EXPECT_EQ(LifeProbe::calls, (Calls{"P.act", "C.act"}));

    LifeProbe::calls.clear();
    p->setActive(false);
    p->setActive(true);
    eng->scene()->find("P/H")->setActive(true);
    EXPECT_EQ(LifeProbe::calls, (Calls{"P.act", "C.act", "H.act"}));
}

TEST_F(SceneLifecycle, AThrowingActivationHookEndsOnlyItsOwnCall) {
    startWith(
        scene(object("P", probe("P", "throw"), R"("active": false, "children": [)" + object("C", probe("C")) + "]")));
    LifeProbe::calls.clear();
    EXPECT_NO_THROW(eng->scene()->find("P")->setActive(true));
    EXPECT_EQ(LifeProbe::calls, (Calls{"P.act", "C.act"}));
    const auto log = logText();
    EXPECT_NE(std::find(log.begin(), log.end(), "LifeProbe.onActivated failed: no luck"), log.end());
}

TEST_F(SceneLifecycle, ReplacingTheSceneDropsItsWaitingRoutinesAndStartsTheNextScene) {
    writeText(assets + "/scenes/s1.json", scene(object("N", probe("N"))));
    startWith(scene(object("A", probe("A", "wait"))));
    EXPECT_EQ(eng->scene()->routineCount(), 1u);
    eng->loadScene(1);
    frames(1);
    ASSERT_EQ(eng->scene()->index(), 1);
    EXPECT_EQ(eng->scene()->routineCount(), 0u);
    frames(1000);  // well past the old routine's wait
    EXPECT_EQ(LifeProbe::calls, (Calls{"A.act", "A.start", "N.act", "N.start"}));
    EXPECT_EQ(events.back(), "scene 1");
}
