// Sharing the store link through the Android bridge, and the developer page.
#include <algorithm>
#include <optional>

#include "android_test_support.h"
#include "config/Script.h"
#include "engagement/Share.h"
#include "engine_test_support.h"
#include "platform/android.h"
#include "platform/scene.h"

using testing_support::EngineTest;

namespace {

// Records every bridge call as one line; can be told to fail at the n-th call.
struct CallLog {
    std::vector<std::string> lines;
    // Zero-based index into lines of the call that throws; when empty, no call fails.
    std::optional<std::size_t> failAt;
    // The line is stored before the check, so the refused call is itself in the log. With failAt =
    // 4 the fifth call is added, the size becomes 5, and 5 - 1 matches.
    void note(std::string line) {
        lines.push_back(std::move(line));
        if (failAt && lines.size() - 1 == *failAt) throw AndroidException("refused: " + lines.back());
    }
};

// Declared ahead because the list version below calls it for each argument, while its body needs
// FakeObject, which is defined later.
std::string show(const JavaValue& v);

// Joins the arguments with ", " inside parentheses; an empty list gives "()".
std::string show(const JavaArgs& args) {
    std::string s;
    for (const auto& a : args) s += (s.empty() ? "" : ", ") + show(a);
    return "(" + s + ")";
}

// Stands for any Java object and logs each use under its label, so the log shows which object was
// passed on to which call.
class FakeObject : public AndroidObject {
public:
    FakeObject(CallLog& log, std::string cls, std::string label)
        : m_log(log), m_class(std::move(cls)), m_label(std::move(label)) {}
    const std::string& className() const override { return m_class; }
    const std::string& label() const { return m_label; }
    // The empty result is enough because the expected chain keeps working on the intent itself and
    // never on what setAction or putExtra returns.
    JavaValue Call(const std::string& method, const JavaArgs& args) override {
        m_log.note(m_label + "." + method + show(args));
        return {};
    }
    JavaValue Get(const std::string& field) override {
        m_log.note(m_label + "." + field);
        return {};
    }

private:
    // A reference to the one log shared by bridge, classes and objects, which puts all their calls
    // in a single order.
    CallLog& m_log;
    std::string m_class, m_label;
};

// Strings appear in quotes and objects as their label in angle brackets, so a text and an object
// cannot be confused in the log. The cast relies on every object here having been made by
// FakeClass or FakeBridge.
std::string show(const JavaValue& v) {
    if (const auto* s = std::get_if<std::string>(&v)) return "\"" + *s + "\"";
    if (const auto* o = std::get_if<std::shared_ptr<AndroidObject>>(&v))
        return *o ? "<" + static_cast<FakeObject&>(**o).label() + ">" : "<null>";
    return "?";
}

class FakeClass : public AndroidClass {
public:
    FakeClass(CallLog& log, std::string name) : m_log(log), m_name(std::move(name)) {}
    const std::string& name() const override { return m_name; }
    // Logging comes first, so a refused read throws before any value is handed out. The three
    // named fields return what the share chain needs next; others return an empty value.
    JavaValue GetStatic(const std::string& field) override {
        m_log.note(m_name + "." + field);
        if (field == "ACTION_SEND") return std::string("android.intent.action.SEND");
        if (field == "EXTRA_TEXT") return std::string("android.intent.extra.TEXT");
        if (field == "currentActivity")
            return std::shared_ptr<AndroidObject>(
                std::make_shared<FakeObject>(m_log, "android.app.Activity", "activity"));
        return {};
    }
    JavaValue CallStatic(const std::string& method, const JavaArgs& args) override {
        m_log.note(m_name + "." + method + show(args));
        // The chooser gets its own label, so the log proves that startActivity received it and not
        // the bare intent.
        if (method == "createChooser")
            return std::shared_ptr<AndroidObject>(std::make_shared<FakeObject>(m_log, m_name, "chooser"));
        return {};
    }

private:
    CallLog& m_log;
    std::string m_name;
};

class FakeBridge : public AndroidBridge {
public:
    explicit FakeBridge(CallLog& log) : m_log(log) {}
    std::shared_ptr<AndroidClass> FindClass(const std::string& name) override {
        m_log.note("FindClass " + name);
        return std::make_shared<FakeClass>(m_log, name);
    }
    // Every object made this way is labelled "intent", which is enough while the share creates
    // just one.
    std::shared_ptr<AndroidObject> NewObject(const std::string& className, const JavaArgs& args) override {
        m_log.note("NewObject " + className + show(args));
        return std::make_shared<FakeObject>(m_log, className, "intent");
    }

private:
    CallLog& m_log;
};

// Both buttons call operations on the single Share component that sits on Menu/Share.
const char* kScene = R"({"objects": [{"name": "Menu", "children": [
    {"name": "Share", "button": {"onClick": [{"object": "Menu/Share", "component": "Share", "op": "OnShareClicked"}]},
     "components": [{"type": "Share"}]},
    {"name": "MoreApps", "button": {"onClick": [{"object": "Menu/Share", "component": "Share", "op": "OpenOtherApp"}]}}]}]})";

// The order in which the share sheet is reached, with the values that pass between the calls.
const std::vector<std::string> kShareCalls = {
    "FindClass android.content.Intent",
    "FindClass app.brevox.engine.BrevoxPlayer",
    "NewObject android.content.Intent()",
    "android.content.Intent.ACTION_SEND",
    "intent.setAction(\"android.intent.action.SEND\")",
    "android.content.Intent.EXTRA_TEXT",
    "intent.putExtra(\"android.intent.extra.TEXT\", \"market://details?id=com.example.shared\")",
    "intent.setType(\"text/plain\")",
    "app.brevox.engine.BrevoxPlayer.currentActivity",
    "android.content.Intent.createChooser(<intent>, \"Share\")",
    "activity.startActivity(<chooser>)",
};

class ShareTest : public EngineTest {
protected:
    Share& start() {
        engine::EngineConfig cfg;
        cfg.packageId = "com.example.shared";
        startWith(kScene, cfg);
        // The bridge goes in after the scene has started, so the log holds only calls made from
        // here on.
        eng->setAndroid(std::make_unique<FakeBridge>(calls));
        return static_cast<Share&>(*eng->scene()->findComponent("Share"));
    }
    // The press is queued as input and carried out by the next frame, so its effects can be
    // checked once this returns. The path must name an object with a button.
    void tap(const char* path) {
        Button* b = eng->scene()->find(path)->button();
        eng->queueInput([this, b] { eng->pressButton(*b); });
        frames(1);
    }
    CallLog calls;
};

}  // namespace

TEST_F(ShareTest, ShareButtonWalksTheIntentChainInOrderWithTheStoreLinkAndTheShareTitle) {
    start();
    tap("Menu/Share");
    EXPECT_EQ(calls.lines, kShareCalls);
    EXPECT_EQ(logText(), std::vector<std::string>{});
}

TEST_F(ShareTest, AFailedAndroidCallEndsTheShareWithNoFurtherCall) {
    // Each position in the chain fails once, from the first FindClass to startActivity.
    for (std::size_t failing = 0; failing < kShareCalls.size(); ++failing) {
        SCOPED_TRACE(kShareCalls[failing]);
        Share& share = start();
        // Assigning in place keeps the bridge's reference to the log valid and drops both the
        // lines and the failAt of the previous pass.
        calls = {};
        calls.failAt = failing;
        // Called directly and not through the button, so that the exception reaches the test.
        EXPECT_THROW(share.OnShareClicked(), AndroidException);
        // The expected log includes the failing call: for failing = 4 it is the first five
        // entries, ending with setAction.
        const std::vector<std::string> upToFailure(kShareCalls.begin(),
                                                   kShareCalls.begin() + static_cast<std::ptrdiff_t>(failing) + 1);
        EXPECT_EQ(calls.lines, upToFailure);
        eng.reset();
    }
}

TEST_F(ShareTest, AFailureFromTheButtonIsLoggedByTheEngineAndTheAppGoesOn) {
    start();
    calls.failAt = 4;  // setAction
    tap("Menu/Share");
    EXPECT_EQ(calls.lines.size(), 5u);
    ASSERT_EQ(logText().size(), 1u);
    EXPECT_NE(logText()[0].find("refused: intent.setAction"), std::string::npos);
    // With the failure switched off, a second tap must run the full chain again, showing that the
    // broken attempt left nothing in its way.
    calls = {};
    tap("Menu/Share");
    EXPECT_EQ(calls.lines, kShareCalls);
}

TEST_F(ShareTest, MoreAppsOpensTheDeveloperPageUnchangedAndTouchesNoBridge) {
    start();
    tap("Menu/MoreApps");
    EXPECT_EQ(events.back(), "link " + Script::accountURL);
    EXPECT_TRUE(calls.lines.empty());
}

// The same button over this machine's bridge: its record of calls, the share sheet and the event.
class ShareOverTheBridgeStandIn : public testing_support::AndroidTest {};

TEST_F(ShareOverTheBridgeStandIn, RecordsTheIntentChainInOrderAndSharesOnlyTheStoreLink) {
    // Maps scene 0 to s0.json, which is what start(0) below loads.
    testing_support::writeText(assets + "/scenes/scenes.json", R"({"scenes": {"0": "s0.json"}})");
    testing_support::writeText(assets + "/scenes/s0.json", kScene);
    ASSERT_TRUE(eng->start(0));
    Button* share = eng->scene()->find("Menu/Share")->button();
    eng->queueInput([this, share] { eng->pressButton(*share); });
    frames(1);
    const std::string link = "market://details?id=app.brevox.addons";
    // The same chain as kShareCalls in this bridge's notation, where @1 is the intent, @2 the
    // chooser and @0 the activity.
    EXPECT_EQ(bridge->callTexts(),
              (std::vector<std::string>{
                  "class android.content.Intent",
                  "class app.brevox.engine.BrevoxPlayer",
                  "new android.content.Intent()",
                  "android.content.Intent.ACTION_SEND",
                  "android.content.Intent@1.setAction(\"android.intent.action.SEND\")",
                  "android.content.Intent.EXTRA_TEXT",
                  "android.content.Intent@1.putExtra(\"android.intent.extra.TEXT\", \"" + link + "\")",
                  "android.content.Intent@1.setType(\"text/plain\")",
                  "app.brevox.engine.BrevoxPlayer.currentActivity",
                  "android.content.Intent.createChooser(android.content.Intent@1, \"Share\")",
                  "android.app.Activity@0.startActivity(android.content.Intent@2)",
              }));
    EXPECT_EQ(sheets, (std::vector<std::pair<std::string, std::string>>{{"Share", link}}));
    EXPECT_EQ(std::count(events.begin(), events.end(), "share " + link), 1);
    // The objects created for the share must all have been released once it is over.
    EXPECT_EQ(bridge->liveHandles(), 0u);
}
