// Engine figures, each next to its baseline in the same run:
//   - an idle frame of the main scene with every component of the app, against an empty frame;
//   - a frame that resumes 10,000 timed routines, against a plain binary heap of the same due times;
//   - loading the main scene from its files, against parsing the same files as JSON.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <queue>
#include <sstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/scene_loader.h"
#include "host/runner/cli.h"
#include "platform/component.h"
#include "platform/registry.h"
#include "platform/routine.h"

namespace fs = std::filesystem;

namespace {

constexpr std::int64_t kFrameMicros = 16667;  // 60 frames a second, as on a phone

std::string tempDir() {
    std::string p = (fs::temp_directory_path() / "brevox-bench-XXXXXX").string();
    if (!::mkdtemp(p.data())) std::abort();
    return p;
}

// A component that does nothing, for the empty frame and the routines.
class BenchProbe : public Component {
public:
    static void describe(TypeBuilder<BenchProbe>&) {}
};
REGISTER_COMPONENT(BenchProbe)

// A folder of assets holding one scene with one object and the probe.
struct TinyAssets {
    std::string root = tempDir();
    TinyAssets() {
        fs::create_directories(root + "/assets/scenes");
        std::ofstream(root + "/assets/scenes/scenes.json") << R"({"scenes": {"0": "s0.json"}})";
        std::ofstream(root + "/assets/scenes/s0.json")
            << R"({"objects": [{"name": "Root", "components": [{"type": "BenchProbe"}]}]})";
    }
    ~TinyAssets() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
    std::unique_ptr<engine::Engine> start() {
        engine::EngineConfig cfg;
        cfg.assetsDir = root + "/assets";
        cfg.dataDir = root + "/data";
        cfg.deterministicRequests = true;
        auto e = std::make_unique<engine::Engine>(cfg);
        if (!e->start(0)) std::abort();
        return e;
    }
};

// The app as the headless runner builds it, on the main scene, past its start sequence.
struct MainScene {
    std::string data = tempDir();
    host::AppInstance app;
    std::int64_t now = 0;
    MainScene() {
        host::CommonOptions o;
        o.assetsDir = BREVOX_ASSETS_DIR;
        o.dataDir = data;
        o.headless = true;
        app = host::makeApp(o, nullptr);
        app.engine->logHub().addSink([](const engine::LogLine&) {});
        if (!app.engine->start(2)) std::abort();
        for (int i = 0; i < 60 * 30; ++i) frame();  // 30 s: loading bar, first panel, ad loads
        app.engine->logHub().clear();
    }
    ~MainScene() {
        app.engine.reset();
        std::error_code ec;
        fs::remove_all(data, ec);
    }
    void frame() {
        app.engine->frame(now);
        now += kFrameMicros;
    }
};

void BM_Frame_Empty(benchmark::State& state) {
    TinyAssets assets;
    auto e = assets.start();
    std::int64_t now = 0;
    for (auto _ : state) {
        e->frame(now);
        now += kFrameMicros;
    }
}
BENCHMARK(BM_Frame_Empty);

void BM_Frame_MainSceneIdle(benchmark::State& state) {
    MainScene m;
    for (auto _ : state) m.frame();
    state.counters["components"] = static_cast<double>(m.app.engine->scene()->components().size());
    state.counters["log_lines"] = static_cast<double>(m.app.engine->logHub().lines().size());
    m.app.engine->logHub().clear();
}
BENCHMARK(BM_Frame_MainSceneIdle);

// 10,000 routines, each waiting a second from its own due time; spread over one second so that
// their due times differ, all due again in every measured frame one second apart.
constexpr int kRoutines = 10000;

std::int64_t spreadDue(int i) {
    return 1 + (static_cast<std::int64_t>(i) * 7919) % 999983;
}

Routine waitsForever(double firstWait) {
    co_await WaitSeconds{firstWait};
    for (;;) co_await WaitSeconds{1.0};
}

void BM_Resume10000_Routines(benchmark::State& state) {
    TinyAssets assets;
    auto e = assets.start();
    Component& owner = *e->scene()->findComponent("BenchProbe");
    for (int i = 0; i < kRoutines; ++i)
        owner.startRoutine("wait", waitsForever(static_cast<double>(spreadDue(i)) / 1e6));
    std::int64_t now = 0;
    e->frame(now);
    for (auto _ : state) {
        now += 1000000;
        e->frame(now);  // every routine resumes once and files its next wait
    }
    state.counters["routines"] = static_cast<double>(e->scene()->routineCount());
}
BENCHMARK(BM_Resume10000_Routines)->Unit(benchmark::kMicrosecond);

// The same 10,000 routines at 60 frames a second: about 170 of them due in each frame.
void BM_Resume10000_Routines_60fps(benchmark::State& state) {
    TinyAssets assets;
    auto e = assets.start();
    Component& owner = *e->scene()->findComponent("BenchProbe");
    for (int i = 0; i < kRoutines; ++i)
        owner.startRoutine("wait", waitsForever(static_cast<double>(spreadDue(i)) / 1e6));
    std::int64_t now = 0;
    e->frame(now);
    for (auto _ : state) {
        now += kFrameMicros;
        e->frame(now);
    }
}
BENCHMARK(BM_Resume10000_Routines_60fps)->Unit(benchmark::kMicrosecond);

template <std::int64_t Step>
void plainHeap(benchmark::State& state) {
    struct Due {
        std::int64_t due;
        std::uint64_t seq;
        bool operator>(const Due& o) const { return due != o.due ? due > o.due : seq > o.seq; }
    };
    std::priority_queue<Due, std::vector<Due>, std::greater<>> heap;
    for (int i = 0; i < kRoutines; ++i) heap.push({spreadDue(i), static_cast<std::uint64_t>(i)});
    std::vector<Due> ready;
    ready.reserve(kRoutines);
    std::int64_t now = 0;
    for (auto _ : state) {
        now += Step;
        ready.clear();
        while (!heap.empty() && heap.top().due <= now) {
            ready.push_back(heap.top());
            heap.pop();
        }
        for (const Due& d : ready) heap.push({d.due + 1000000, d.seq});
        benchmark::DoNotOptimize(ready.data());
    }
}
void BM_Resume10000_PlainHeap(benchmark::State& state) {
    plainHeap<1000000>(state);
}
BENCHMARK(BM_Resume10000_PlainHeap)->Unit(benchmark::kMicrosecond);
void BM_Resume10000_PlainHeap_60fps(benchmark::State& state) {
    plainHeap<kFrameMicros>(state);
}
BENCHMARK(BM_Resume10000_PlainHeap_60fps)->Unit(benchmark::kMicrosecond);

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The main scene file and every file it includes.
std::vector<std::string> mainSceneFiles(const std::string& dir) {
    std::vector<std::string> files{"main.json"};
    for (std::size_t i = 0; i < files.size(); ++i) {
        const nlohmann::json j = nlohmann::json::parse(readText(dir + "/" + files[i]));
        std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& o) {
            if (o.is_object()) {
                if (o.contains("include") && o["include"].is_string()) files.push_back(o["include"].get<std::string>());
                for (const auto& [k, v] : o.items()) walk(v);
            } else if (o.is_array()) {
                for (const auto& v : o) walk(v);
            }
        };
        walk(j);
    }
    return files;
}

void BM_LoadMainScene_Engine(benchmark::State& state) {
    MainScene m;  // an engine of the app (the scene is built into a scene of its own here)
    const std::string dir = m.app.engine->scenesDir();
    for (auto _ : state) {
        engine::Scene scene(*m.app.engine, 2, "main.json");
        engine::loadSceneFile(scene, dir, "main.json");
        benchmark::DoNotOptimize(scene.components().data());
    }
    state.counters["files"] = static_cast<double>(mainSceneFiles(dir).size());
}
BENCHMARK(BM_LoadMainScene_Engine)->Unit(benchmark::kMicrosecond);

void BM_LoadMainScene_JsonParseOnly(benchmark::State& state) {
    const std::string dir = std::string(BREVOX_ASSETS_DIR) + "/scenes";
    const auto files = mainSceneFiles(dir);
    for (auto _ : state) {
        for (const auto& f : files) {
            auto j = nlohmann::json::parse(readText(dir + "/" + f));
            benchmark::DoNotOptimize(j);
        }
    }
}
BENCHMARK(BM_LoadMainScene_JsonParseOnly)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
