#include "host/window.h"

#include <QAccessible>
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
#include <QSocketNotifier>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <string_view>

#include "catalogue/texts.h"
#include "engine/accessible_scene.h"
#include "engine/input_router.h"
#include "engine/local_incoming.h"
#include "host/ad_overlay.h"
#include "host/desktop_links.h"
#include "host/render/gui.h"
#include "host/render/renderer.h"
#include "host/render/scene_geometry.h"
#include "host/single_instance.h"
#include "host/window_accessibility.h"
#include "host/window_frame.h"
#include "standins/standins.h"

namespace host {

namespace {

namespace fs = std::filesystem;

// The desktop has no store app: a store link opens the store's web page. Only web links are handed
// to the desktop's opener.
bool openOnDesktop(const std::string& link) {
    const QUrl url(QString::fromStdString(desktopAddress(link)));
    if (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")) {
        std::cerr << "link not opened on this machine: " << link << std::endl;
        return false;
    }
    if (!QDesktopServices::openUrl(url)) {
        std::cerr << "the desktop could not open " << link << std::endl;
        return false;
    }
    return true;
}

// The keys of the window: Escape (or a phone's Back) is the back key, Tab and the arrows move the
// focus, Enter presses, Page Down and Page Up scroll, End and Home go all the way. A full-screen ad
// takes Escape and Enter first. False for any other key.
bool applyKey(AdOverlay& ads, engine::InputRouter& input, int key, std::int64_t now) {
    switch (key) {
        case Qt::Key_Escape:
        case Qt::Key_Back:
            if (!ads.backKey(now)) input.backKey();
            return true;
        // The focus stays in the topmost layer: a full-screen ad has no buttons of the scene.
        case Qt::Key_Tab:
        case Qt::Key_Down:
        case Qt::Key_Right:
            if (!ads.fullScreenShown()) input.focusNext(false);
            return true;
        case Qt::Key_Backtab:
        case Qt::Key_Up:
        case Qt::Key_Left:
            if (!ads.fullScreenShown()) input.focusNext(true);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            if (!ads.confirm(now)) input.pressFocused();
            return true;
        // A page of the screen or of the text under the middle of it, where either scrolls.
        case Qt::Key_PageDown:
        case Qt::Key_PageUp:
            if (!ads.fullScreenShown()) input.page(key == Qt::Key_PageDown);
            return true;
        // All the way down or up.
        case Qt::Key_End:
        case Qt::Key_Home:
            if (!ads.fullScreenShown()) input.toEnd(key == Qt::Key_End);
            return true;
        default:
            return false;
    }
}

// Draws the scene and the ads over it into an image of that size, as the window of that size shows them.
QImage drawScreen(render::SceneRenderer& renderer, const AdOverlay& ads, std::int64_t now, const SceneObject* focused,
                  int width, int height) {
    WindowFrame frame;
    frame.paint(nullptr, QSize(width, height), renderer, ads, now, focused);
    return frame.image().convertToFormat(QImage::Format_RGB32);
}

class AppWindow final : public QRasterWindow, public standins::Presenter {
public:
    explicit AppWindow(const CommonOptions& options) : m_options(options) {
        setTitle(QStringLiteral("Brevox"));
        setMinimumSize(minimumWindowSize());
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
        m_accessibility.reset();
        m_tree.reset();
        m_input.reset();
        m_renderer.reset();
        m_app.engine.reset();  // the SDK threads stop before the window goes
    }

    bool start(std::string& error) {
        // The system's text scale on the desktop is the display's scale factor, unless one was asked for.
        if (m_options.textScalePercent == 0) {
            const QScreen* s = screen();
            const double factor = s ? s->devicePixelRatio() : 1;
            m_options.textScalePercent = int(std::lround(std::clamp(factor, 1.0, 2.0) * 100));
        }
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
        standins::setGameFolderChooser(
            e, [this](std::function<void(const std::string&)> chosen) { openFolderChooser(std::move(chosen)); },
            texts::get("setup.game.notfolder"));
        m_renderer = std::make_unique<render::SceneRenderer>(e);
        m_renderer->decodeFilePicturesAside(true);  // a world's costly icon never holds up a frame
        m_input =
            std::make_unique<engine::InputRouter>(e, [this](const TextLabel& l) { return m_renderer->textHeight(l); });
        m_input->setLayOut([this] { m_renderer->layOutTexts(); });
        m_tree = std::make_unique<engine::AccessibleScene>(e);
        m_tree->setFocusHandler([this](const SceneObject& o) {
            const bool moved = m_input->focusObject(o);
            if (moved) update();
            return moved;
        });
        m_tree->setScrollHandlers(
            [this](const SceneObject& o) {
                const bool shown = m_input->showObject(o);
                if (shown) update();
                return shown;
            },
            [this](SceneObject& screen, bool forward) {
                const bool moved = m_input->scrollPage(screen, forward);
                if (moved) update();
                return moved;
            });
        m_accessibility = std::make_unique<WindowAccessibility>(*this, *m_tree, [this](QRectF r) {
            return render::sceneToDevice(QRectF(0, 0, width(), height())).mapRect(r);
        });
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
        listenForLaterStarts();
        return true;
    }

    // The engine runs every display refresh at the real time elapsed, so routines and countdowns keep
    // their timing; the window is drawn only when what it shows has changed.
    void frame() {
        const std::int64_t t = now();
        m_app.engine->frame(t);
        m_input->observe();  // a dialog that opened in this frame is drawn with its focus
        m_ads.tick(t);
        std::uint64_t state = m_ads.drawnState(t);
        if (const engine::Scene* scene = m_app.engine->scene()) state = state * 31 + render::drawnState(*scene);
        state = state * 31 + std::uint64_t(reinterpret_cast<std::uintptr_t>(m_input->focused()));
        state = state * 31 + m_renderer->filePicturesDecoded();
        // The app's own notice comes and goes on the engine's clock.
        const std::string* notice = m_app.engine->notice();
        state = state * 31 + (notice ? std::hash<std::string>{}(*notice) | 1 : 0);
        if (state != m_drawnState || m_redrawEveryFrame) {
            m_drawnState = state;
            update();
            m_treeStale = true;
        }
        // The accessible tree follows what is shown, while a screen reader or another client listens.
        const bool listened = WindowAccessibility::active();
        if (listened && !m_treeListened) m_treeStale = true;  // a client has just come
        m_input->setFocusFollowsScreens(listened);
        m_treeListened = listened;
        if (m_treeStale && listened) {
            m_treeStale = false;
            // A full-screen ad covers the app: a screen reader reaches only its control.
            if (auto ad = m_ads.spoken(t))
                m_tree->setCover(engine::AccessibleScene::Cover{ad->title, ad->control, ad->ready,
                                                                [this] {
                                                                    m_ads.confirm(now());
                                                                    update();
                                                                },
                                                                ad->readyNote});
            else
                m_tree->setCover(std::nullopt);
            m_tree->update(m_input->focused());
        }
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
        // What the app shares stays as it is; off a phone a store link opens nowhere, so the desktop
        // is offered the store's web page instead, on the clipboard, and says so in the app's notice.
        (void)title;
        const std::string offered = desktopAddress(text);
        onMain([this, offered] {
            QGuiApplication::clipboard()->setText(QString::fromStdString(offered));
            m_app.engine->showNotice(shareNotice(offered));
        });
    }

    // The window's accessibility interface, whose children are the scene's elements.
    QAccessibleInterface* accessibleRoot() const override {
        return QAccessible::queryAccessibleInterface(const_cast<AppWindow*>(this));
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
        // Drawn into an image first, so that the renderer can weigh each text against what is under
        // it and lay its contrast plate, as it does in a screenshot.
        QPainter p(this);
        const std::int64_t t = now();
        const QSize pixels = (QSizeF(size()) * devicePixelRatio()).toSize();
        m_frame.paint(&p, pixels, *m_renderer, m_ads, t, m_input->focused());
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
        m_input->press(render::toScene(pt));
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (e->buttons() & Qt::LeftButton) m_input->move(render::toScene(toScene(e->position())));
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton) return;
        const QPointF pt = toScene(e->position());
        if (m_ads.release(pt, now())) return;
        m_input->release(render::toScene(pt));
        // A tap moves a screen reader's focus to what it pressed, before the press takes effect.
        const SceneObject* tapped = m_input->takeTapped();
        if (tapped && WindowAccessibility::active())
            if (const std::uint64_t id = m_tree->idOf(*tapped)) m_accessibility->focusMoved(id);
    }
    void wheelEvent(QWheelEvent* e) override {
        // A wheel notch scrolls like a short upward drag when turned towards the user.
        m_input->wheel(render::toScene(toScene(e->position())), -e->angleDelta().y());
    }

    void keyPressEvent(QKeyEvent* e) override {
        if (!applyKey(m_ads, *m_input, e->key(), now())) QRasterWindow::keyPressEvent(e);
    }

private:
    static QStringList localFiles(const QMimeData* m) {
        QStringList out;
        if (!m) return out;
        for (const QUrl& u : m->urls())
            if (u.isLocalFile()) out << u.toLocalFile();
        return out;
    }

    // The chooser is a program of its own beside this one; it prints the chosen path. A pack file
    // chosen goes in as a drop does.
    void openChooser() {
        runChooser({}, [this](const std::string& path) { m_app.engine->localIncoming().handIn(path); });
    }

    // The same program chooses the game's folder (the setup check's "Choose the game's folder").
    void openFolderChooser(std::function<void(const std::string&)> chosen) {
        runChooser({QStringLiteral("--folder")}, std::move(chosen));
    }

    void runChooser(const QStringList& args, std::function<void(const std::string&)> chosen) {
        if (m_chooser) return;  // one chooser at a time
        const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/brevox-chooser");
        if (!QFileInfo(program).isExecutable()) {
            m_app.engine->showNotice(texts::get("chooser.missing"));
            return;
        }
        m_chooser = new QProcess(this);
        QObject::connect(m_chooser, &QProcess::finished, this,
                         [this, chosen = std::move(chosen)](int code, QProcess::ExitStatus status) {
                             const QString path = QString::fromUtf8(m_chooser->readAllStandardOutput()).trimmed();
                             m_chooser->deleteLater();
                             m_chooser = nullptr;
                             if (status == QProcess::NormalExit && code == 0 && !path.isEmpty())
                                 chosen(path.toStdString());
                             requestActivate();
                         });
        QObject::connect(m_chooser, &QProcess::errorOccurred, this, [this](QProcess::ProcessError err) {
            if (err != QProcess::FailedToStart) return;
            m_chooser->deleteLater();
            m_chooser = nullptr;
            m_app.engine->showNotice(texts::get("chooser.failed"));
        });
        m_chooser->start(program, args);
    }

    // A later `brevox FILE` hands its files to this window instead of opening another.
    void listenForLaterStarts() {
        std::string why;
        const auto path = instanceSocketPath(m_options.dataDir, why);
        if (!path || !m_instance.listen(*path, why)) {
            std::cerr << "brevox: later starts will open windows of their own: " << why << std::endl;
            return;
        }
        m_instanceNotifier = std::make_unique<QSocketNotifier>(m_instance.fd(), QSocketNotifier::Read);
        QObject::connect(m_instanceNotifier.get(), &QSocketNotifier::activated, this, [this] { takeLaterStarts(); });
        m_instanceIdle.setSingleShot(true);
        QObject::connect(&m_instanceIdle, &QTimer::timeout, this, [this] { takeLaterStarts(); });
    }
    void takeLaterStarts() {
        std::vector<std::string> paths;
        if (m_instance.poll(paths)) {
            for (const std::string& p : paths) m_app.engine->localIncoming().handIn(p);
            raise();
            requestActivate();
        }
        // Starts still sending wake the window when they send or close, and the idle one is closed
        // at its deadline: no timer polls them.
        const std::vector<int> fds = m_instance.peerFds();
        for (auto it = m_peerNotifiers.begin(); it != m_peerNotifiers.end();) {
            if (std::find(fds.begin(), fds.end(), it->first) != fds.end()) {
                ++it;
                continue;
            }
            it->second->setEnabled(false);
            it->second.release()->deleteLater();  // it may be the one whose signal runs now
            it = m_peerNotifiers.erase(it);
        }
        for (const int fd : fds) {
            if (m_peerNotifiers.count(fd)) continue;
            auto n = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
            QObject::connect(n.get(), &QSocketNotifier::activated, this, [this] { takeLaterStarts(); });
            m_peerNotifiers.emplace(fd, std::move(n));
        }
        if (const auto deadline = m_instance.nextDeadline()) {
            const auto wait =
                std::chrono::duration_cast<std::chrono::milliseconds>(*deadline - InstanceServer::Clock::now());
            m_instanceIdle.start(int(std::max<std::int64_t>(0, wait.count()) + 1));
        } else {
            m_instanceIdle.stop();
        }
    }

    template <class F>
    void onMain(F f) {
        QMetaObject::invokeMethod(this, std::move(f), Qt::QueuedConnection);
    }
    std::int64_t now() const { return m_clock.isValid() ? m_clock.nsecsElapsed() / 1000 : 0; }
    QPointF toScene(QPointF windowPoint) const {
        return render::sceneToDevice(QRectF(0, 0, width(), height())).inverted().map(windowPoint);
    }

    CommonOptions m_options;
    AppInstance m_app;
    std::unique_ptr<render::SceneRenderer> m_renderer;
    std::unique_ptr<engine::InputRouter> m_input;
    AdOverlay m_ads;
    WindowFrame m_frame;
    std::unique_ptr<engine::AccessibleScene> m_tree;
    std::unique_ptr<WindowAccessibility> m_accessibility;
    bool m_treeStale = true, m_treeListened = false;
    QElapsedTimer m_clock;
    QTimer m_frameTimer;
    QProcess* m_chooser = nullptr;
    InstanceServer m_instance;
    std::map<int, std::unique_ptr<QSocketNotifier>> m_peerNotifiers;  // a later start's connection each
    QTimer m_instanceIdle;                                            // the next idle connection's deadline
    std::unique_ptr<QSocketNotifier> m_instanceNotifier;
    const bool m_exitAfterFirstFrame = [] {
        const char* v = std::getenv("BREVOX_EXIT_AFTER_FIRST_FRAME");
        return v && std::string_view(v) == "1";
    }();
    bool m_exitQueued = false;
    std::uint64_t m_drawnState = 0;
    // The idle-CPU benchmark's baseline: the window drawn on every frame, as it was before.
    const bool m_redrawEveryFrame = [] {
        const char* v = std::getenv("BREVOX_REDRAW_EVERY_FRAME");
        return v && std::string_view(v) == "1";
    }();
};

// The runner's screen: the window's drawing and input handling without the window.
class HeadlessScreen final : public HeadlessHost {
public:
    void attach(engine::Engine& e, standins::AdsControl* ads) override {
        m_engine = &e;
        m_ads.setControl(ads);
        m_input =
            std::make_unique<engine::InputRouter>(e, [this](const TextLabel& l) { return renderer().textHeight(l); });
        m_input->setLayOut([this] { settle(); });
    }

    // Presenter: headless, the stand-ins call on the main thread.
    void bannerShown(const std::string& unit) override { m_ads.showBanner(unit); }
    // Headless there is no clipboard to put the address on; the notice says what the window's does.
    void shareSheet(const std::string& title, const std::string& text) override {
        (void)title;
        if (m_engine) m_engine->showNotice(shareNotice(desktopAddress(text)));
    }
    void fullScreenShown(const standins::FullScreenAd& ad) override { m_ads.showFullScreen(ad, now()); }
    void fullScreenHidden() override { m_ads.hideFullScreen(); }

    std::string screenshot(const std::string& file, int width, int height) override {
        m_input->observe();
        const QImage img = drawScreen(renderer(), m_ads, now(), m_input->focused(), width, height);
        const fs::path parent = fs::path(file).parent_path();
        std::error_code ec;
        if (!parent.empty()) fs::create_directories(parent, ec);
        if (!img.save(QString::fromStdString(file), "PNG")) return "cannot write " + file;
        return {};
    }
    void fingerDown(const SceneObject& at) override {
        settle();
        const QPointF pt = render::rectOf(at).center();
        if (!m_ads.press(pt, now())) m_input->press(render::toScene(pt));
    }
    void fingerMove(const SceneObject& to) override {
        settle();
        m_input->move(engine::rectOf(to).center());
    }
    void fingerUp(const SceneObject& over) override {
        settle();
        const QPointF pt = render::rectOf(over).center();
        if (!m_ads.release(pt, now())) m_input->release(render::toScene(pt));
    }
    void swipe(const SceneObject& from, double up) override {
        settle();
        QPointF pt = render::rectOf(from).center();
        const int steps = 8;
        if (!m_ads.press(pt, now())) m_input->press(render::toScene(pt));
        for (int i = 0; i < steps; ++i) {
            pt.ry() -= up / steps;
            m_input->move(render::toScene(pt));
        }
        if (!m_ads.release(pt, now())) m_input->release(render::toScene(pt));
    }
    bool inView(const SceneObject& o) const override {
        const_cast<HeadlessScreen*>(this)->settle();
        m_input->observe();  // as the window does after every frame: a dialog just opened shows its buttons
        const QRectF view(0, 0, render::kRefWidth, render::kRefHeight - render::kBannerHeight);
        return view.adjusted(-1, -1, 1, 1).contains(render::rectOf(o));
    }
    bool key(const std::string& name) override {
        const int k = name == "tab"         ? Qt::Key_Tab
                      : name == "shift-tab" ? Qt::Key_Backtab
                      : name == "enter"     ? Qt::Key_Return
                      : name == "escape"    ? Qt::Key_Escape
                                            : 0;
        const int paging = name == "page-down" ? Qt::Key_PageDown
                           : name == "page-up" ? Qt::Key_PageUp
                           : name == "end"     ? Qt::Key_End
                           : name == "home"    ? Qt::Key_Home
                                               : 0;
        settle();
        return (k || paging) && applyKey(m_ads, *m_input, k ? k : paging, now());
    }
    const SceneObject* focused() const override {
        // Nothing of the scene has the focus under a full-screen ad.
        if (!m_input || m_ads.fullScreenShown()) return nullptr;
        m_input->observe();
        return m_input->focused();
    }

private:
    std::int64_t now() const { return m_engine ? m_engine->now() : 0; }
    // What a window would have drawn before the user's input reached it: at a larger text scale the
    // screen laid out for it, so that a finger finds things where the user would see them.
    void settle() {
        if (m_engine && m_engine->config().textScale > 1) renderer().layOutTexts();
    }
    // Made on first use: most scripts draw nothing, and the toolkit costs start-up time.
    render::SceneRenderer& renderer() {
        if (!m_renderer) m_renderer = std::make_unique<render::SceneRenderer>(*m_engine);
        return *m_renderer;
    }

    engine::Engine* m_engine = nullptr;
    AdOverlay m_ads;
    std::unique_ptr<render::SceneRenderer> m_renderer;
    std::unique_ptr<engine::InputRouter> m_input;
};

// Whether the window can be shown at all, asked before the toolkit starts: without a display it would
// abort the process. A platform chosen by the user is theirs to judge, except an X or Wayland one
// without its display.
bool displayMissing() {
    auto env = [](const char* n) {
        const char* v = std::getenv(n);
        return std::string(v ? v : "");
    };
    const std::string platform = env("QT_QPA_PLATFORM");
    const bool x = !env("DISPLAY").empty(), wayland = !env("WAYLAND_DISPLAY").empty();
    if (platform.empty()) return !x && !wayland;
    if (platform.rfind("xcb", 0) == 0) return !x;
    if (platform.rfind("wayland", 0) == 0) return !wayland;
    return false;
}

void explainNoDisplay() {
    std::cerr << "brevox: there is no display to open the window on.\n"
                 "Without one, play the app headless: scripts/run plays the tour (assets/tour.scn), which walks\n"
                 "through every screen and writes a screenshot of each; or run\n"
                 "  brevox --headless --script FILE\n"
                 "with a scenario script of your own (brevox --help lists the options)."
              << std::endl;
}

}  // namespace

QSize minimumWindowSize() {
    // 0.375 of the reference screen: the smallest text of the app (28 units) is still 10 pixels high.
    return {int(render::kRefWidth * kMinimumScale + 0.5), int(render::kRefHeight * kMinimumScale + 0.5)};
}

int runWindow(int argc, char** argv, const CommonOptions& options) {
    if (displayMissing()) {
        explainNoDisplay();
        return 2;
    }
    CommonOptions o = options;
    if (o.dataDir.empty()) o.dataDir = userDataDir();
    // A window already open on this data folder takes the files (or just comes to the front).
    {
        std::string why;
        if (const auto socket = instanceSocketPath(o.dataDir, why)) {
            std::vector<std::string> paths;
            for (const std::string& f : o.files) {
                std::error_code ec;
                const fs::path p = fs::absolute(f, ec);
                paths.push_back(ec ? f : p.lexically_normal().string());
            }
            std::vector<bool> taken;
            switch (handToRunning(*socket, paths, why, &taken)) {
                case HandOff::Handed: {
                    bool all = true;
                    for (std::size_t i = 0; i < paths.size(); ++i) {
                        if (taken[i])
                            std::cout << "brevox: " << paths[i] << " handed to the running window" << std::endl;
                        else
                            std::cerr << "brevox: " << paths[i] << " was refused by the running window" << std::endl;
                        all = all && taken[i];
                    }
                    if (paths.empty()) std::cout << "brevox: the app is already open" << std::endl;
                    return all ? 0 : 1;
                }
                case HandOff::Failed:
                    std::cerr << "brevox: " << why << "; opening a window of its own" << std::endl;
                    break;
                case HandOff::NoneRunning:
                    break;
            }
        }
    }
    // A display that is named but cannot be reached (a server that has gone) falls back to drawing
    // offscreen instead of aborting, and is then reported the same way.
    const bool platformChosen = std::getenv("QT_QPA_PLATFORM") && *std::getenv("QT_QPA_PLATFORM");
    if (!platformChosen)
        ::setenv("QT_QPA_PLATFORM", std::getenv("WAYLAND_DISPLAY") ? "wayland;xcb;offscreen" : "xcb;offscreen", 1);
    QGuiApplication app(argc, argv);
    if (!platformChosen) {
        ::unsetenv("QT_QPA_PLATFORM");
        if (QGuiApplication::platformName() == QLatin1String("offscreen")) {
            explainNoDisplay();
            return 2;
        }
    }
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

std::unique_ptr<HeadlessHost> headlessScreen() {
    return std::make_unique<HeadlessScreen>();
}

}  // namespace host
