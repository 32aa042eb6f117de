#pragma once
// The host's edge of the scene's placement (`engine/scene_space.h`): the same rects as the toolkit's
// types, and the reference screen fitted into a window or an image.
#include <QPointF>
#include <QRectF>
#include <QTransform>
#include <algorithm>

#include "engine/scene_space.h"

namespace host::render {

using engine::kBannerHeight;
using engine::kRefHeight;
using engine::kRefWidth;

inline QRectF toQt(const engine::SceneRect& r) {
    return {r.x, r.y, r.width, r.height};
}
inline QPointF toQt(engine::ScenePoint p) {
    return {p.x, p.y};
}
inline engine::ScenePoint toScene(QPointF p) {
    return {p.x(), p.y()};
}

// Where an object lands, whether shown or not.
inline QRectF rectOf(const SceneObject& o) {
    return toQt(engine::rectOf(o));
}

// The engine's placement walk, with the toolkit's rects.
template <class Visit>
void forEachShown(const engine::Scene& scene, Visit&& visit) {
    engine::forEachShown(scene, [&](SceneObject& o, const engine::SceneRect& r) { visit(o, toQt(r)); });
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
