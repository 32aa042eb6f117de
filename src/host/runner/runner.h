#pragma once
// Plays a scenario script against the engine on the virtual clock.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/accessible_scene.h"
#include "engine/engine.h"
#include "scenario.h"
#include "standins/presenter.h"

namespace runner {

// What a host with a window toolkit adds to a headless run: drawing the screen, and a finger and a
// keyboard that go through the window's own input handling (the ads on screen first, then the scene).
class HostScreen {
public:
    virtual ~HostScreen() = default;
    // Draws the current frame into a PNG of that size (the window's at that size); returns an empty
    // text or what went wrong.
    virtual std::string screenshot(const std::string& file, int width, int height) = 0;
    // The finger goes down on, moves to, or is lifted over the centre of an object's rect.
    virtual void fingerDown(const SceneObject& at) = 0;
    virtual void fingerMove(const SceneObject& to) = 0;
    virtual void fingerUp(const SceneObject& over) = 0;
    // The finger goes down on the centre of `from`, moves `up` scene units up the screen (down where
    // negative) in steps, and is lifted: a swipe that scrolls what it lands on.
    virtual void swipe(const SceneObject& from, double up) = 0;
    // Whether all of the object shows on the screen, off the banner.
    virtual bool inView(const SceneObject& o) const = 0;
    // "tab", "shift-tab", "enter", "escape", "page-down" or "page-up"; false for another name.
    virtual bool key(const std::string& name) = 0;
    virtual const SceneObject* focused() const = 0;
};

struct RunnerOptions {
    std::string scriptFile;
    std::int64_t stepMicros = 1000;             // 1000 frames a second
    std::map<std::string, std::string> values;  // --set NAME=TEXT: what ${NAME} expands to
};

class Runner {
public:
    Runner(engine::Engine& engine, RunnerOptions options, std::ostream& out, std::ostream& err);
    ~Runner();

    void setAdsControl(standins::AdsControl* ads) { m_ads = ads; }
    // Draws the current frame into a PNG; returns an empty text or what went wrong.
    void setScreenshot(std::function<std::string(const std::string& file)> fn) { m_screenshot = std::move(fn); }
    // The window's drawing and input handling, where the build has them (`press`, `key tab`, ...).
    void setHostScreen(HostScreen* screen) { m_host = screen; }

    // 0 all expectations held, 1 one failed, 2 the script is malformed.
    int run(const std::string& scriptText);

    const std::vector<std::string>& events() const { return m_events; }

    // A verb of the script language: its argument counts, checked by the parser, and the function
    // that plays it. One table holds them all.
    struct Verb {
        std::string_view name;
        int minArgs, maxArgs;
        void (Runner::*play)(const Command&);
    };
    static const Verb* findVerb(std::string_view name);

private:
    static const std::vector<Verb>& verbs();
    void checkArgs(const Command& c);

    // The verbs, one function each (or each pair that differs in one word).
    void wait(const Command& c);
    void frames(const Command& c);
    void call(const Command& c);
    void tap(const Command& c);
    void pointer(const Command& c);
    void drag(const Command& c);
    void key(const Command& c);
    void finger(const Command& c);  // press, slide, lift
    void swipe(const Command& c);
    void expectInView(const Command& c);
    void expectFocus(const Command& c);
    void dropFile(const Command& c);
    void chooserAnswer(const Command& c);
    void showOrHide(const Command& c);
    void place(const Command& c);
    void setPref(const Command& c);
    void ads(const Command& c);
    void links(const Command& c);
    void expectLog(const Command& c);
    void expectNoLog(const Command& c);
    void expectCount(const Command& c);
    void expectEvent(const Command& c);
    void expectActive(const Command& c);
    void expectText(const Command& c);
    void expectFill(const Command& c);
    void expectColor(const Command& c);
    void expectPosition(const Command& c);
    void expectPref(const Command& c);
    void expectValue(const Command& c);
    void expectFile(const Command& c);
    void expectScene(const Command& c);
    void screenshot(const Command& c);
    void accessible(const Command& c);  // expect-accessible, expect-not-accessible, accessible-press

    // Arguments: TEXT (expanded), a number, a whole number, a quoted text, a REF that must name an
    // object (a failed expectation, and null, when it names none).
    std::string arg(const Command& c, std::size_t i);
    double number(const Command& c, std::size_t i);
    long long integer(const Command& c, std::size_t i);
    std::string text(const Command& c, std::size_t i);
    SceneObject* object(const Command& c, std::size_t i);
    void runFrames(std::int64_t n);
    void fail(const Command& c, const std::string& expected, const std::string& found);
    std::string expand(const Command& c, const Token& t);
    std::string expandText(const std::string& text);
    SceneObject* ref(const Command& c, const std::string& r);
    Component* component(const Command& c, const std::string& typeSpec, std::string& field);
    std::optional<std::string> componentFieldText(const Command& c, const std::string& spec, const TypeDesc& d,
                                                  const std::string& field);

    engine::Engine& m_engine;
    RunnerOptions m_opt;
    std::ostream& m_out;
    std::ostream& m_err;
    standins::AdsControl* m_ads = nullptr;
    bool m_linksOpen = true;  // `links fail` makes every link fail to open, as on a phone without a browser
    std::function<std::string(const std::string&)> m_screenshot;
    HostScreen* m_host = nullptr;
    std::vector<std::string> m_events;
    std::size_t m_logCursor = 0;
    std::size_t m_eventCursor = 0;
    std::int64_t m_nextFrame = 0;
    std::string m_chosenFile;  // what the file chooser answers; empty: the user cancels it
    int m_failures = 0;
    // The screen reader's view, kept up to date on every frame of a script that looks at it.
    std::unique_ptr<engine::AccessibleScene> m_accessible;
};

}  // namespace runner
