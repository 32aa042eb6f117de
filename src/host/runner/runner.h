#pragma once
// Plays a scenario script against the engine on the virtual clock.
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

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
    // "tab", "shift-tab", "enter" or "escape"; false for another name.
    virtual bool key(const std::string& name) = 0;
    virtual const SceneObject* focused() const = 0;
};

struct RunnerOptions {
    std::string scriptFile;
    std::int64_t stepMicros = 1000;  // 1000 frames a second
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

private:
    struct Failure;
    void exec(const Command& c);
    void runFrames(std::int64_t n);
    void fail(const Command& c, const std::string& expected, const std::string& found);
    std::string expand(const Command& c, const Token& t);
    SceneObject* ref(const Command& c, const std::string& r);
    Component* component(const Command& c, const std::string& typeSpec, std::string& field);

    engine::Engine& m_engine;
    RunnerOptions m_opt;
    std::ostream& m_out;
    std::ostream& m_err;
    standins::AdsControl* m_ads = nullptr;
    std::function<std::string(const std::string&)> m_screenshot;
    HostScreen* m_host = nullptr;
    std::vector<std::string> m_events;
    std::size_t m_logCursor = 0;
    std::size_t m_eventCursor = 0;
    std::int64_t m_nextFrame = 0;
    int m_failures = 0;
};

}  // namespace runner
