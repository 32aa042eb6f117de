// The start-up baseline: the smallest program of the same toolkit that puts a window up, draws one
// frame into it and exits. bench/startup_bench.sh times it against the app doing the same.
#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QScreen>
#include <QTimer>
#include <algorithm>

namespace {

class OneFrame final : public QRasterWindow {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(QRect(0, 0, width(), height()), QColor(0x20, 0x40, 0x60));
        p.drawText(QRect(0, 0, width(), height()), Qt::AlignCenter, QStringLiteral("frame"));
        if (!m_quitting) {
            m_quitting = true;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
    }

private:
    bool m_quitting = false;
};

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    OneFrame w;
    // The app's window size, so that both draw the same number of pixels.
    const QScreen* s = w.screen();
    const int h = s ? std::min(960, int(s->availableGeometry().height() * 0.9)) : 800;
    w.resize(h * 9 / 16, h);
    w.show();
    return app.exec();
}
