// The sizes players have: a 1.3 GiB world and a 300 MiB pack import in bounded memory, a world larger
// than the free space of a small file system is refused before anything is written, and the rules
// that do not depend on size refuse what no real ZIP shows. The large files are written on the spot
// as ZIPs of stored entries whose zeros are holes in the file, so they cost no disk until imported.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

#include "android_test_support.h"
#include "packs/packs.h"
#include "standins/android/content_opener.h"
#include "world_support.h"

using namespace testing_support;
using namespace testing_support::pack_pair;
namespace fs = std::filesystem;

namespace {

// An entry of a ZIP written by hand: `bytes`, then `zeros` zero bytes (a hole in the file).
struct Stored {
    std::string name;
    std::string bytes;
    std::uint64_t zeros = 0;
};

void put(std::string& s, std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The CRC-32 of `bytes` followed by `zeros` zero bytes.
std::uint32_t crcOf(const Stored& e) {
    uLong crc = ::crc32(0L, reinterpret_cast<const Bytef*>(e.bytes.data()), static_cast<uInt>(e.bytes.size()));
    static const std::string mib(1 << 20, '\0');
    const uLong mibCrc = ::crc32(0L, reinterpret_cast<const Bytef*>(mib.data()), static_cast<uInt>(mib.size()));
    std::uint64_t left = e.zeros;
    for (; left >= mib.size(); left -= mib.size()) crc = ::crc32_combine(crc, mibCrc, static_cast<z_off_t>(mib.size()));
    return static_cast<std::uint32_t>(
        ::crc32(crc, reinterpret_cast<const Bytef*>(mib.data()), static_cast<uInt>(left)));
}

// A ZIP of stored entries, each under 4 GiB.
void writeStoredZip(const std::string& path, const std::vector<Stored>& entries) {
    fs::create_directories(fs::path(path).parent_path());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    std::string central;
    std::uint64_t at = 0;
    auto write = [&](const std::string& s) {
        ASSERT_EQ(::write(fd, s.data(), s.size()), static_cast<ssize_t>(s.size()));
        at += s.size();
    };
    for (const Stored& e : entries) {
        const std::uint64_t size = e.bytes.size() + e.zeros;
        const std::uint32_t crc = crcOf(e);
        std::string local;
        put(local, 0x04034b50, 4), put(local, 20, 2), put(local, 0, 2), put(local, 0, 2);  // stored
        put(local, 0, 2), put(local, 0x21, 2), put(local, crc, 4), put(local, size, 4), put(local, size, 4);
        put(local, e.name.size(), 2), put(local, 0, 2);
        local += e.name;
        put(central, 0x02014b50, 4), put(central, 20, 2), put(central, 20, 2), put(central, 0, 2);
        put(central, 0, 2), put(central, 0, 2), put(central, 0x21, 2), put(central, crc, 4);
        put(central, size, 4), put(central, size, 4), put(central, e.name.size(), 2), put(central, 0, 2);
        put(central, 0, 2), put(central, 0, 2), put(central, 0, 2), put(central, 0, 4), put(central, at, 4);
        central += e.name;
        write(local + e.bytes);
        ASSERT_GE(::lseek(fd, static_cast<off_t>(e.zeros), SEEK_CUR), 0);
        at += e.zeros;
    }
    std::string end;
    put(end, 0x06054b50, 4), put(end, 0, 2), put(end, 0, 2), put(end, entries.size(), 2);
    put(end, entries.size(), 2), put(end, central.size(), 4), put(end, at, 4), put(end, 0, 2);
    write(central + end);
    ::close(fd);
}

std::string levelDat() {
    return worlds::levelDat("Big Valley");
}

// Imports in a child process; returns the outcome's words and how far the import raised the child's
// peak memory over what the process held before it (the still app).
struct Measured {
    std::string said;
    long extraKiB = 0;
};
Measured importMeasured(const std::string& game, const std::string& path) {
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe");
    const pid_t child = ::fork();
    if (child == 0) {
        struct rusage before {
        }, after{};
        ::getrusage(RUSAGE_SELF, &before);
        const packs::FileOutcome o = packs::Importer(game).importFile(path);
        ::getrusage(RUSAGE_SELF, &after);
        std::string r = std::to_string(after.ru_maxrss - before.ru_maxrss) + "\n";
        r += o.refusal ? packs::reasonWords(o.refusal, "en") : std::string("ok");
        for (const auto& p : o.packs) r += "|" + packs::packWords(p, "en");
        for (const auto& w : o.worlds) r += "|" + packs::worldWords(w, "en").front();
        (void)!::write(fds[1], r.data(), r.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    Measured m;
    char buf[4096];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) m.said.append(buf, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    const auto line = m.said.find('\n');
    m.extraKiB = std::stol(m.said.substr(0, line));
    m.said.erase(0, line + 1);
    return m;
}

// Every file and folder under `dir`, relative to it, the importer's lock file aside.
std::vector<std::string> tree(const std::string& dir) {
    std::vector<std::string> r;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->path().filename() != ".brevox-import.lock") r.push_back(fs::relative(it->path(), dir).string());
    std::sort(r.begin(), r.end());
    return r;
}

class SizesTest : public GameFolderTest {
protected:
    SizesTest() : GameFolderTest("brevox-sizes") {}
};

TEST_F(SizesTest, AWorldOf1Point3GiBAndAPackOf300MiBImportInBoundedMemory) {
    const std::uint64_t world = 1331ull << 20, pack = 300ull << 20;
    const std::string worldFile = root + "/in/Big Valley.mcworld", packFile = root + "/in/Big.mcpack";
    writeStoredZip(worldFile, {{"level.dat", levelDat()},
                               {"levelname.txt", "Big Valley"},
                               {"db/CURRENT", "x"},
                               {"db/000005.ldb", "", world}});
    writeStoredZip(packFile, {{"manifest.json", text(rp())}, {"textures/big.png", "", pack}});
    EXPECT_GT(fs::file_size(worldFile), world);

    const Measured w = importMeasured(game, worldFile);
    EXPECT_EQ(w.said.rfind("ok|world “Big Valley” imported into minecraftWorlds/", 0), 0u) << w.said;
    EXPECT_LT(w.extraKiB, 64 * 1024) << "peak memory over the still process";
    std::uintmax_t unpacked = 0;
    for (const auto& d : fs::recursive_directory_iterator(game + "/minecraftWorlds"))
        if (d.is_regular_file()) unpacked += d.file_size();
    EXPECT_GE(unpacked, world);
    fs::remove_all(game + "/minecraftWorlds");  // the disk back before the next one

    const Measured p = importMeasured(game, packFile);
    EXPECT_EQ(p.said, "ok|resource pack “Test RP” 1.0.0 imported into resource_packs/Big") << p.said;
    EXPECT_LT(p.extraKiB, 64 * 1024);
    EXPECT_EQ(fs::file_size(game + "/resource_packs/Big/textures/big.png"), pack);
    std::printf("peak memory over the still process: world of 1.3 GiB %ld KiB, pack of 300 MiB %ld KiB\n", w.extraKiB,
                p.extraKiB);
}

// A world larger than the free space of a 200 MiB file system: refused before anything is written,
// with both figures; one that fits goes in.
TEST_F(SizesTest, AWorldLargerThanTheFreeSpaceIsRefusedWithNothingLeftBehind) {
    const std::string small = root + "/small";
    fs::create_directories(small);
    if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=200m") != 0)
        GTEST_SKIP() << "a tmpfs cannot be mounted here (" << std::strerror(errno) << "): the case needs one";
    struct Unmount {
        std::string at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{small};
    const std::string smallGame = small + "/games/com.mojang";
    fs::create_directories(smallGame + "/minecraftWorlds");
    const std::string big = root + "/in/Big.mcworld", fits = root + "/in/Fits.mcworld";
    writeStoredZip(big, {{"level.dat", levelDat()}, {"db/000005.ldb", "", 1331ull << 20}});
    writeStoredZip(fits, {{"level.dat", levelDat()}, {"db/000005.ldb", "", 150ull << 20}});
    (void)packs::Importer(smallGame).recover();  // the lock file exists before the tree is taken
    const auto before = tree(small);

    const packs::FileOutcome o = packs::Importer(smallGame).importFile(big);
    ASSERT_EQ(o.refusal.why, packs::Why::NoRoom) << packs::reasonWords(o.refusal, "en");
    const std::string words = packs::reasonWords(o.refusal, "en");
    EXPECT_EQ(words.rfind("it needs 1.3 GiB on the game folder's disk and 2", 0), 0u) << words;
    EXPECT_NE(words.find(" MiB is free: make room, then press Install again"), std::string::npos) << words;
    EXPECT_EQ(tree(small), before);

    const packs::FileOutcome ok = packs::Importer(smallGame).importFile(fits);
    EXPECT_TRUE(ok.ok()) << packs::reasonWords(ok.refusal, "en");
    std::printf("refused on a 200 MiB tmpfs: %s\n", words.c_str());
}

// A large import says how far it is, and Cancel stops it with the game folder as it was; the next
// import runs.
TEST_F(SizesTest, ALargeImportShowsItsProgressAndCancelLeavesTheGameFolderAsItWas) {
    struct Quiet final : Log {
        void info(std::string_view) override {}
        void error(std::string_view) override {}
    } log;
    const std::string storage = root + "/in";
    writeStoredZip(storage + "/Big.mcpack", {{"manifest.json", text(rp())}, {"textures/big.png", "", 600ull << 20}});
    fs::create_directories(game + "/resource_packs");
    const auto before = tree(game);
    std::mutex m;
    std::vector<std::function<void()>> posted;
    standins::ContentOpener opener(storage, game, log, [&](std::function<void()> f) {
        std::lock_guard<std::mutex> lock(m);
        posted.push_back(std::move(f));
    });
    opener.waitIdle();
    opener.open(storage + "/Big.mcpack");
    std::uint64_t seenDone = 0, seenTotal = 0;
    for (int i = 0; i < 2000 && seenDone == 0; ++i) {
        seenDone = opener.progress().done, seenTotal = opener.progress().total;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_GT(seenDone, 0u);
    EXPECT_GE(seenTotal, 600ull << 20);
    opener.cancel();
    opener.waitIdle();
    for (auto& f : posted) f();
    const Handover h = opener.board().latest(storage + "/Big.mcpack");
    EXPECT_EQ(h.outcome.refusal.why, packs::Why::Cancelled) << packs::reasonWords(h.outcome.refusal, "en");
    EXPECT_EQ(tree(game), before);
    // A Cancel stops the import it was pressed for, not the next one.
    writeStoredZip(storage + "/Small.mcpack", {{"manifest.json", text(rp())}});
    posted.clear();
    opener.open(storage + "/Small.mcpack");
    opener.waitIdle();
    for (auto& f : posted) f();
    EXPECT_TRUE(opener.board().latest(storage + "/Small.mcpack").outcome.ok());
}

// Patches a little-endian field of a ZIP in place.
void patch(std::string& z, std::size_t at, std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i) z[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// What no real ZIP shows, at any size, each in a small file: refused before anything is written.
TEST_F(SizesTest, WhatNoRealZipShowsIsRefusedWhateverItsSize) {
    const std::string manifest = text(rp());
    const std::string zeros(4 << 20, '\0');
    const std::string deflated = zipBytes({{"manifest.json", manifest}, {"big.bin", zeros}});
    // The directory's record of big.bin: its sizes are at +20 (packed) and +24 (unpacked).
    const std::size_t central = deflated.rfind(std::string("PK\1\2", 4));
    const std::size_t local = deflated.find(std::string("PK\3\4", 4), 1);
    struct Case {
        const char* what;
        std::function<std::string()> make;
        packs::Why why;
        const char* says;
    };
    const Case cases[] = {
        {"a deflated entry claiming to unpack to 4 GiB",
         [&] {
             std::string z = deflated;
             patch(z, central + 24, 0xFFFFFFF0u, 4);
             patch(z, local + 22, 0xFFFFFFF0u, 4);
             return z;
         },
         packs::Why::Bomb, "big.bin unpacks to"},
        {"an entry holding fewer bytes than it declares",
         [&] {
             std::string z = deflated;
             patch(z, central + 24, zeros.size() + 10, 4);
             patch(z, local + 22, zeros.size() + 10, 4);
             return z;
         },
         packs::Why::Damaged, ""},
        {"entries sharing their bytes",
         [&] {
             // Two directory records of one stored entry: the same bytes unpack twice.
             std::string z = zipBytes({{"manifest.json", manifest}});
             const std::size_t c = z.rfind(std::string("PK\1\2", 4));
             const std::size_t eocd = z.rfind(std::string("PK\5\6", 4));
             const std::string record = z.substr(c, eocd - c);
             std::string out = z.substr(0, eocd) + record + z.substr(eocd);
             const std::size_t e = out.rfind(std::string("PK\5\6", 4));
             patch(out, e + 8, 2, 2), patch(out, e + 10, 2, 2), patch(out, e + 12, 2 * record.size(), 4);
             return out;
         },
         packs::Why::None, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = file("odd.mcpack", c.make());
        const packs::FileOutcome o = packs::Importer(game).importFile(path);
        ASSERT_TRUE(o.refusal || !o.ok()) << "imported";
        if (c.why != packs::Why::None) {
            EXPECT_EQ(o.refusal.why, c.why) << packs::reasonWords(o.refusal, "en");
        }
        if (*c.says) {
            EXPECT_NE(packs::reasonWords(o.refusal, "en").find(c.says), std::string::npos);
        }
        EXPECT_FALSE(fs::exists(game + "/resource_packs/odd")) << "something was written";
    }
    // The real file imports.
    EXPECT_TRUE(packs::Importer(game).importFile(file("real.mcpack", deflated)).ok());
}

}  // namespace
