#include "input_router.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "../platform/registry.h"
#include "accessible_scene.h"
#include "scene_space.h"

namespace engine {

namespace {

// A dialog comes and goes by its own rule (its first button, then the focus back where it was), not
// as a screen of its own.
bool isDialogLayer(const Scene& s, const SceneObject& o) {
    return std::any_of(s.dialogs().begin(), s.dialogs().end(), [&](const DialogLayer& d) { return d.layer == &o; });
}

// A long text that scrolls in its place (the privacy policy) is a stop on Tab's way too, so that a
// screen reader's user reaches it from the keyboard; Enter does nothing on it. One that is said when
// it shows (an add-on's description) is heard already.
bool readsByTab(const SceneObject& o) {
    return o.label() && o.label()->scrolls && !o.announces && !o.label()->text().empty();
}

bool takesDrag(const Component& c) {
    const TypeDesc* d = Registry::instance().find(c.typeName());
    return d && d->wantsDrag;
}

bool takesDrag(const SceneObject& o) {
    if (o.label() && o.label()->scrolls) return true;
    return std::any_of(o.components().begin(), o.components().end(), [](Component* c) { return takesDrag(*c); });
}

// Runs on the engine's input step: the scene may have changed since the input came.
SceneObject* liveObject(Engine& e, const Scene* scene, const std::string& path) {
    if (!scene || e.scene() != scene || path.empty()) return nullptr;
    SceneObject* o = scene->find(path);
    return o && o->activeInHierarchy() ? o : nullptr;
}

// A button that input may reach: shown, and not behind an open dialog.
Button* reachableButton(Engine& e, const Scene* scene, const std::string& path) {
    SceneObject* o = liveObject(e, scene, path);
    return o && o->button() && scene->inTopLayer(*o) ? o->button() : nullptr;
}

}  // namespace

InputRouter::InputRouter(Engine& engine, std::function<double(const TextLabel&)> textHeight)
    : m_engine(engine), m_textHeight(std::move(textHeight)) {
    m_engine.addFrameTick([this, alive = std::weak_ptr<bool>(m_alive)] {
        if (!alive.expired()) observe();
    });
}

InputRouter::~InputRouter() = default;

void InputRouter::observe() {
    const Scene* scene = m_engine.scene();
    keepRevealing(scene);
    if (scene == m_seenScene && SceneObject::activeChanges() == m_seenChanges) return;
    if (scene != m_seenScene) {
        m_shownSince.clear();
        m_openDialogs.clear();
    }
    m_seenScene = scene;
    m_seenChanges = SceneObject::activeChanges();
    if (!scene) return;
    // A screen that scrolled starts at its top again the next time it is shown.
    for (const auto& root : scene->roots())
        for (const auto& top : root->children())
            if (top->scrolled != 0 && !top->activeInHierarchy()) top->scrolled = 0;
    const std::int64_t now = m_engine.now();
    // Buttons reachable now keep the time they appeared; those gone are forgotten, so that one shown
    // again counts from then.
    std::unordered_map<std::string, std::int64_t> shown;
    const DialogLayer* top = scene->topDialog();
    std::string firstInTop;
    const SceneRect screen{0, 0, kRefWidth, kRefHeight};
    forEachShown(*scene, [&](SceneObject& o, const SceneRect& r) {
        if (!o.button() || !scene->inTopLayer(o)) return;
        std::string path = o.path();
        if (firstInTop.empty() && r.intersects(screen)) firstInTop = path;
        const auto was = m_shownSince.find(path);
        const std::int64_t since = was == m_shownSince.end() ? now : was->second;
        shown.emplace(std::move(path), since);
    });
    m_shownSince = std::move(shown);

    // Dialogs closed since: the focus goes back to where it was before each, if that is still there.
    while (!m_openDialogs.empty() && !m_openDialogs.back().layer->activeInHierarchy()) {
        const std::string before = std::move(m_openDialogs.back().focusBefore);
        m_openDialogs.pop_back();
        m_focusScene = scene;
        m_focus = m_shownSince.count(before) ? before : std::string();
    }
    // While a screen reader listens, a screen just shown takes the focus onto its first button, as a
    // phone's reader moves to a new window, so that it is heard at once.
    std::string screenKey = std::to_string(reinterpret_cast<std::uintptr_t>(scene));
    for (const auto& root : scene->roots())
        for (const auto& panel : root->children())
            if (panel->activeSelf() && !panel->announces && !panel->children().empty() &&
                !isDialogLayer(*scene, *panel))
                screenKey += "|" + panel->name();
    if (screenKey != m_seenScreen) {
        m_seenScreen = screenKey;
        if (m_focusFollowsScreens && !top && !firstInTop.empty()) {
            m_focusScene = scene;
            m_focus = firstInTop;
        }
    }
    // A dialog just opened takes the focus onto its first button.
    if (top && (m_openDialogs.empty() || m_openDialogs.back().layer != top->layer)) {
        // Asked of the path: behind the open dialog the button no longer counts as focused.
        m_openDialogs.push_back({top->layer, m_focusScene == scene ? m_focus : std::string()});
        m_focusScene = scene;
        m_focus = firstInTop;
        m_revealing = top->layer->path();
        m_revealScene = scene;
        keepRevealing(scene);
    }
}

// A dialog whose texts grew past the banner opens scrolled so that its buttons show, the first of them
// at least where they cannot all. Its texts may still be filled in after it appeared (an outcome's
// words), so it is kept so until the user scrolls or it closes.
void InputRouter::keepRevealing(const Scene* scene) {
    if (m_revealing.empty()) return;
    const DialogLayer* top = scene && scene == m_revealScene ? scene->topDialog() : nullptr;
    if (!top || top->layer->path() != m_revealing) {
        m_revealing.clear();
        return;
    }
    revealButtons(*top->layer);
}

void InputRouter::revealButtons(const SceneObject& dialog) {
    if (m_layOut) m_layOut();
    SceneObject* screen = screenOf(const_cast<SceneObject&>(dialog));
    if (!screen || screen->scrollRange <= 0) return;
    bool any = false;
    double top = 0, bottom = 0;
    walkShownFrom(
        const_cast<SceneObject&>(dialog),
        [&](SceneObject& o, const SceneRect& r) {
            if (!o.button()) return true;
            top = any ? std::min(top, r.top()) : r.top();
            bottom = any ? std::max(bottom, r.bottom()) : r.bottom();
            any = true;
            return false;
        },
        [](SceneObject&) {});
    constexpr double margin = 48;
    if (!any || bottom <= kReachableBottom) return;
    scrollBy(*screen, std::min(bottom - kReachableBottom + margin, top - margin));
}

bool InputRouter::settled(const std::string& path, std::int64_t at) const {
    const auto it = m_shownSince.find(path);
    return it != m_shownSince.end() && it->second + kSettleMicros <= at;
}

// The button fires when the finger is lifted (or Enter pressed); the scene may have changed since, and
// the button must have been there since before the press.
void InputRouter::queueClick(const Scene* scene, std::string path, std::int64_t pressedAt) {
    m_engine.queueInput([this, alive = std::weak_ptr<bool>(m_alive), scene, path = std::move(path), pressedAt] {
        if (alive.expired()) return;
        observe();
        if (!settled(path, pressedAt)) return;
        if (Button* b = reachableButton(m_engine, scene, path)) m_engine.clickButton(*b);
    });
}

SceneObject* InputRouter::resolve(const std::string& path) const {
    if (!m_scene || m_engine.scene() != m_scene || path.empty()) return nullptr;
    return m_scene->find(path);
}

SceneObject* InputRouter::buttonAt(ScenePoint pt) const {
    const Scene* scene = m_engine.scene();
    if (!scene) return nullptr;
    // The topmost picture or button under the pointer takes the touch, as on a phone: a dialog's
    // backdrop keeps taps from the panel beneath. A plain label does not catch touches.
    SceneObject* top = nullptr;
    forEachShown(*scene, [&](SceneObject& o, const SceneRect& r) {
        if ((o.image() || o.rawImage() || o.button()) && r.contains(pt)) top = &o;
    });
    for (SceneObject* o = top; o; o = o->parent())
        if (o->button()) return o;
    // A finger that lands just beside a small button still takes it: every button reachable now
    // takes taps over at least kTouchTarget square around its centre, the nearest one where two
    // such areas meet. Behind an open dialog no button of the screen takes any.
    SceneObject* nearest = nullptr;
    double best = 0;
    forEachShown(*scene, [&](SceneObject& o, const SceneRect& r) {
        if (!o.button() || !scene->inTopLayer(o)) return;
        const double gx = std::max(0.0, (kTouchTarget - r.width) / 2),
                     gy = std::max(0.0, (kTouchTarget - r.height) / 2);
        if (!r.adjusted(-gx, -gy, gx, gy).contains(pt)) return;
        const double dx = std::max({r.left() - pt.x, 0.0, pt.x - r.right()});
        const double dy = std::max({r.top() - pt.y, 0.0, pt.y - r.bottom()});
        const double d = std::hypot(dx, dy);
        if (!nearest || d < best) nearest = &o, best = d;
    });
    return nearest;
}

SceneObject* InputRouter::dragTargetAt(ScenePoint pt) const {
    const Scene* scene = m_engine.scene();
    if (!scene) return nullptr;
    SceneObject* target = nullptr;
    forEachShown(*scene, [&](SceneObject& o, const SceneRect& r) {
        if (r.contains(pt) && takesDrag(o)) target = &o;
    });
    return target;
}

void InputRouter::setPressed(bool pressed) {
    if (SceneObject* o = resolve(m_pressed); o && o->button()) o->button()->pressed = pressed;
}

void InputRouter::cancelPress() {
    setPressed(false);
    m_pressed.clear();
}

void InputRouter::press(ScenePoint pt) {
    m_revealing.clear();  // the user moves the screen from now on
    if (m_down) release(m_last);
    observe();
    m_scene = m_engine.scene();
    if (!m_scene) return;
    m_down = true;
    m_dragging = false;
    m_start = m_last = pt;
    m_pressedAt = m_engine.now();
    SceneObject* b = buttonAt(pt);
    // A button that has only just appeared under the finger does not take it: the press was meant
    // for what was there before.
    m_pressed = b && m_scene->inTopLayer(*b) && settled(b->path(), m_pressedAt) ? b->path() : std::string();
    setPressed(true);
    SceneObject* d = dragTargetAt(pt);
    m_dragTarget = d ? d->path() : std::string();
    // Where nothing under the finger takes drags, a drag scrolls the screen, if it scrolls.
    SceneObject* s = d ? nullptr : scrollingScreen(*m_scene);
    m_scrollScreen = s ? s->path() : std::string();
    // The finger going down is the primary pointer's press; the button waits for the release.
    m_engine.queueInput([e = &m_engine] { e->setPointerDown(); });
}

void InputRouter::move(ScenePoint pt) {
    if (!m_down) return;
    // Sliding off the pressed button cancels it, as a touch screen does; it stays cancelled.
    if (!m_pressed.empty()) {
        const SceneObject* b = resolve(m_pressed);
        if (!b || buttonAt(pt) != b) cancelPress();
    }
    if (!m_dragging) {
        if (std::hypot(pt.x - m_start.x, pt.y - m_start.y) < kDragThreshold) return;
        m_dragging = true;
        // A list or a screen that scrolls under the finger takes the gesture from the button on it.
        if (!m_dragTarget.empty() || !m_scrollScreen.empty()) cancelPress();
        deliverDrag(m_scene, m_dragTarget, {float(pt.x - m_start.x), float(m_start.y - pt.y)}, true);
        scrollScreen(m_start.y - pt.y);
    } else if (pt != m_last) {
        deliverDrag(m_scene, m_dragTarget, {float(pt.x - m_last.x), float(m_last.y - pt.y)}, false);
        scrollScreen(m_last.y - pt.y);
    }
    m_last = pt;
}

void InputRouter::release(ScenePoint pt) {
    if (!m_down) return;
    move(pt);
    if (!m_pressed.empty()) queueClick(m_scene, m_pressed, m_pressedAt);
    m_tapped = m_pressed;
    setPressed(false);
    m_down = m_dragging = false;
    m_pressed.clear();
    m_dragTarget.clear();
    m_scrollScreen.clear();
}

void InputRouter::scrollScreen(double upward) {
    SceneObject* s = resolve(m_scrollScreen);
    if (!s || !s->activeInHierarchy()) return;
    scrollBy(*s, upward);
}

void InputRouter::deliverDrag(const Scene* scene, const std::string& path, Vec2 delta, bool start) {
    if (path.empty()) return;
    m_engine.queueInput([this, scene, path, delta, start] {
        SceneObject* o = liveObject(m_engine, scene, path);
        if (!o) return;
        const std::vector<Component*> comps = o->components();
        for (Component* c : comps)
            if (takesDrag(*c)) {
                if (start) c->onDragStart();
                c->onDrag(delta);
            }
        if (TextLabel* l = o->label(); l && l->scrolls) {
            // Dragging up moves the text up, showing what lies below; once the text is at its end,
            // the rest of the drag scrolls the screen it lies on, where that scrolls.
            const double room = std::max(0.0, m_textHeight(*l) - double(o->size.y));
            const double was = l->scrollOffset;
            l->scrollOffset = float(std::clamp(was + delta.y, 0.0, room));
            if (SceneObject* screen = screenOf(*o); screen && screen->scrollRange > 0) {
                const double rest = was + delta.y - l->scrollOffset;
                scrollBy(*screen, rest);
            }
        }
    });
}

void InputRouter::wheel(ScenePoint pt, double upward) {
    m_revealing.clear();  // the user moves the screen from now on
    const Scene* scene = m_engine.scene();
    if (!scene) return;
    // A text that scrolls in its place takes the wheel; so does a list a component drags (the
    // gallery's picture), unless the screen scrolls: then the wheel moves the screen, as a page's
    // wheel does, and a finger still drags the list.
    SceneObject* s = scrollingScreen(*scene);
    if (SceneObject* d = dragTargetAt(pt); d && (!s || (d->label() && d->label()->scrolls)))
        return deliverDrag(scene, d->path(), {0, float(upward)}, true);
    if (s) scrollBy(*s, upward);
}

void InputRouter::toEnd(bool end) {
    m_revealing.clear();
    const Scene* scene = m_engine.scene();
    if (!scene) return;
    // All the way: the text that scrolls in its place under the middle of the screen, and the screen
    // it lies on after it; else the screen.
    const double far = (end ? 1 : -1) * 1e7;
    const SceneObject* d = dragTargetAt({kRefWidth / 2, kRefHeight / 2});
    if (d && d->label() && d->label()->scrolls) return deliverDrag(scene, d->path(), {0, float(far)}, true);
    if (SceneObject* s = scrollingScreen(*scene)) scrollBy(*s, far);
}

void InputRouter::page(bool down) {
    m_revealing.clear();  // the user moves the screen from now on
    // Most of what shows, keeping a little of it in sight: of the text under the middle of the
    // screen where that scrolls in its place, else of the screen.
    const ScenePoint middle{kRefWidth / 2, kRefHeight / 2};
    const SceneObject* d = dragTargetAt(middle);
    const bool text = d && d->label() && m_textHeight(*d->label()) > d->size.y + 0.5;
    const double shown = text ? d->size.y : kReachableBottom;
    wheel(middle, (down ? 1 : -1) * shown * 0.8);
}

void InputRouter::backKey() {
    m_engine.queueInput([e = &m_engine] { e->setBackKeyDown(); });
}

const SceneObject* InputRouter::focused() const {
    if (!m_focusScene || m_engine.scene() != m_focusScene || m_focus.empty()) return nullptr;
    const SceneObject* o = m_focusScene->find(m_focus);
    return o && (o->button() || readsByTab(*o)) && o->activeInHierarchy() && m_focusScene->inTopLayer(*o) ? o : nullptr;
}

void InputRouter::focusNext(bool backwards) {
    m_revealing.clear();  // the user moves the screen from now on
    observe();
    const Scene* scene = m_engine.scene();
    if (!scene) return;
    std::vector<SceneObject*> buttons;
    const SceneRect screen{0, 0, kRefWidth, kRefHeight};
    forEachShown(*scene, [&](SceneObject& o, const SceneRect& r) {
        if (!(o.button() || readsByTab(o)) || !scene->inTopLayer(o) || AccessibleScene::coveredByTwin(o)) return;
        // On a screen that scrolls, the buttons scrolled out of sight are on the way too.
        const SceneObject* top = screenOf(o);
        const double scrolled = top ? shownScroll(*top) : 0, range = top ? top->scrollRange : 0;
        if (r.translated(0, scrolled).intersects(screen.adjusted(0, 0, 0, range))) buttons.push_back(&o);
    });
    if (buttons.empty()) return;
    const SceneObject* current = focused();
    auto it = std::find(buttons.begin(), buttons.end(), current);
    std::size_t i;
    if (it == buttons.end())
        i = backwards ? buttons.size() - 1 : 0;
    else {
        const std::size_t at = std::size_t(it - buttons.begin());
        i = backwards ? (at + buttons.size() - 1) % buttons.size() : (at + 1) % buttons.size();
    }
    m_focusScene = scene;
    m_focus = buttons[i]->path();
    scrollIntoView(*buttons[i]);
}

const SceneObject* InputRouter::takeTapped() {
    const std::string path = std::exchange(m_tapped, std::string());
    SceneObject* o = resolve(path);
    return o && o->activeInHierarchy() ? o : nullptr;
}

void InputRouter::scrollBy(SceneObject& screen, double upward) {
    const double range = std::max(0.f, screen.scrollRange);
    screen.scrolled = float(std::clamp(shownScroll(screen) + upward, 0.0, range));
}

// Just far enough that all of `o` shows between the screen's top and the banner's, with a margin; a
// screen that does not scroll stays.
void InputRouter::scrollIntoView(const SceneObject& o) {
    SceneObject* top = screenOf(const_cast<SceneObject&>(o));
    if (!top || top->scrollRange <= 0 || top == &o) return;
    const SceneRect r = rectOf(o);
    constexpr double margin = 48;
    double by = 0;
    if (r.bottom() > kReachableBottom) by = r.bottom() - kReachableBottom + margin;
    if (r.top() - by < 0) by = r.top() - margin;
    scrollBy(*top, by);
}

bool InputRouter::showObject(const SceneObject& o) {
    m_revealing.clear();  // the user moves the screen from now on
    observe();
    const Scene* scene = m_engine.scene();
    if (!scene || !o.activeInHierarchy() || !scene->inTopLayer(o)) return false;
    scrollIntoView(o);
    return true;
}

bool InputRouter::scrollPage(SceneObject& screen, bool forward) {
    m_revealing.clear();
    const float before = screen.scrolled;
    scrollBy(screen, (forward ? 1 : -1) * kReachableBottom * 0.8);
    return screen.scrolled != before;
}

bool InputRouter::focusObject(const SceneObject& o) {
    m_revealing.clear();  // the user moves the screen from now on
    observe();
    const Scene* scene = m_engine.scene();
    if (!scene || !o.button() || !o.activeInHierarchy() || !scene->inTopLayer(o)) return false;
    m_focusScene = scene;
    m_focus = o.path();
    scrollIntoView(o);
    return true;
}

void InputRouter::pressFocused() {
    observe();
    if (const SceneObject* o = focused(); o && o->button()) {
        m_engine.queueInput([e = &m_engine] { e->setPointerDown(); });
        queueClick(m_focusScene, o->path(), m_engine.now());
    }
}

}  // namespace engine
