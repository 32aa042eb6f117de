#pragma once
// Turns pointer, wheel and key input in scene coordinates (`scene_space.h`: the reference screen, y
// down) into engine input, the way a phone delivers touches: a finger lifted inside the topmost active button it went
// down on presses that button (sliding off it, or dragging the list it lies in, cancels the press), a
// drag goes to the deepest object under the pointer that takes drags, or else scrolls the screen when
// its grown texts made it taller than the display (the focus moving scrolls it too), Escape or Back is
// the back key.
// While a dialog is open only its own buttons take the keyboard focus and presses.
//
// A button takes a press only once it has been on screen for a moment (`kSettleMicros`): a press that
// began before its screen, dialog or card appeared, or the second click of a double click whose first
// click brought it up, never acts on it, as a phone drops touches that started before a window came up.
// A dialog opens with its first button focused, and the focus goes back where it was when it closes.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine.h"
#include "scene_space.h"

namespace engine {

class InputRouter {
public:
    // `textHeight` measures a label's laid-out text, for clamping its scroll.
    InputRouter(Engine& engine, std::function<double(const TextLabel&)> textHeight);
    ~InputRouter();
    InputRouter(const InputRouter&) = delete;
    InputRouter& operator=(const InputRouter&) = delete;

    void press(ScenePoint scenePoint);
    void move(ScenePoint scenePoint);
    void release(ScenePoint scenePoint);
    void wheel(ScenePoint scenePoint, double upward);  // scene units, positive scrolls like an upward drag
    void page(bool down);                              // Page Down and Page Up
    void toEnd(bool end);                              // End and Home
    void backKey();

    // Keyboard use without a mouse: focus moves over the active buttons, Enter presses.
    void focusNext(bool backwards);
    void pressFocused();
    // The button the last lifted finger pressed, or null; cleared by reading it.
    const SceneObject* takeTapped();
    // Puts the keyboard focus on a shown, reachable button (a screen reader's request); false otherwise.
    bool focusObject(const SceneObject& button);
    // Scrolls the screen a shown, reachable object lies on until all of it shows (a screen reader
    // moving onto a text scrolled out of sight); false when it is not shown or not reachable.
    bool showObject(const SceneObject& o);
    // Scrolls a screen by most of what shows (a screen reader's scroll action); false when it was
    // already at that end.
    bool scrollPage(SceneObject& screen, bool forward);
    const SceneObject* focused() const;
    // How the host lays the texts out for its text scale before it draws (the text layout grows the
    // screens and gives them their scroll ranges): a dialog just opened is scrolled so that its
    // buttons show before it is first drawn.
    void setLayOut(std::function<void()> layOut) { m_layOut = std::move(layOut); }
    // While a screen reader listens, each new screen puts the focus on its first button.
    void setFocusFollowsScreens(bool on) { m_focusFollowsScreens = on; }

    // The least width and height over which a button takes taps: 48 dp at the phone's 3 px per dp.
    static constexpr double kTouchTarget = 144;
    // Movement before a press turns into a drag, in scene units.
    static constexpr double kDragThreshold = 16;
    // How long a button must have been shown and reachable before a press may act on it: longer than
    // the desktop's and the phones' double-tap interval, shorter than a deliberate second tap.
    static constexpr std::int64_t kSettleMicros = 500'000;

    // The router is the one writer of a screen's scroll position: drags, the wheel, paging, the
    // focus and a screen reader's requests all move it here, within the range the text layout gave.
    // Scrolls a screen by `upward` scene units (what it holds moves up).
    static void scrollBy(SceneObject& screen, double upward);
    // Scrolls the screen `o` lies on just far enough that all of `o` shows above the banner.
    static void scrollIntoView(const SceneObject& o);

    // Notes which buttons have appeared and which dialog is on top; the engine calls it at the start of
    // every frame, and input calls it before it looks.
    void observe();

    // The button a press at this point would press, or null (exposed for tests).
    SceneObject* buttonAt(ScenePoint scenePoint) const;
    // The object a drag starting here would move, or null.
    SceneObject* dragTargetAt(ScenePoint scenePoint) const;

private:
    SceneObject* resolve(const std::string& path) const;
    // Whether the button at that path had been reachable since well before `at`.
    bool settled(const std::string& path, std::int64_t at) const;
    void queueClick(const Scene* scene, std::string path, std::int64_t pressedAt);
    void setPressed(bool pressed);
    void cancelPress();
    void deliverDrag(const Scene* scene, const std::string& path, Vec2 delta, bool start);
    void scrollScreen(double upward);
    void revealButtons(const SceneObject& dialog);
    void keepRevealing(const Scene* scene);

    Engine& m_engine;
    std::function<double(const TextLabel&)> m_textHeight;
    std::function<void()> m_layOut;
    std::string m_revealing;  // the dialog kept scrolled to its buttons
    const Scene* m_revealScene = nullptr;
    // Objects are kept by path and scene: a press may replace the scene before the release.
    const Scene* m_scene = nullptr;
    std::string m_pressed, m_dragTarget, m_scrollScreen, m_focus, m_tapped;
    const Scene* m_focusScene = nullptr;
    bool m_down = false, m_dragging = false;
    ScenePoint m_start, m_last;
    std::int64_t m_pressedAt = 0;

    // What observe() saw: since when each reachable button has been so, and the dialogs open, each
    // with the focus it took over.
    const Scene* m_seenScene = nullptr;
    std::uint64_t m_seenChanges = ~std::uint64_t{0};
    std::unordered_map<std::string, std::int64_t> m_shownSince;
    std::string m_seenScreen;  // the panels shown, to tell a new screen
    bool m_focusFollowsScreens = false;
    struct OpenDialog {
        const SceneObject* layer;
        std::string focusBefore;
    };
    std::vector<OpenDialog> m_openDialogs;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace engine
