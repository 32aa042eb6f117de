#include <stdexcept>
#include <vector>

#include "engine_test_support.h"
#include "platform/registry.h"

using testing_support::EngineTest;

TEST_F(EngineTest, StartsOnAMinimalScene) {
    auto& e = startWith(R"({"objects": [{"name": "Root"}]})");
    frames(3);
    ASSERT_NE(e.scene(), nullptr);
    EXPECT_NE(e.scene()->find("Root"), nullptr);
}

namespace {

// Records the cancels it is asked for and whether the back key reached the frame hooks.
class DialogProbe : public Component {
public:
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
    eng->queueInput([this] { eng->setBackKeyDown(); });
    frames(1);
    EXPECT_EQ(DialogProbe::calls, std::vector<int>{2});
    EXPECT_FALSE(s.find("Root/Two")->activeSelf()) << "closed even though its button only reports";
    EXPECT_TRUE(s.find("Root/One")->activeSelf());
    EXPECT_EQ(DialogProbe::backSeen, 0);
    eng->queueInput([this] { eng->setBackKeyDown(); });
    frames(1);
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
    s.find("Root/B")->setActive(true);  // Two's other screen
    frames(3);
    EXPECT_EQ(DialogProbe::calls, std::vector<int>{1});
    EXPECT_TRUE(s.find("Root/Two")->activeSelf());
    s.find("Root/Three")->setActive(true);
    s.find("Root/B")->setActive(false);
    frames(3);
    EXPECT_EQ(DialogProbe::calls, (std::vector<int>{1, 2}));
    EXPECT_FALSE(s.find("Root/Three")->activeSelf()) << "a failing cancel still closes it";
    EXPECT_EQ(logText(), std::vector<std::string>{"Closing Root/Three failed: no luck"});
}
