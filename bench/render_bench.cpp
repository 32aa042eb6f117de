// Drawing one frame of the main scene in software, at the reference size and at a window's size, and
// a scrolling frame of the longest screen at the largest text scale.
#include <benchmark/benchmark.h>

#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "host/ad_overlay.h"
#include "host/render/renderer.h"
#include "host/runner/cli.h"
#include "host/window_frame.h"

namespace {

struct MainScene {
    explicit MainScene(int textScalePercent = 100) {
        std::string dir = (std::filesystem::temp_directory_path() / "brevox-bench-XXXXXX").string();
        if (!::mkdtemp(dir.data())) throw std::runtime_error("mkdtemp");
        data = dir;
        host::CommonOptions o;
        o.assetsDir = BREVOX_ASSETS_DIR;
        o.dataDir = data;
        o.headless = true;
        o.textScalePercent = textScalePercent;
        app = host::makeApp(o, nullptr);
        if (!app.engine->start(2)) throw std::runtime_error("the main scene does not load");
        for (int i = 0; i <= 600; ++i) app.engine->frame(std::int64_t(i) * 10000);  // past the loading bar
        renderer = std::make_unique<host::render::SceneRenderer>(*app.engine);
    }
    ~MainScene() {
        renderer.reset();
        app.engine.reset();
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }
    void show(const char* panel) {
        engine::Scene* s = app.engine->scene();
        for (const auto& child : s->find("Canvas")->children())
            if (child->name() != "Loading") child->setActive(false);
        s->find("Canvas/Loading")->setActive(false);
        s->find(panel)->setActive(true);
    }
    std::string data;
    host::AppInstance app;
    std::unique_ptr<host::render::SceneRenderer> renderer;
};

MainScene& scene() {
    static MainScene s;
    return s;
}

// The same at the largest system text scale, where long screens scroll.
MainScene& scene200() {
    static MainScene s(200);
    return s;
}

void drawFrame(benchmark::State& state, const char* panel, int width, int height) {
    MainScene& s = scene();
    s.show(panel);
    QImage img(width, height, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter warm(&img);
        s.renderer->draw(warm, QRectF(0, 0, width, height));  // loads pictures, lays out the text
    }
    for (auto _ : state) {
        QPainter p(&img);
        s.renderer->draw(p, QRectF(0, 0, width, height));
        benchmark::DoNotOptimize(img.constBits());
    }
}

// The privacy policy at 200%: its whole text grown, about twenty screens long, scrolled a little
// further each frame as a finger drags it.
void BM_PolicyScrollFrame1080x1920At200(benchmark::State& state) {
    MainScene& s = scene200();
    s.show("Canvas/Policy");
    SceneObject* policy = s.app.engine->scene()->find("Canvas/Policy");
    QImage img(1080, 1920, QImage::Format_ARGB32_Premultiplied);
    {
        QPainter warm(&img);
        s.renderer->draw(warm, QRectF(0, 0, 1080, 1920));  // lays the screen out, gives it its range
    }
    if (policy->scrollRange <= 0) state.SkipWithError("the policy does not scroll at 200%");
    float at = 0;
    for (auto _ : state) {
        at = at + 37 > policy->scrollRange ? 0 : at + 37;
        policy->scrolled = at;
        QPainter p(&img);
        s.renderer->draw(p, QRectF(0, 0, 1080, 1920));
        benchmark::DoNotOptimize(img.constBits());
    }
}
BENCHMARK(BM_PolicyScrollFrame1080x1920At200)->Unit(benchmark::kMillisecond);

// The costliest world icon the app still shows: a progressive JPEG of 4000 by 4000 pixels (61 MiB
// decoded) whose last scan repeats up to the scan limit, each scan a pass over the whole picture.
const std::string& worstIcon() {
    static const std::string path = [] {
        const std::string dir = (std::filesystem::temp_directory_path() / "brevox-bench-icon").string();
        std::filesystem::create_directories(dir);
        const std::string plain = dir + "/plain.jpeg", worst = dir + "/world_icon.jpeg";
        QImage source(4000, 4000, QImage::Format_RGB32);
        source.fill(qRgb(40, 120, 60));
        QImageWriter writer(QString::fromStdString(plain), "jpeg");
        writer.setProgressiveScanWrite(true);
        if (!writer.write(source)) throw std::runtime_error("cannot write the icon");
        std::ifstream in(plain, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), {});
        std::size_t scans = 0;
        for (std::size_t at = bytes.find("\xFF\xDA"); at != std::string::npos; at = bytes.find("\xFF\xDA", at + 2))
            ++scans;
        const std::size_t last = bytes.rfind("\xFF\xDA"), end = bytes.rfind("\xFF\xD9");
        std::string out = bytes.substr(0, end);
        for (std::size_t i = scans; i < 64; ++i) out += bytes.substr(last, end - last);
        out += "\xFF\xD9";
        std::ofstream(worst, std::ios::binary) << out;
        return worst;
    }();
    return path;
}

// The first picture of the entry screen, which the icon takes the place of.
Image* someImage(SceneObject& o) {
    if (Image* im = o.image(); im && o.activeInHierarchy()) return im;
    for (const auto& child : o.children())
        if (Image* im = someImage(*child)) return im;
    return nullptr;
}

// The longest frame from the one that first shows the icon until it is drawn, frames at 540 by 960.
void longestFrameWithTheWorstIcon(benchmark::State& state, bool aside) {
    MainScene& s = scene();
    s.show("Canvas/Entry");
    Image* image = someImage(*s.app.engine->scene()->find("Canvas/Entry"));
    if (!image) {
        state.SkipWithError("no picture on the entry screen");
        return;
    }
    const std::string was = image->file;
    image->file = worstIcon();
    QImage img(540, 960, QImage::Format_ARGB32_Premultiplied);
    double longest = 0;
    for (auto _ : state) {
        host::render::SceneRenderer renderer(*s.app.engine);
        renderer.decodeFilePicturesAside(aside);
        double frameLongest = 0;
        for (int after = 0; after < 3;) {
            const auto t0 = std::chrono::steady_clock::now();
            {
                QPainter p(&img);
                renderer.draw(p, QRectF(0, 0, 540, 960));
            }
            frameLongest =
                std::max(frameLongest, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
            if (!aside || renderer.filePicturesDecoded() > 0) ++after;
            std::this_thread::sleep_for(std::chrono::milliseconds(16));  // the rest of a display refresh
        }
        state.SetIterationTime(frameLongest);
        longest = std::max(longest, frameLongest);
    }
    image->file = was;
    state.counters["longest_ms"] = longest * 1000;
}

void BM_LongestFrame_WorstIcon(benchmark::State& state) {
    longestFrameWithTheWorstIcon(state, true);
}
void BM_LongestFrame_WorstIcon_OnTheDrawingThread(benchmark::State& state) {
    longestFrameWithTheWorstIcon(state, false);
}
BENCHMARK(BM_LongestFrame_WorstIcon)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LongestFrame_WorstIcon_OnTheDrawingThread)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_MenuFrame1080x1920(benchmark::State& st) {
    drawFrame(st, "Canvas/Menu", 1080, 1920);
}
void BM_EntryFrame1080x1920(benchmark::State& st) {
    drawFrame(st, "Canvas/Entry", 1080, 1920);
}
void BM_SkinsFrame1080x1920(benchmark::State& st) {
    drawFrame(st, "Canvas/Skins", 1080, 1920);
}
void BM_PolicyFrame1080x1920(benchmark::State& st) {
    drawFrame(st, "Canvas/Policy", 1080, 1920);
}
void BM_EntryFrameWindow540x960(benchmark::State& st) {
    drawFrame(st, "Canvas/Entry", 540, 960);
}

// A frame as the window draws it at 540x960 points on a display of pixel ratio 2: into an image so
// that the contrast plates are weighed and laid, then that image onto the window's backing store (a
// pixmap here). The baseline draws straight onto the backing store, as the window did before, with
// no text weighed and no plate.
void BM_EntryWindowFrame540x960At2x(benchmark::State& state) {
    MainScene& s = scene();
    s.show("Canvas/Entry");
    QPixmap window(1080, 1920);
    window.setDevicePixelRatio(2);
    const host::AdOverlay noAds;
    host::WindowFrame frame;
    for (auto _ : state) {
        QPainter p(&window);
        frame.paint(&p, window.size(), *s.renderer, noAds, 0, nullptr);
    }
}
void BM_EntryWindowFrame540x960At2x_Baseline(benchmark::State& state) {
    MainScene& s = scene();
    s.show("Canvas/Entry");
    QPixmap window(1080, 1920);
    window.setDevicePixelRatio(2);
    for (auto _ : state) {
        QPainter p(&window);
        s.renderer->draw(p, QRectF(0, 0, 540, 960));
    }
}
BENCHMARK(BM_EntryWindowFrame540x960At2x)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EntryWindowFrame540x960At2x_Baseline)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_MenuFrame1080x1920)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EntryFrame1080x1920)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkinsFrame1080x1920)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PolicyFrame1080x1920)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EntryFrameWindow540x960)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
