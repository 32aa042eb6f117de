#pragma once
// Where scene objects land on the reference screen: 1080x1920, origin top-left, y down. A scene
// position is relative to its parent's centre with y up, and an object's rect is its size centred
// there; the roots sit on the screen's centre.
#include <QPointF>
#include <QRectF>
#include <QTransform>
#include <algorithm>

#include "engine/scene_graph.h"

namespace host::render {

constexpr double kRefWidth = 1080;
constexpr double kRefHeight = 1920;
// The ad banner's strip along the bottom of the screen, which covers what lies under it.
constexpr double kBannerHeight = 170;

inline QRectF rectAround(QPointF centre, Vec2 size) {
    return {centre.x() - size.x / 2.0, centre.y() - size.y / 2.0, double(size.x), double(size.y)};
}

// Where an object lands, whether shown or not.
inline QRectF rectOf(const SceneObject& o) {
    QPointF centre(kRefWidth / 2, kRefHeight / 2);
    for (const SceneObject* p = &o; p; p = p->parent()) {
        const Vec3 at = p->localPosition();
        centre += QPointF(at.x, -at.y - p->scrollShift());
    }
    return rectAround(centre, o.size);
}

// Visits every object active in the hierarchy, depth-first in scene order (the drawing order), with
// its rect. `enter(object, rect)` returns false to skip the object's children; `leave(object)` runs
// after them.
template <class Enter, class Leave>
void walkShown(SceneObject& o, QPointF parentCentre, Enter& enter, Leave& leave, bool mirrored = false) {
    if (!o.activeSelf()) return;
    mirrored = mirrored || o.rightToLeft;
    const Vec3 p = o.localPosition();
    const QPointF centre(parentCentre.x() + (mirrored ? -p.x : p.x), parentCentre.y() - p.y - o.scrollShift());
    const QRectF rect = rectAround(centre, o.size);
    if (enter(o, rect))
        for (const auto& child : o.children()) walkShown(*child, centre, enter, leave, mirrored);
    leave(o);
}

template <class Enter, class Leave>
void walkShown(const engine::Scene& scene, Enter&& enter, Leave&& leave) {
    const QPointF centre(kRefWidth / 2, kRefHeight / 2);
    for (const auto& root : scene.roots()) walkShown(*root, centre, enter, leave);
}

template <class Visit>
void forEachShown(const engine::Scene& scene, Visit&& visit) {
    auto enter = [&](SceneObject& o, const QRectF& r) {
        visit(o, r);
        return true;
    };
    auto leave = [](SceneObject&) {};
    walkShown(scene, enter, leave);
}

// The screen a drag or the wheel scrolls where nothing under the pointer takes it: the topmost shown
// one that can scroll, and while a dialog is open only the one that holds it. Null for none.
inline SceneObject* scrollingScreen(const engine::Scene& scene) {
    const engine::DialogLayer* dialog = scene.topDialog();
    SceneObject* found = nullptr;
    for (const auto& root : scene.roots()) {
        if (!root->activeSelf()) continue;
        for (const auto& top : root->children()) {
            if (!top->activeSelf() || top->scrollRange <= 0) continue;
            bool holdsDialog = !dialog;
            for (const SceneObject* p = dialog ? dialog->layer : nullptr; p && !holdsDialog; p = p->parent())
                holdsDialog = p == top.get();
            if (holdsDialog || scene.inTopLayer(*top)) found = top.get();
        }
    }
    return found;
}

// Scrolls a screen by `upward` scene units (what it holds moves up), within its range.
inline void scrollBy(SceneObject& screen, double upward) {
    screen.scrolled = float(std::clamp(double(screen.scrolled) + upward, 0.0, double(screen.scrollRange)));
}

// The screen an object lies on: the child of its root that holds it.
inline SceneObject* screenOf(SceneObject& o) {
    SceneObject* top = &o;
    while (top->parent() && top->parent()->parent()) top = top->parent();
    return top->parent() ? top : nullptr;
}

// Scrolls the screen `o` lies on just far enough that all of `o` shows between the screen's top and
// `bottom` (the banner's top), with a margin; a screen that does not scroll stays.
inline void scrollIntoView(SceneObject& o, double bottom, double margin = 48) {
    SceneObject* top = screenOf(o);
    if (!top || top->scrollRange <= 0 || top == &o) return;
    const QRectF r = rectOf(o);
    double by = 0;
    if (r.bottom() > bottom) by = r.bottom() - bottom + margin;
    if (r.top() - by < 0) by = r.top() - margin;
    scrollBy(*top, by);
}

// The reference screen fitted into `target`, keeping the aspect (the rest is letterbox).
inline QRectF fittedArea(const QRectF& target) {
    const double s = std::min(target.width() / kRefWidth, target.height() / kRefHeight);
    const double w = kRefWidth * s, h = kRefHeight * s;
    return {target.x() + (target.width() - w) / 2, target.y() + (target.height() - h) / 2, w, h};
}

inline QTransform sceneToDevice(const QRectF& target) {
    const QRectF a = fittedArea(target);
    QTransform t;
    t.translate(a.x(), a.y());
    t.scale(a.width() / kRefWidth, a.height() / kRefHeight);
    return t;
}

}  // namespace host::render
