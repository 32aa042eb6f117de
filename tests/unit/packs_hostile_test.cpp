// Hostile and unlucky pack files, and imports killed halfway: the app never crashes, never writes
// outside the game folder or past its limits, and leaves each file's packs all in or all out.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <random>

#include "android_test_support.h"
#include "packs/digest.h"
#include "packs/packs.h"

using namespace testing_support;
using namespace testing_support::pack_pair;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Writes a 32-bit little-endian number into a zip's bytes.
void put32(std::string& z, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) z[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
}

class HostileTest : public GameFolderTest {
protected:
    HostileTest() : GameFolderTest("brevox-hostile") {}
    packs::FileOutcome import(const std::string& name, const std::string& bytes, packs::Limits limits = {}) {
        return packs::Importer(game, limits).importFile(file(name, bytes));
    }
    // Every path under the game folder, hidden ones included, but the import lock.
    std::vector<std::string> everything(const std::string& folder) const {
        std::vector<std::string> r;
        std::error_code ec;
        for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
             ++it)
            if (it->path().filename() != ".brevox-import.lock") r.push_back(fs::relative(it->path(), folder).string());
        std::sort(r.begin(), r.end());
        return r;
    }
    std::vector<std::string> hidden() const {
        std::vector<std::string> r;
        for (const auto& p : everything(game))
            if (fs::path(p).filename().string()[0] == '.') r.push_back(p);
        return r;
    }
};

std::string reason(const packs::FileOutcome& o) {
    if (o.refusal) return packs::reasonWords(o.refusal, "en");
    return o.packs.empty() ? "" : packs::reasonWords(o.packs[0].refusal, "en");
}

// A manifest nested 100,000 deep crashed the app when it quoted it; one such among the installed
// packs crashed every later import.
TEST_F(HostileTest, ADeeplyNestedManifestIsRefusedAndNeverBreaksLaterImports) {
    const std::string deep = std::string(100000, '[') + "2" + std::string(100000, ']');
    const std::string fv = "{\"format_version\": " + deep + ", \"header\": {}}";
    const std::string type = "{\"format_version\": 2, \"header\": {\"name\": \"x\", \"uuid\": \"" + kRp +
                             "\", \"version\": [1,0,0]}, \"modules\": [{\"type\": " + deep + "}]}";
    for (const std::string& m : {fv, type}) {
        const auto o = import("deep.mcpack", zipBytes({{"manifest.json", m}}));
        EXPECT_EQ(reason(o), "its manifest.json cannot be read (it is nested too deeply)");
        for (const auto& line : packs::logLines(o)) EXPECT_LT(line.size(), 600u);
    }
    fs::create_directories(game + "/behavior_packs/Deep");
    writeText(game + "/behavior_packs/Deep/manifest.json", fv);
    writeText(game + "/resource_packs/Huge/manifest.json", std::string(8 << 20, ' ') + text(rp({9, 0, 0})));
    // The huge manifest is not read, so its pack does not count as held in version 9.
    const auto o = import("rp.mcpack", zipBytes({{"manifest.json", text(rp())}}));
    ASSERT_TRUE(o.ok()) << reason(o);
    EXPECT_EQ(o.packs[0].result, packs::Result::Imported);
}

TEST_F(HostileTest, LimitsAreExactAndCountWhatIsReallyWritten) {
    const std::string manifest = text(rp());
    const std::string body(100000, 'z');
    const std::string pack = zipBytes({{"manifest.json", manifest}, {"big.bin", body}});
    const std::uint64_t exact = manifest.size() + body.size();
    packs::Limits l;
    l.maxTotalBytes = exact;
    EXPECT_TRUE(import("p.mcpack", pack, l).ok());
    fs::remove_all(game);
    l.maxTotalBytes = exact - 1;
    EXPECT_EQ(reason(import("p.mcpack", pack, l)),
              "it unpacks to more than 100" + std::to_string(manifest.size() - 1) + " bytes");
    l = {};
    l.maxEntries = 2;
    EXPECT_TRUE(import("p.mcpack", pack, l).ok());
    fs::remove_all(game);
    l.maxEntries = 1;
    EXPECT_EQ(reason(import("p.mcpack", pack, l)), "it holds more than 1 file");
    l = {};
    l.maxFileBytes = pack.size() - 1;
    EXPECT_EQ(reason(import("p.mcpack", pack, l)),
              "the file is larger than " + std::to_string(pack.size() - 1) + " bytes");
    EXPECT_EQ(everything(game), std::vector<std::string>{});

    // Ten nested packs of 1 MiB each within a 4 MiB limit: summed over the whole file.
    packs::FileOutcome many;
    {
        ZipFiles files;
        for (int i = 0; i < 10; ++i) {
            json m = manifestJson(2, "P" + std::to_string(i), "00000000-0000-0000-0000-00000000000" + std::to_string(i),
                                  "resources", "10000000-0000-0000-0000-00000000000" + std::to_string(i));
            files.push_back({"p" + std::to_string(i) + ".mcpack",
                             zipBytes({{"manifest.json", text(m)}, {"zeros.bin", std::string(1 << 20, '\0')}})});
        }
        l = {};
        l.maxTotalBytes = 4 << 20;
        many = import("many.mcaddon", zipBytes(files), l);
    }
    EXPECT_EQ(reason(many), "it unpacks to more than 4 MiB");
    EXPECT_EQ(everything(game), std::vector<std::string>{});
}

// An entry whose header declares fewer bytes than it holds gets no further than the limit.
TEST_F(HostileTest, AnEntryThatLiesAboutItsSizeIsStoppedAtTheLimit) {
    std::string z = zipBytes({{"manifest.json", text(rp())}, {"bomb.bin", std::string(8 << 20, 'a')}});
    const std::size_t local = z.find(std::string("PK\3\4", 4), 1);  // the second entry's local header
    const std::size_t central = z.rfind(std::string("PK\1\2", 4));  // its central directory entry
    ASSERT_NE(local, std::string::npos);
    put32(z, local + 22, 10);
    put32(z, central + 24, 10);
    packs::Limits l;
    l.maxTotalBytes = 1 << 20;
    const auto o = import("bomb.mcpack", z, l);
    EXPECT_FALSE(o.ok());
    std::cout << "an entry declaring 10 bytes of 8 MiB: " << reason(o) << "\n";
    EXPECT_FALSE(fs::exists(game + "/resource_packs/bomb"));
    EXPECT_EQ(hidden(), std::vector<std::string>{});
}

TEST_F(HostileTest, LogLinesAreBoundedAndValidUtf8) {
    json m = rp();
    m["header"]["name"] = "NAME";
    std::string bad = text(m);
    bad.replace(bad.find("NAME"), 4, std::string(5000, 'n') + "\xff\xfe\xc3");
    const auto o = import(std::string(200, 'f') + "\xe2\x28.mcpack", zipBytes({{"manifest.json", bad}}));
    ASSERT_TRUE(o.ok()) << reason(o);
    for (const auto& line : packs::logLines(o)) {
        EXPECT_LE(line.size(), 603u);
        EXPECT_EQ(packs::safeText(line, 10000), line);  // nothing left to escape
    }
    EXPECT_EQ(packs::safeText("a\xff\nb"), "a\\xff\\nb");
    EXPECT_EQ(packs::safeText("\xD0\x96\xD0\x96", 3), "\xD0\x96\xE2\x80\xA6");  // never cut inside a character
}

// The game folder may be a link; nothing is written outside what it resolved to at the start.
TEST_F(HostileTest, TheGameFolderIsFollowedOnceAndLinksInsideItLeadNowhere) {
    const std::string real = root + "/real-game";
    const std::string outside = root + "/outside";
    fs::create_directories(real);
    fs::create_directories(outside);
    fs::create_directories(root);
    fs::create_directory_symlink(real, game);
    const std::string pair = zipBytes({{"BP/manifest.json", text(bp())}, {"RP/manifest.json", text(rp())}});
    EXPECT_TRUE(import("pair.mcaddon", pair).ok());
    EXPECT_TRUE(fs::exists(real + "/behavior_packs/BP/manifest.json"));

    // A kind folder that leads outside refuses the file whole.
    fs::remove_all(real + "/behavior_packs");
    fs::remove_all(real + "/resource_packs");
    fs::create_directory_symlink(outside, real + "/behavior_packs");
    const auto o = import("pair.mcaddon", pair);
    EXPECT_EQ(reason(o), "the game folder's behavior_packs leads outside it");
    EXPECT_EQ(everything(outside), std::vector<std::string>{});
    EXPECT_FALSE(fs::exists(real + "/resource_packs/RP"));

    // A pack folder that is a link to outside is replaced as a link: what it pointed at stays.
    fs::remove(real + "/behavior_packs");
    fs::create_directories(real + "/resource_packs");
    writeText(outside + "/rp/manifest.json", text(rp()));
    fs::create_directory_symlink(outside + "/rp", real + "/resource_packs/rp");
    const auto up = import("rp.mcpack", zipBytes({{"manifest.json", text(rp({2, 0, 0}))}, {"new.txt", "new"}}));
    ASSERT_TRUE(up.ok()) << reason(up);
    EXPECT_EQ(up.packs[0].result, packs::Result::Replaced);
    EXPECT_EQ(everything(outside), (std::vector<std::string>{"rp", "rp/manifest.json"}));
    EXPECT_EQ(readText(outside + "/rp/manifest.json"), text(rp()));
    EXPECT_FALSE(fs::is_symlink(real + "/resource_packs/rp"));
    EXPECT_EQ(readText(real + "/resource_packs/rp/new.txt"), "new");
}

// What an earlier release left: its journals (this release cannot vouch for them) are set aside and
// what they name stays in its place, its staged folders are swept, and a backup no journal accounts
// for is kept.
TEST_F(HostileTest, LeftoversOfKilledImportsAreSweptAndEarlierJournalsSetAside) {
    import("rp.mcpack", zipBytes({{ "manifest.json", text(rp()) }}));
    import("bp.mcpack", zipBytes({{ "manifest.json", text(bp()) }}));
    // An import killed while moving a pair into place: the resource pack had moved, the behaviour
    // pack had not; and an old backup of the resource pack that no journal names.
    writeText(game + "/resource_packs/.replaced-1-0-7/manifest.json", text(rp()));
    fs::remove_all(game + "/resource_packs/rp");
    writeText(game + "/resource_packs/rp/manifest.json", text(rp({2, 0, 0})));
    writeText(game + "/behavior_packs/.import-1-0-1/manifest.json", text(bp({2, 0, 0})));
    const json journal = json::array({{{"staged", "resource_packs/.import-1-0-0"},
                                       {"final", "resource_packs/rp"},
                                       {"old", "resource_packs/rp"},
                                       {"backup", "resource_packs/.replaced-1-0-0"}},
                                      {{"staged", "behavior_packs/.import-1-0-1"},
                                       {"final", "behavior_packs/bp"},
                                       {"old", "behavior_packs/bp"},
                                       {"backup", "behavior_packs/.replaced-1-0-1"}}});
    writeText(game + "/.import-journal-1-0.json", journal.dump());
    writeText(
        game + "/.import-journal-2-0.json",
        json::array({{{"staged", "behavior_packs/.import-x"}, {"final", "../../escape"}, {"old", ""}, {"backup", ""}}})
            .dump());
    // And one killed while unpacking, with no journal yet.
    writeText(game + "/skin_packs/.import-2-5-0/skins.json", "{}");
    writeText(game + "/.import-2-5/0", "nested archive");

    const auto log = packs::Importer(game).recover();
    EXPECT_EQ(hidden(), (std::vector<std::string>{".brevox-set-aside-.import-journal-1-0.json",
                                                  ".brevox-set-aside-.import-journal-2-0.json",
                                                  "resource_packs/.replaced-1-0-7"}));
    EXPECT_EQ(readText(game + "/resource_packs/.replaced-1-0-7/manifest.json"), text(rp()));
    EXPECT_EQ(json::parse(readText(game + "/behavior_packs/bp/manifest.json"))["header"]["version"], json({1, 0, 0}));
    EXPECT_EQ(json::parse(readText(game + "/resource_packs/rp/manifest.json"))["header"]["version"], json({2, 0, 0}));
    EXPECT_FALSE(fs::exists(root + "/escape"));
    EXPECT_NE(
        std::find(log.begin(), log.end(), "kept resource_packs/.replaced-1-0-7: no journal says where it belongs"),
        log.end());
    EXPECT_NE(std::find(log.begin(), log.end(),
                        "set the journal .import-journal-1-0.json aside as .brevox-set-aside-.import-journal-1-0.json: "
                        "it is a journal of an earlier release, which this one does not act on"),
              log.end());
}

// Killed at random moments while replacing a pair, the next import finds both at one version.
TEST_F(HostileTest, AKilledImportLeavesThePairAllOldOrAllNew) {
    auto pair = [&](json version) {
        ZipFiles files{{"BP/manifest.json", text(bp(version))}, {"RP/manifest.json", text(rp(version))}};
        for (int i = 0; i < 300; ++i) {
            files.push_back({"BP/f/" + std::to_string(i) + ".json", std::string(2000, 'b')});
            files.push_back({"RP/f/" + std::to_string(i) + ".png", std::string(2000, 'r')});
        }
        return zipBytes(files);
    };
    const std::string v1 = file("v1.mcaddon", pair({1, 0, 0})), v2 = file("v2.mcaddon", pair({2, 0, 0}));
    ASSERT_TRUE(packs::Importer(game).importFile(v1).ok());
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_TRUE(packs::Importer(game).importFile(v2).ok());
    const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);
    std::mt19937 rng(12);
    int trials = 40, oldSeen = 0, newSeen = 0, mixed = 0, left = 0;
    for (int t = 0; t < trials; ++t) {
        fs::remove_all(game);
        ASSERT_TRUE(packs::Importer(game).importFile(v1).ok());
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            (void)packs::Importer(game).importFile(v2);
            ::_exit(0);
        }
        ::usleep(static_cast<useconds_t>(std::uniform_int_distribution<long>(0, took.count() * 3 / 2)(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        packs::Importer(game).recover();
        left += !hidden().empty();
        const auto installed = packs::Importer(game).installed();
        ASSERT_EQ(installed.size(), 2u);
        if (installed[0].version.major != installed[1].version.major)
            ++mixed;
        else
            (installed[0].version.major == 1 ? oldSeen : newSeen)++;
    }
    std::cout << "kills " << trials << ", all old " << oldSeen << ", all new " << newSeen << ", mixed " << mixed
              << ", leftovers " << left << "\n";
    EXPECT_EQ(mixed, 0);
    EXPECT_EQ(left, 0);
}

}  // namespace

namespace {

// An installed pack whose manifest.json cannot be read (here a FIFO in its place, as another user or
// tool may leave in a shared game folder) is not taken for absent: a pack that would go in beside it
// is refused, naming that folder, and nothing blocks on it. Once it can be read, the import goes on.
TEST_F(HostileTest, AnInstalledPackThatCannotBeReadIsNotTakenForAbsent) {
    fs::create_directories(game + "/behavior_packs/Theirs");
    const std::string fifo = game + "/behavior_packs/Theirs/manifest.json";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    std::vector<std::string> unreadable;
    EXPECT_TRUE(packs::Importer(game).installed(&unreadable).empty());
    EXPECT_EQ(unreadable, std::vector<std::string>{"behavior_packs/Theirs"});
    const auto o = import("rp.mcpack", zipBytes({{"manifest.json", text(rp())}}));
    ASSERT_EQ(o.packs.size(), 1u) << reason(o);
    EXPECT_EQ(o.packs[0].result, packs::Result::Refused);
    EXPECT_EQ(o.packs[0].refusal.why, packs::Why::InstalledUnreadable);
    EXPECT_EQ(reason(o),
              "the game folder holds behavior_packs/Theirs, which cannot be read: it may be this very pack, so no "
              "second copy was put beside it: make that folder readable again, or take it out of the game folder, and "
              "import the file again");
    EXPECT_FALSE(o.ok());
    EXPECT_FALSE(fs::exists(game + "/resource_packs/rp"));
    fs::remove(fifo);
    writeText(fifo, text(bp()));
    EXPECT_TRUE(import("rp.mcpack", zipBytes({{"manifest.json", text(rp())}})).ok());
}

// The keyed digest that seals journals is HMAC-SHA-256 (RFC 4231, test cases 1 and 2).
TEST(Digest, HmacSha256MatchesTheStandardsVectors) {
    EXPECT_EQ(packs::hmacHex(std::string(20, '\x0b'), "Hi There"),
              "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
    EXPECT_EQ(packs::hmacHex("Jefe", "what do ya want for nothing?"),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    EXPECT_EQ(packs::hmacHex(std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First"),
              "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
}

}  // namespace
