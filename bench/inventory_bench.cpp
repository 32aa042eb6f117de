// Listing what a game folder holds: 500 packs and 100 worlds, their manifests, level.dat files and
// pack lists read and the duplicates and users worked out, against a plain walk that opens and
// reads the same files and does nothing else with them. The second pass (sizes and icons) is timed
// on its own: it walks every file, and the screen fills it in after the names. And the time from
// opening the My packs screen to its lines showing the names, through the engine's frames and the
// desktop's worker thread as in the window (the screen itself shows at once, saying it is reading).
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/engine.h"
#include "packs/inventory.h"
#include "standins/game/desktop_game_contents.h"

namespace fs = std::filesystem;

namespace {

std::string uuid(int n, int kind) {
    char b[40];
    std::snprintf(b, sizeof b, "%08x-%04x-4000-8000-%012x", n, kind, n * 7 + kind);
    return b;
}

void write(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

std::string manifest(int n, const char* type) {
    return "{\"format_version\": 2, \"header\": {\"name\": \"Pack " + std::to_string(n) + "\", \"uuid\": \"" +
           uuid(n, 1) + "\", \"version\": [1, 0, " + std::to_string(n % 3) +
           "], \"min_engine_version\": [1, 20, 0]}, \"modules\": [{\"type\": \"" + type + "\", \"uuid\": \"" +
           uuid(n, 2) + "\", \"version\": [1, 0, 0]}]}";
}

// A level.dat with a level name and the two version lists, as the game writes it.
std::string levelDat(int n) {
    auto str = [](const std::string& name, const std::string& v) {
        std::string s = "\x08";
        s += char(name.size()), s += '\0', s += name, s += char(v.size()), s += '\0', s += v;
        return s;
    };
    auto ints = [](const std::string& name) {
        std::string s = "\x09";
        s += char(name.size()), s += '\0', s += name, s += '\x03', s += std::string("\x05\0\0\0", 4);
        for (int v : {1, 21, 2, 0, 0}) s += char(v), s += std::string(3, '\0');
        return s;
    };
    std::string body = std::string("\x0a\0\0", 3) + str("LevelName", "World " + std::to_string(n)) +
                       ints("MinimumCompatibleClientVersion") + ints("lastOpenedWithVersion") + '\0';
    std::string h;
    for (std::uint32_t v : {10u, std::uint32_t(body.size())})
        for (int i = 0; i < 4; ++i) h += char((v >> (8 * i)) & 0xFF);
    return h + body;
}

const std::string& gameFolder() {
    static const std::string root = [] {
        const char* base = std::getenv("BREVOX_BENCH_DIR");
        std::string dir = std::string(base && *base ? base : "/tmp") + "/brevox-inventory-XXXXXX";
        if (!::mkdtemp(dir.data())) std::abort();
        const fs::path g = fs::path(dir) / "com.mojang";
        for (int i = 0; i < 500; ++i) {
            const bool bp = i % 2 == 0;
            const fs::path p = g / (bp ? "behavior_packs" : "resource_packs") / ("Pack" + std::to_string(i));
            write(p / "manifest.json", manifest(i, bp ? "data" : "resources"));
            write(p / "pack_icon.png", std::string(4096, 'p'));
            for (int f = 0; f < 8; ++f) write(p / "files" / (std::to_string(f) + ".json"), std::string(2048, 'x'));
        }
        for (int w = 0; w < 100; ++w) {
            const fs::path p = g / "minecraftWorlds" / ("World" + std::to_string(w));
            write(p / "level.dat", levelDat(w));
            write(p / "world_behavior_packs.json",
                  "[{\"pack_id\": \"" + uuid(w * 2, 1) + "\", \"version\": [1, 0, 0]}]");
            write(p / "world_resource_packs.json",
                  "[{\"pack_id\": \"" + uuid(w * 2 + 1, 1) + "\", \"version\": [1, 0, 0]}]");
            for (int f = 0; f < 20; ++f) write(p / "db" / (std::to_string(f) + ".ldb"), std::string(16384, 'd'));
        }
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(fs::path(gameFolder()).parent_path(), ec);
        });
        return g.string();
    }();
    return root;
}

std::size_t readFile(const std::string& path) {
    char buf[1 << 16];
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    std::size_t n = 0;
    for (ssize_t r; (r = ::read(fd, buf, sizeof buf)) > 0;) n += static_cast<std::size_t>(r);
    ::close(fd);
    return n;
}

// The baseline: each kind folder walked, each manifest (and each world's three files) read.
void BM_List500Packs100Worlds_PlainWalk(benchmark::State& state) {
    const std::string g = gameFolder();
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const char* kind :
             {"behavior_packs", "resource_packs", "skin_packs", "world_templates", "minecraftWorlds"}) {
            DIR* d = ::opendir((g + "/" + kind).c_str());
            if (!d) continue;
            while (const dirent* e = ::readdir(d)) {
                if (e->d_name[0] == '.') continue;
                const std::string p = g + "/" + kind + "/" + e->d_name;
                if (std::string(kind) == "minecraftWorlds") {
                    for (const char* f : {"/level.dat", "/world_behavior_packs.json", "/world_resource_packs.json"})
                        bytes += readFile(p + f);
                } else {
                    bytes += readFile(p + "/manifest.json");
                }
            }
            ::closedir(d);
        }
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_List500Packs100Worlds_PlainWalk)->Unit(benchmark::kMillisecond);

// What the screen shows first: every name, version, user and duplicate.
void BM_List500Packs100Worlds_Inventory(benchmark::State& state) {
    const std::string g = gameFolder();
    for (auto _ : state) {
        const packs::Inventory inv = packs::listGameFolder(g);
        if (inv.items.size() != 600) state.SkipWithError("the list is not whole");
        benchmark::DoNotOptimize(inv);
    }
}
BENCHMARK(BM_List500Packs100Worlds_Inventory)->Unit(benchmark::kMillisecond);

// The second pass, off the main thread: every file's size and each icon.
void BM_List500Packs100Worlds_Measure(benchmark::State& state) {
    const std::string g = gameFolder();
    packs::Inventory inv = packs::listGameFolder(g);
    for (auto _ : state) {
        packs::measure(inv);
        benchmark::DoNotOptimize(inv);
    }
}
BENCHMARK(BM_List500Packs100Worlds_Measure)->Unit(benchmark::kMillisecond);

// From Open (refresh) to the frame in which the names reach the screen.
void BM_MyPacksScreen_UntilNamesShow(benchmark::State& state) {
    const std::string g = gameFolder();
    std::string data = fs::path(g).parent_path().string() + "/data";
    engine::EngineConfig cfg;
    cfg.assetsDir = BREVOX_ASSETS_DIR;
    cfg.dataDir = data;
    cfg.deterministicRequests = false;
    engine::Engine engine(cfg);
    standins::installGameContents(engine, g, data);
    GameContents& contents = engine.gameContents();
    // Each reading tells the screen twice: the names, then the sizes and icons.
    auto owner = std::make_shared<int>(0);
    int told = 0;
    contents.watch(owner, [&] { ++told; });
    std::int64_t now = 0;
    for (auto _ : state) {
        const int before = told;
        contents.refresh();
        while (told == before) engine.frame(now += 16667);
        if (contents.inventory().items.size() != 600) state.SkipWithError("the list is not whole");
        state.PauseTiming();
        static_cast<standins::DesktopGameContents&>(contents).waitIdle();
        engine.frame(now += 16667);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MyPacksScreen_UntilNamesShow)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
