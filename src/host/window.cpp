#include "host/window.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QRasterWindow>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string_view>

#include "engine/incoming.h"
#include "host/ad_overlay.h"
#include "host/input_router.h"
#include "host/render/gui.h"
#include "host/render/renderer.h"
#include "host/render/scene_geometry.h"

namespace host {

namespace {

namespace fs = std::filesystem;

// The desktop has no store app: a store link opens the store's web page. Only web links are handed
// to the desktop's opener.
void openOnDesktop(const std::string& link) {
    QUrl url(QString::fromStdString(link));
    if (url.scheme() == QLatin1String("market"))
        url = QUrl(QStringLiteral("https://play.google.com/store/apps/details?") + url.query());
    if (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")) {
        std::cerr << "link not opened on this machine: " << link << std::endl;
        return;
    }
    if (!QDesktopServices::openUrl(url)) std::cerr << "the desktop could not open " << link << std::endl;
}

class AppWindow final : public QRasterWindow, public standins::Presenter {
public:
    explicit AppWindow(const CommonOptions& options) : m_options(options) {
        setTitle(QStringLiteral("Brevox"));
        setMinimumSize(QSize(180, 320));
        const QScreen* s = screen();
        const int h = s ? std::min(960, int(s->availableGeometry().height() * 0.9)) : 800;
        resize(h * 9 / 16, h);
    }

    ~AppWindow() override {
        m_frameTimer.stop();
        if (m_chooser) {
            m_chooser->disconnect();
            m_chooser->kill();
            m_chooser->waitForFinished(1000);
        }
        m_input.reset();
        m_renderer.reset();
        m_app.engine.reset();  // the SDK threads stop before the window goes
    }

    bool start(std::string& error) {
        try {
            m_app = makeApp(m_options, this);
        } catch (const std::exception& e) {
            error = e.what();
            return false;
        }
        engine::Engine& e = *m_app.engine;
        e.logHub().addSink([](const engine::LogLine& l) {
            (l.level == engine::LogLevel::Error ? std::cerr : std::cout) << l.text << std::endl;
        });
        e.setLinkOpener(openOnDesktop);
        e.setQuitHandler([this] {
            QMetaObject::invokeMethod(
                this, [this] { close(); }, Qt::QueuedConnection);
        });
        m_ads.setControl(m_app.ads);
        e.localIncoming().setChooser([this] { openChooser(); });
        m_renderer = std::make_unique<render::SceneRenderer>(e);
        m_input = std::make_unique<InputRouter>(e, [this](const TextLabel& l) { return m_renderer->textHeight(l); });
        m_clock.start();
        if (!e.start(m_options.scene)) {
            error = "the app cannot start: scene " + std::to_string(m_options.scene) + " cannot be loaded";
            return false;
        }
        // One engine frame per display refresh, at the real time elapsed.
        const QScreen* s = screen();
        const double hz = s && s->refreshRate() >= 20 ? s->refreshRate() : 60;
        m_frameTimer.setTimerType(Qt::PreciseTimer);
        m_frameTimer.setInterval(int(1000 / hz));
        QObject::connect(&m_frameTimer, &QTimer::timeout, this, [this] { frame(); });
        m_frameTimer.start();
        handInFiles(e, m_options);
        return true;
    }

    void frame() {
        const std::int64_t t = now();
        m_app.engine->frame(t);
        m_ads.tick(t);
        update();
    }

    // Presenter: the ad SDKs may call from their own threads; the window's state is touched on its own.
    void bannerShown(const std::string& unit) override {
        onMain([this, unit] { m_ads.showBanner(unit); });
    }
    void fullScreenShown(const standins::FullScreenAd& ad) override {
        onMain([this, ad] { m_ads.showFullScreen(ad, now()); });
    }
    void fullScreenHidden() override {
        onMain([this] { m_ads.hideFullScreen(); });
    }
    void shareSheet(const std::string& title, const std::string& text) override {
        onMain([this, title, text] {
            QGuiApplication::clipboard()->setText(QString::fromStdString(text));
            showNotice(title + ": " + text + " (copied)");
        });
    }

protected:
    // Files dropped onto the window are handed to the app as files opened with it are.
    bool event(QEvent* ev) override {
        switch (ev->type()) {
            case QEvent::DragEnter:
            case QEvent::DragMove: {
                auto* d = static_cast<QDropEvent*>(ev);
                if (!localFiles(d->mimeData()).isEmpty()) d->acceptProposedAction();
                return true;
            }
            case QEvent::Drop: {
                auto* d = static_cast<QDropEvent*>(ev);
                const QStringList files = localFiles(d->mimeData());
                if (files.isEmpty()) return true;
                d->acceptProposedAction();
                for (const QString& f : files) m_app.engine->localIncoming().handIn(f.toStdString());
                requestActivate();
                return true;
            }
            default:
                return QRasterWindow::event(ev);
        }
    }

    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QRectF target(0, 0, width(), height());
        m_renderer->draw(p, target, m_input->focused());
        p.setClipRect(render::fittedArea(target));
        p.setWorldTransform(render::sceneToDevice(target));
        const std::int64_t t = now();
        m_ads.draw(p, t);
        if (t < m_noticeUntil) drawNotice(p);
        // The start-up benchmark times the process up to its first drawn frame.
        if (m_exitAfterFirstFrame && !m_exitQueued) {
            m_exitQueued = true;
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
    }

    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton) return;
        const QPointF pt = toScene(e->position());
        if (m_ads.press(pt, now())) return;
        m_input->press(pt);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (e->buttons() & Qt::LeftButton) m_input->move(toScene(e->position()));
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) m_input->release(toScene(e->position()));
    }
    void wheelEvent(QWheelEvent* e) override {
        // A wheel notch scrolls like a short upward drag when turned towards the user.
        m_input->wheel(toScene(e->position()), -e->angleDelta().y());
    }

    void keyPressEvent(QKeyEvent* e) override {
        const std::int64_t t = now();
        switch (e->key()) {
            case Qt::Key_Escape:
            case Qt::Key_Back:
                if (!m_ads.backKey(t)) m_input->backKey();
                break;
            case Qt::Key_Tab:
            case Qt::Key_Down:
            case Qt::Key_Right:
                m_input->focusNext(false);
                break;
            case Qt::Key_Backtab:
            case Qt::Key_Up:
            case Qt::Key_Left:
                m_input->focusNext(true);
                break;
            case Qt::Key_Return:
            case Qt::Key_Enter:
            case Qt::Key_Space:
                if (!m_ads.confirm(t)) m_input->pressFocused();
                break;
            case Qt::Key_PageDown:
                m_input->wheel(centre(), 600);
                break;
            case Qt::Key_PageUp:
                m_input->wheel(centre(), -600);
                break;
            default:
                QRasterWindow::keyPressEvent(e);
                return;
        }
        update();
    }

private:
    static QStringList localFiles(const QMimeData* m) {
        QStringList out;
        if (!m) return out;
        for (const QUrl& u : m->urls())
            if (u.isLocalFile()) out << u.toLocalFile();
        return out;
    }

    // The chooser is a program of its own beside this one; it prints the chosen path.
    void openChooser() {
        if (m_chooser) return;  // one chooser at a time
        const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/brevox-chooser");
        if (!QFileInfo(program).isExecutable()) {
            showNotice("The file chooser is not installed: drop a pack file onto the window instead");
            return;
        }
        m_chooser = new QProcess(this);
        QObject::connect(m_chooser, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
            const QString path = QString::fromUtf8(m_chooser->readAllStandardOutput()).trimmed();
            m_chooser->deleteLater();
            m_chooser = nullptr;
            if (status == QProcess::NormalExit && code == 0 && !path.isEmpty())
                m_app.engine->localIncoming().handIn(path.toStdString());
            requestActivate();
        });
        QObject::connect(m_chooser, &QProcess::errorOccurred, this, [this](QProcess::ProcessError err) {
            if (err != QProcess::FailedToStart) return;
            m_chooser->deleteLater();
            m_chooser = nullptr;
            showNotice("The file chooser could not be started: drop a pack file onto the window instead");
        });
        m_chooser->start(program, {});
    }

    void showNotice(const std::string& text) {
        m_notice = text;
        m_noticeUntil = now() + 4'000'000;
    }

    template <class F>
    void onMain(F f) {
        QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection);
    }
    std::int64_t now() const { return m_clock.isValid() ? m_clock.nsecsElapsed() / 1000 : 0; }
    QPointF toScene(QPointF windowPoint) const {
        return render::sceneToDevice(QRectF(0, 0, width(), height())).inverted().map(windowPoint);
    }
    static QPointF centre() { return {render::kRefWidth / 2, render::kRefHeight / 2}; }

    void drawNotice(QPainter& p) {
        const QRectF r(60, 120, render::kRefWidth - 120, 200);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x20, 0x20, 0x20, 0xE6));
        p.drawRoundedRect(r, 30, 30);
        QFont f;
        f.setFamilies({QStringLiteral("Noto Sans")});
        f.setPixelSize(38);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(r.adjusted(30, 10, -30, -10), Qt::AlignCenter | Qt::TextWordWrap, QString::fromStdString(m_notice));
    }

    CommonOptions m_options;
    AppInstance m_app;
    std::unique_ptr<render::SceneRenderer> m_renderer;
    std::unique_ptr<InputRouter> m_input;
    AdOverlay m_ads;
    QElapsedTimer m_clock;
    QTimer m_frameTimer;
    QProcess* m_chooser = nullptr;
    std::string m_notice;
    std::int64_t m_noticeUntil = 0;
    const bool m_exitAfterFirstFrame = [] {
        const char* v = std::getenv("BREVOX_EXIT_AFTER_FIRST_FRAME");
        return v && std::string_view(v) == "1";
    }();
    bool m_exitQueued = false;
};

}  // namespace

int runWindow(int argc, char** argv, const CommonOptions& options) {
    QGuiApplication app(argc, argv);
    CommonOptions o = options;
    if (o.dataDir.empty()) o.dataDir = userDataDir();
    // A person at the desktop sees the texts in the desktop's language, as a phone shows its own.
    if (!o.languageGiven) o.language = languageOfLocale(QLocale::system().name().toStdString());
    std::error_code ec;
    fs::create_directories(o.dataDir, ec);
    render::loadAppFonts();
    AppWindow window(o);
    std::string error;
    if (!window.start(error)) {
        std::cerr << error << std::endl;
        return 2;
    }
    window.show();
    return app.exec();
}

std::function<std::string(engine::Engine&, const std::string&)> screenshotter() {
    struct State {
        engine::Engine* engine = nullptr;
        std::unique_ptr<render::SceneRenderer> renderer;
    };
    auto state = std::make_shared<State>();
    return [state](engine::Engine& e, const std::string& file) -> std::string {
        if (state->engine != &e || !state->renderer) {
            state->renderer = std::make_unique<render::SceneRenderer>(e);
            state->engine = &e;
        }
        const QImage img = state->renderer->renderImage(int(render::kRefWidth), int(render::kRefHeight));
        const fs::path parent = fs::path(file).parent_path();
        std::error_code ec;
        if (!parent.empty()) fs::create_directories(parent, ec);
        if (!img.save(QString::fromStdString(file), "PNG")) return "cannot write " + file;
        return {};
    };
}

}  // namespace host
