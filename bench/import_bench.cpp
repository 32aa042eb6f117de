// Importing pack files into a game folder: a 200 MiB pack of 2,000 files against unzip of the same
// file followed by a sync of its file system (the import is durable: what it wrote is on the disk when
// it says so), and against unzip alone; the peak memory of a 2 MB .mcaddon of nested packs that unpacks to 800 MiB;
// and a 1.3 GiB world (the size players keep and share) against unzip and a sync, with its peak memory.
// Each run is a fresh process, timed from its start to its exit, so that its peak memory is its own.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>
#include <zlib.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "packs/packs.h"

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

std::string manifest(const std::string& name, int n) {
    char uuid[2][37];
    std::snprintf(uuid[0], sizeof uuid[0], "%08x-0000-4000-8000-%012x", n, n);
    std::snprintf(uuid[1], sizeof uuid[1], "%08x-0000-4000-8000-%012x", n, n + 1000);
    return std::string("{\"format_version\": 2, \"header\": {\"name\": \"") + name + "\", \"uuid\": \"" + uuid[0] +
           "\", \"version\": [1, 0, 0], \"min_engine_version\": [1, 20, 0]}, \"modules\": [{\"type\": "
           "\"resources\", \"uuid\": \"" +
           uuid[1] + "\", \"version\": [1, 0, 0]}]}";
}

// Writes a zip of (name, bytes) entries; libzip takes the bytes as they are when it closes.
void writeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& files) {
    int err = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    if (!z) std::abort();
    for (const auto& [name, bytes] : files) {
        zip_source_t* s = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
        if (zip_file_add(z, name.c_str(), s, ZIP_FL_ENC_UTF_8) < 0) std::abort();
    }
    if (zip_close(z) != 0) std::abort();
}

// A world as players have them: level.dat and 665 database files of 2 MiB, 1.3 GiB in all, stored
// (the game's database files are compressed already). Written by hand: the files' bytes are left as
// holes in the ZIP, so that making it costs no disk; unpacking them writes every byte.
void writeWorld(const std::string& path) {
    std::string nbt;  // little-endian NBT: a compound holding LevelName
    auto put = [](std::string& s, std::uint64_t v, int n) {
        for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    nbt += '\x0a', put(nbt, 0, 2);
    nbt += '\x08', put(nbt, 9, 2), nbt += "LevelName", put(nbt, 10, 2), nbt += "Big Valley";
    nbt += '\0';
    std::string level;
    put(level, 10, 4), put(level, nbt.size(), 4), level += nbt;
    struct Item {
        std::string name, bytes;
        std::uint64_t zeros;
    };
    std::vector<Item> items{{"level.dat", level, 0}, {"levelname.txt", "Big Valley", 0}, {"db/CURRENT", "x\n", 0}};
    for (int i = 0; i < 665; ++i) items.push_back({"db/" + std::to_string(100000 + i) + ".ldb", "", 2u << 20});
    static const std::string zeros(2u << 20, '\0');
    const uLong zerosCrc = ::crc32(0L, reinterpret_cast<const Bytef*>(zeros.data()), static_cast<uInt>(zeros.size()));
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    std::string central;
    std::uint64_t at = 0;
    for (const Item& e : items) {
        const std::uint64_t size = e.bytes.size() + e.zeros;
        const std::uint32_t crc =
            e.zeros ? zerosCrc
                    : ::crc32(0L, reinterpret_cast<const Bytef*>(e.bytes.data()), static_cast<uInt>(e.bytes.size()));
        std::string local;
        put(local, 0x04034b50, 4), put(local, 20, 2), put(local, 0, 2), put(local, 0, 2), put(local, 0, 2);
        put(local, 0x21, 2), put(local, crc, 4), put(local, size, 4), put(local, size, 4);
        put(local, e.name.size(), 2), put(local, 0, 2), local += e.name;
        put(central, 0x02014b50, 4), put(central, 20, 2), put(central, 20, 2), put(central, 0, 2), put(central, 0, 2);
        put(central, 0, 2), put(central, 0x21, 2), put(central, crc, 4), put(central, size, 4), put(central, size, 4);
        put(central, e.name.size(), 2), put(central, 0, 2), put(central, 0, 2), put(central, 0, 2), put(central, 0, 2);
        put(central, 0, 4), put(central, at, 4), central += e.name;
        local += e.bytes;
        if (std::fwrite(local.data(), 1, local.size(), f) != local.size()) std::abort();
        if (std::fseek(f, static_cast<long>(e.zeros), SEEK_CUR) != 0) std::abort();
        at += local.size() + e.zeros;
    }
    std::string end;
    put(end, 0x06054b50, 4), put(end, 0, 2), put(end, 0, 2), put(end, items.size(), 2), put(end, items.size(), 2);
    put(end, central.size(), 4), put(end, at, 4), put(end, 0, 2);
    central += end;
    if (std::fwrite(central.data(), 1, central.size(), f) != central.size()) std::abort();
    std::fclose(f);
}

std::string readAll(const std::string& path) {
    std::string s(fs::file_size(path), '\0');
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f || std::fread(s.data(), 1, s.size(), f) != s.size()) std::abort();
    std::fclose(f);
    return s;
}

struct Setup {
    std::string root, big, nested, world;
    Setup() {
        const char* base = std::getenv("BREVOX_BENCH_DIR");
        root = (fs::path(base ? base : fs::temp_directory_path().string()) / "brevox-import-XXXXXX").string();
        if (!::mkdtemp(root.data())) std::abort();
        big = root + "/big.mcpack";
        nested = root + "/nested.mcaddon";
        world = root + "/Big Valley.mcworld";
        writeWorld(world);
        // 2,000 files of 100 KiB, half of them text that deflates as pack JSON does, half pictures
        // that do not.
        std::vector<std::pair<std::string, std::string>> files{{"manifest.json", manifest("Big", 1)}};
        std::uint32_t x = 12345;
        for (int i = 0; i < 2000; ++i) {
            std::string b(100 * 1024 + 256, '\0');
            if (i % 2) {
                for (char& c : b) c = static_cast<char>((x = x * 1664525u + 1013904223u) >> 24);
                files.push_back({"textures/blocks/t" + std::to_string(i) + ".png", std::move(b)});
            } else {
                for (std::size_t k = 0; k < b.size(); ++k) {
                    x = x * 1664525u + 1013904223u;
                    b[k] = "{}\":, abcdefghijklmnop0123456789\n"[(x >> 24) % 34];
                }
                files.push_back({"entities/e" + std::to_string(i) + ".json", std::move(b)});
            }
        }
        writeZip(big, files);
        // Four .mcpack files of 200 MiB of zeros each, and a picture that does not deflate.
        std::vector<std::pair<std::string, std::string>> packs;
        const std::string zeros(100u << 20, '\0');
        for (int i = 0; i < 4; ++i) {
            const std::string inner = root + "/inner.mcpack";
            const std::string name = std::to_string(i);
            writeZip(inner, {{"manifest.json", manifest("Nested" + name, 10 + i)}, {"a.bin", zeros}, {"b.bin", zeros}});
            std::string entry = "P";
            entry += name;
            entry += ".mcpack";
            packs.emplace_back(entry, readAll(inner));
        }
        std::string picture(1900 * 1024, '\0');
        for (char& c : picture) c = static_cast<char>((x = x * 1664525u + 1013904223u) >> 24);
        writeZip(root + "/pic.mcpack", {{"manifest.json", manifest("Pictures", 20)}, {"pack_icon.png", picture}});
        packs.push_back({"Pictures.mcpack", readAll(root + "/pic.mcpack")});
        writeZip(nested, packs);
    }
    ~Setup() {
        std::error_code ec;
        fs::remove_all(root, ec);
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

struct Run {
    double seconds = 0, peakMiB = 0;
};

std::string g_self;  // this program: each import runs in a fresh process of it, so its peak is its own

// Runs a fresh process into an empty output folder; its time from start to exit, and its peak memory.
Run runFresh(const std::vector<std::string>& args) {
    std::error_code ec;
    fs::remove_all(setup().root + "/out", ec);
    fs::create_directories(setup().root + "/out");
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const auto t0 = Clock::now();
    // The process's peak comes back on its output: what the system counts for a child starts from
    // the benchmark's own pages, which it had before it ran the program.
    int fds[2];
    if (::pipe(fds) != 0) std::abort();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    pid_t pid = 0;
    if (::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) std::abort();
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    std::string said;
    char buf[256];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) said.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    Run r;
    r.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
    r.peakMiB = said.empty() ? 0 : std::stod(said) / 1024.0;
    return r;
}

Run importFresh(const std::string& file, std::size_t packs) {
    return runFresh({g_self, "--import", file, setup().root + "/out", std::to_string(packs)});
}

void report(benchmark::State& state, const std::vector<Run>& runs) {
    double peak = 0;
    for (const Run& r : runs) peak = std::max(peak, r.peakMiB);
    state.counters["peak_MiB"] = peak;
    state.counters["file_MiB"] = static_cast<double>(fs::file_size(setup().big)) / (1 << 20);
}

void BM_Import200MiB_Importer(benchmark::State& state) {
    setup();
    std::vector<Run> runs;
    for (auto _ : state) {
        runs.push_back(importFresh(setup().big, 1));
        state.SetIterationTime(runs.back().seconds);
    }
    report(state, runs);
}
BENCHMARK(BM_Import200MiB_Importer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Import200MiB_Unzip(benchmark::State& state) {
    setup();
    std::vector<Run> runs;
    for (auto _ : state) {
        runs.push_back(runFresh({"unzip", "-q", "-o", setup().big, "-d", setup().root + "/out"}));
        state.SetIterationTime(runs.back().seconds);
    }
    report(state, runs);
}
BENCHMARK(BM_Import200MiB_Unzip)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// The same files unpacked and then on the disk: `sync -f` syncs the file system they are on, as the
// importer syncs the game folder's.
void BM_Import200MiB_UnzipSync(benchmark::State& state) {
    setup();
    std::vector<Run> runs;
    for (auto _ : state) {
        runs.push_back(runFresh(
            {"sh", "-c", "unzip -q -o \"$0\" -d \"$1\" && sync -f \"$1\"", setup().big, setup().root + "/out"}));
        state.SetIterationTime(runs.back().seconds);
    }
    report(state, runs);
}
BENCHMARK(BM_Import200MiB_UnzipSync)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_ImportNested2MB(benchmark::State& state) {
    setup();
    std::vector<Run> runs;
    for (auto _ : state) {
        runs.push_back(importFresh(setup().nested, 5));
        state.SetIterationTime(runs.back().seconds);
    }
    report(state, runs);
    state.counters["file_MiB"] = static_cast<double>(fs::file_size(setup().nested)) / (1 << 20);
}
BENCHMARK(BM_ImportNested2MB)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(2);

void BM_ImportWorld1Point3GiB_Importer(benchmark::State& state) {
    setup();
    std::vector<Run> runs;
    for (auto _ : state) {
        runs.push_back(importFresh(setup().world, 1));
        state.SetIterationTime(runs.back().seconds);
    }
    report(state, runs);
    state.counters["file_MiB"] = static_cast<double>(fs::file_size(setup().world)) / (1 << 20);
}
BENCHMARK(BM_ImportWorld1Point3GiB_Importer)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImportWorld1Point3GiB_UnzipSync(benchmark::State& state) {
    setup();
    std::vector<Run> runs;
    for (auto _ : state) {
        runs.push_back(runFresh(
            {"sh", "-c", "unzip -q -o \"$0\" -d \"$1\" && sync -f \"$1\"", setup().world, setup().root + "/out"}));
        state.SetIterationTime(runs.back().seconds);
    }
    report(state, runs);
}
BENCHMARK(BM_ImportWorld1Point3GiB_UnzipSync)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--import") == 0) {
        const auto o = packs::Importer(argv[3]).importFile(argv[2]);
        if (!o.ok() || o.packs.size() + o.worlds.size() != std::stoul(argv[4])) return 1;
        // The peak resident size of this process, in KiB.
        std::ifstream status("/proc/self/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind("VmHWM:", 0) == 0) std::printf("%ld\n", std::stol(line.substr(6)));
        return 0;
    }
    g_self = fs::canonical("/proc/self/exe").string();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
