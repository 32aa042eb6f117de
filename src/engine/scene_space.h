#pragma once
// Where scene objects land on the reference screen: 1080x1920, origin top-left, y down. A scene
// position is relative to its parent's centre with y up, and an object's rect is its size centred
// there; the roots sit on the screen's centre. In a right-to-left layout (an object marked so, and
// everything under it) positions across are mirrored, and a screen that scrolls moves what it holds
// up by its scroll.
//
// This is the one placement of the scene: drawing, taps, the accessible tree's bounds and the
// headless runner's fingers all take their rects from here, so they never disagree.
#include <algorithm>

#include "scene_graph.h"

namespace engine {

constexpr double kRefWidth = 1080;
constexpr double kRefHeight = 1920;
// The ad banner's strip along the bottom of the screen, which covers what lies under it.
constexpr double kBannerHeight = 170;
// The lowest a text or control may reach and still be in reach: the banner's top.
constexpr double kReachableBottom = kRefHeight - kBannerHeight;

struct ScenePoint {
    double x = 0, y = 0;
    friend bool operator==(ScenePoint, ScenePoint) = default;
    friend ScenePoint operator+(ScenePoint a, ScenePoint b) { return {a.x + b.x, a.y + b.y}; }
    friend ScenePoint operator-(ScenePoint a, ScenePoint b) { return {a.x - b.x, a.y - b.y}; }
    friend ScenePoint operator*(ScenePoint a, double s) { return {a.x * s, a.y * s}; }
};

struct SceneRect {
    double x = 0, y = 0, width = 0, height = 0;

    double left() const { return x; }
    double top() const { return y; }
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    ScenePoint center() const { return {x + width / 2, y + height / 2}; }
    bool isNull() const { return width == 0 && height == 0; }
    bool contains(ScenePoint p) const { return p.x >= x && p.x <= right() && p.y >= y && p.y <= bottom(); }
    bool contains(const SceneRect& r) const {
        return r.x >= x && r.right() <= right() && r.y >= y && r.bottom() <= bottom();
    }
    bool intersects(const SceneRect& r) const {
        return x < r.right() && r.x < right() && y < r.bottom() && r.y < bottom() && width > 0 && height > 0 &&
               r.width > 0 && r.height > 0;
    }
    SceneRect adjusted(double dl, double dt, double dr, double db) const {
        return {x + dl, y + dt, width - dl + dr, height - dt + db};
    }
    SceneRect translated(double dx, double dy) const { return {x + dx, y + dy, width, height}; }
};

inline SceneRect rectAround(ScenePoint centre, Vec2 size) {
    return {centre.x - size.x / 2.0, centre.y - size.y / 2.0, double(size.x), double(size.y)};
}

// Where an object lands, whether shown or not, mirrored and scrolled as it is drawn.
SceneRect rectOf(const SceneObject& o);

// How far a screen's content is drawn moved up: what it has scrolled, never past its range.
inline double shownScroll(const SceneObject& screen) {
    return std::clamp(double(screen.scrolled), 0.0, double(std::max(0.f, screen.scrollRange)));
}

// A layer as large as the screen with a plain fill of its own behind what it holds (a dialog's dim
// backdrop inside a screen): when its screen scrolls, what it holds moves and its fill stays.
inline bool isBackdropLayer(const SceneObject& o) {
    const Image* im = o.image();
    return o.size.x >= kRefWidth && o.size.y >= kRefHeight && im && im->picture.empty() && im->file.empty() &&
           !o.label() && !o.button() && !o.children().empty();
}

// The placement walk: visits every object active in the hierarchy, depth-first in scene order (the
// drawing order), with its rect. `enter(object, rect)` returns false to skip the object's children;
// `leave(object)` runs after them. With `scrolling` false, screens are placed as if at their top.
template <class Enter, class Leave>
void walkShown(SceneObject& o, ScenePoint parentCentre, Enter& enter, Leave& leave, bool mirrored,
               bool scrolling = true) {
    if (!o.activeSelf()) return;
    mirrored = mirrored || o.rightToLeft;
    const Vec3 p = o.localPosition();
    const double shift = scrolling && o.parent() && o.scrollShift() != 0 ? shownScroll(*o.parent()) : 0;
    const ScenePoint centre{parentCentre.x + (mirrored ? -p.x : p.x), parentCentre.y - p.y - shift};
    const double own = isBackdropLayer(o) ? shift : 0;  // its fill stays over the screen
    if (enter(o, rectAround({centre.x, centre.y + own}, o.size)))
        for (const auto& child : o.children()) walkShown(*child, centre, enter, leave, mirrored, scrolling);
    leave(o);
}

// The walk from one object down, placed where the whole scene's walk would place it.
template <class Enter, class Leave>
void walkShownFrom(SceneObject& o, Enter&& enter, Leave&& leave) {
    const SceneObject* parent = o.parent();
    const ScenePoint centre = parent ? rectOf(*parent).center() : ScenePoint{kRefWidth / 2, kRefHeight / 2};
    walkShown(o, centre, enter, leave, parent && parent->laysOutRightToLeft());
}

template <class Enter, class Leave>
void walkShown(const Scene& scene, Enter&& enter, Leave&& leave, bool scrolling = true) {
    const ScenePoint centre{kRefWidth / 2, kRefHeight / 2};
    for (const auto& root : scene.roots()) walkShown(*root, centre, enter, leave, false, scrolling);
}

template <class Visit>
void forEachShown(const Scene& scene, Visit&& visit, bool scrolling = true) {
    auto enter = [&](SceneObject& o, const SceneRect& r) {
        visit(o, r);
        return true;
    };
    auto leave = [](SceneObject&) {};
    walkShown(scene, enter, leave, scrolling);
}

// The screen an object lies on: the child of its root that holds it.
SceneObject* screenOf(SceneObject& o);
const SceneObject* screenOf(const SceneObject& o);

// The screen a drag or the wheel scrolls where nothing under the pointer takes it: the topmost shown
// one that can scroll, and while a dialog is open only the one that holds it. Null for none.
SceneObject* scrollingScreen(const Scene& scene);

}  // namespace engine
