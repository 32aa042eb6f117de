#include "host/window_frame.h"

#include "host/ad_overlay.h"
#include "host/render/renderer.h"
#include "host/render/scene_geometry.h"

namespace host {

void WindowFrame::paint(QPainter* window, QSize pixels, render::SceneRenderer& renderer, const AdOverlay& ads,
                        std::int64_t now, const SceneObject* focused, const std::function<void(QPainter&)>& over) {
    if (m_image.size() != pixels) m_image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter p(&m_image);
        const QRectF target(0, 0, pixels.width(), pixels.height());
        renderer.draw(p, target, focused);
        p.setClipRect(render::fittedArea(target));
        p.setWorldTransform(render::sceneToDevice(target));
        ads.draw(p, now);
        if (over) over(p);
    }
    if (!window) return;
    // One device pixel of the image on each of the window's: the window's painter is in its own
    // units, the image says how many pixels make one.
    const QPaintDevice* d = window->device();
    const double dpr = d ? d->devicePixelRatioF() : 1;
    m_image.setDevicePixelRatio(dpr);
    window->setCompositionMode(QPainter::CompositionMode_Source);
    window->drawImage(QPointF(0, 0), m_image);
    m_image.setDevicePixelRatio(1);
}

}  // namespace host
