#pragma once
// One frame of the window: the scene and the ads over it are drawn into an image of the window's
// device pixels, and that image onto the window. The renderer weighs every text against what lies
// under it in that image, so the window lays the same contrast plates as a screenshot shows.
#include <QImage>
#include <QPainter>
#include <QSize>
#include <cstdint>
#include <functional>

class SceneObject;

namespace host {

class AdOverlay;
namespace render {
class SceneRenderer;
}

class WindowFrame {
public:
    // Draws the frame into `image()` at `pixels` (device pixels), then, when `window` is given, onto
    // it at its own scale. `over` draws last, in scene units (the window's own notice).
    void paint(QPainter* window, QSize pixels, render::SceneRenderer& renderer, const AdOverlay& ads, std::int64_t now,
               const SceneObject* focused, const std::function<void(QPainter&)>& over = {});
    const QImage& image() const { return m_image; }

private:
    QImage m_image;  // kept from frame to frame: the window draws only when something changed
};

}  // namespace host
