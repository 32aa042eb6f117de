#include "scene_space.h"

#include <vector>

namespace engine {

SceneRect rectOf(const SceneObject& o) {
    // From the root down, as the walk places it: each position mirrored where it or an ancestor lays
    // out right to left, each moved up by its screen's scroll.
    std::vector<const SceneObject*> chain;
    for (const SceneObject* p = &o; p; p = p->parent()) chain.push_back(p);
    ScenePoint centre{kRefWidth / 2, kRefHeight / 2};
    bool mirrored = false;
    double own = 0;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        const SceneObject& p = **it;
        mirrored = mirrored || p.rightToLeft;
        const Vec3 at = p.localPosition();
        const double shift = p.parent() && p.scrollShift() != 0 ? shownScroll(*p.parent()) : 0;
        centre = {centre.x + (mirrored ? -at.x : at.x), centre.y - at.y - shift};
        own = &p == &o && isBackdropLayer(o) ? shift : 0;
    }
    return rectAround({centre.x, centre.y + own}, o.size);
}

const SceneObject* screenOf(const SceneObject& o) {
    const SceneObject* top = &o;
    while (top->parent() && top->parent()->parent()) top = top->parent();
    return top->parent() ? top : nullptr;
}

SceneObject* screenOf(SceneObject& o) {
    return const_cast<SceneObject*>(screenOf(static_cast<const SceneObject&>(o)));
}

SceneObject* scrollingScreen(const Scene& scene) {
    const DialogLayer* dialog = scene.topDialog();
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

}  // namespace engine
