// An import is all or nothing whatever fails: each step of it made to fail in turn, the process
// killed after each step (with its journal kept, and with it made unreadable), undoing that fails,
// a planted journal and link, an unusable lock and two imports at once, one UUID twice in a file,
// and a file whose directory declares millions of entries.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <thread>

#include "android_test_support.h"
#include "packs/packs.h"

using namespace testing_support;
using namespace testing_support::pack_pair;
using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Every path under a folder with what it is: a file's bytes, "<folder>", "-> target" for a link.
// The import lock is left out: it is the game folder's, not an import's.
using Snapshot = std::map<std::string, std::string>;
Snapshot snapshot(const std::string& folder) {
    Snapshot r;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const std::string rel = fs::relative(it->path(), folder).string();
        if (rel == ".brevox-import.lock") continue;
        if (it->is_symlink())
            r[rel] = "-> " + fs::read_symlink(it->path()).string();
        else if (it->is_directory())
            r[rel] = "<folder>";
        else if (!it->is_regular_file())
            r[rel] = "<special>";  // a FIFO is never opened: it would block
        else
            r[rel] = readText(it->path().string());
    }
    return r;
}

// A transaction's tag in a path or a sentence, as "T": each run draws its own.
std::string untagged(const std::string& s) {
    static const std::regex tag(R"((\.import-journal-|\.import-|\.replaced-)[0-9]+-[0-9a-f]+)");
    return std::regex_replace(s, tag, "$1T");
}

// A kill may leave a kind folder it made, empty, as the game itself makes them.
Snapshot withoutEmptyKindFolders(Snapshot s) {
    for (const char* kind : {"behavior_packs", "resource_packs", "skin_packs", "world_templates"}) {
        const auto it = s.find(kind);
        if (it == s.end()) continue;
        const auto next = std::next(it);
        if (next == s.end() || next->first.rfind(std::string(kind) + "/", 0) != 0) s.erase(it);
    }
    return s;
}

std::string describe(const Snapshot& s) {
    std::string r;
    for (const auto& [path, what] : s) r += "  " + path + (what == "<folder>" ? "/" : "") + "\n";
    return r;
}

// What the game and the user see: the snapshot without hidden paths.
Snapshot visible(const Snapshot& s) {
    Snapshot r;
    for (const auto& [path, what] : s)
        if (path[0] != '.' && path.find("/.") == std::string::npos) r[path] = what;
    return r;
}

// The process left with `spare` free file descriptors, as when it has run out of them: listing a
// folder fails (and removing a tree), while renames, which need none, still work.
class FewDescriptors {
public:
    void start(int spare) {
        ::getrlimit(RLIMIT_NOFILE, &m_old);
        const int next = ::open("/dev/null", O_RDONLY);
        ::close(next);
        struct rlimit low = m_old;
        low.rlim_cur = static_cast<rlim_t>(next + spare);
        m_on = ::setrlimit(RLIMIT_NOFILE, &low) == 0;
    }
    void stop() {
        if (m_on) ::setrlimit(RLIMIT_NOFILE, &m_old);
        m_on = false;
    }
    ~FewDescriptors() { stop(); }

private:
    struct rlimit m_old {};
    bool m_on = false;
};

std::string reason(const packs::FileOutcome& o) {
    if (o.refusal) return packs::reasonWords(o.refusal, "en");
    return o.packs.empty() ? "" : packs::reasonWords(o.packs[0].refusal, "en");
}

// A behaviour and resource pair with a few files each, at one version.
std::string pairFile(json version) {
    ZipFiles files{{"BP/manifest.json", text(bp(version))}, {"RP/manifest.json", text(rp(version))}};
    for (int i = 0; i < 2; ++i) {
        files.push_back({"BP/scripts/s" + std::to_string(i) + ".js", "// " + version.dump()});
        files.push_back({"RP/textures/t" + std::to_string(i) + ".png", "png " + version.dump()});
    }
    return zipBytes(files);
}

struct Recorded {
    packs::Step step;
    std::string path;
};

class TransactionTest : public GameFolderTest {
protected:
    TransactionTest() : GameFolderTest("brevox-transaction") {}
    void SetUp() override {
        GameFolderTest::SetUp();
        v1 = file("v1.mcaddon", pairFile({1, 0, 0}));
        v2 = file("v2.mcaddon", pairFile({2, 0, 0}));
        v3 = file("v3.mcaddon", pairFile({3, 0, 0}));
    }
    // The game folder an import starts from: an unrelated pack only, or the pair at 1.0.0 too.
    void prepare(bool holdsPair) {
        fs::remove_all(game);
        writeText(game + "/resource_packs/other/manifest.json",
                  text(manifestJson(2, "Other", "11111111-2222-3333-4444-555555555555", "resources",
                                    "11111111-2222-3333-4444-666666666666")));
        if (holdsPair) {
            ASSERT_TRUE(packs::Importer(game).importFile(v1).ok());
        }
    }
    // The steps an import takes, with the game folder it leaves.
    std::vector<Recorded> steps(bool holdsPair, const std::string& path, Snapshot& after) {
        prepare(holdsPair);
        std::vector<Recorded> r;
        packs::Importer importer(game);
        importer.setStepHook([&](packs::Step s, const std::string& p) {
            r.push_back({s, p});
            return 0;
        });
        EXPECT_TRUE(importer.importFile(path).ok());
        after = snapshot(game);
        return r;
    }
    std::vector<std::string> journals() const {
        std::vector<std::string> r;
        for (const auto& d : fs::directory_iterator(game))
            if (d.path().filename().string().rfind(".import-journal-", 0) == 0 && d.path().extension() == ".json")
                r.push_back(d.path().string());
        return r;
    }
    std::string v1, v2, v3;
};

struct Case {
    const char* label;
    bool holdsPair;  // the import replaces the pair rather than bringing it fresh
};
constexpr Case kCases[] = {{"fresh pair", false}, {"pair replaced", true}};

// Each rename, folder creation, write and sync of an import fails in turn, once: the import is
// refused with the step that failed, and the game folder is exactly as before.
TEST_F(TransactionTest, EachStepFailingInTurnLeavesTheGameFolderAsBefore) {
    int failed = 0, asBefore = 0;
    std::map<packs::Step, int> kinds;
    for (const Case& c : kCases) {
        Snapshot after;
        const auto all = steps(c.holdsPair, c.holdsPair ? v2 : v1, after);
        ASSERT_GT(all.size(), 20u);
        for (std::size_t k = 0; k < all.size(); ++k) {
            prepare(c.holdsPair);
            const Snapshot before = snapshot(game);
            const int error = k % 2 ? EIO : ENOSPC;
            packs::Importer importer(game);
            std::size_t at = 0;
            importer.setStepHook([&](packs::Step, const std::string&) { return at++ == k ? error : 0; });
            const auto o = importer.importFile(c.holdsPair ? v2 : v1);
            ++failed;
            ++kinds[all[k].step];
            const std::string words = untagged(reason(o));
            static const std::map<packs::Step, std::string> said = {{packs::Step::MakeFolder, "make the folder"},
                                                                    {packs::Step::WriteFile, "write"},
                                                                    {packs::Step::Sync, "sync"},
                                                                    {packs::Step::Rename, "rename"}};
            const std::string expected =
                "it could not be written into the game folder (cannot " + said.at(all[k].step) + " " +
                untagged(all[k].path) + ": " +
                (error == EIO ? "the disk reports an input/output error" : "there is no space left on the disk") + ")";
            const Snapshot now = snapshot(game);
            if (o.refusal.why == packs::Why::WriteFailed && words == expected && now == before)
                ++asBefore;
            else
                ADD_FAILURE() << c.label << ", step " << k << " (" << packs::stepName(all[k].step) << " " << all[k].path
                              << "): " << words << "\nbefore:\n"
                              << describe(before) << "now:\n"
                              << describe(now);
        }
    }
    std::cout << "steps failed " << failed << ", game folder as before " << asBefore << " (make folder "
              << kinds[packs::Step::MakeFolder] << ", write " << kinds[packs::Step::WriteFile] << ", sync "
              << kinds[packs::Step::Sync] << ", rename " << kinds[packs::Step::Rename] << ")\n";
    EXPECT_EQ(asBefore, failed);
    EXPECT_GE(kinds[packs::Step::Rename], 6);  // two moves of a fresh pair, four of a replaced one
}

// Killed after each step, with the journal as it was and with it made unreadable: recovery leaves
// the game folder exactly as before the import or exactly as after it, never between.
TEST_F(TransactionTest, AKillAfterEachStepIsFinishedOrUndoneWithTheJournalKeptOrUnreadable) {
    for (const bool unreadable : {false, true}) {
        int kills = 0, asBefore = 0, asAfter = 0, journalsSpoilt = 0;
        for (const Case& c : kCases) {
            Snapshot after;
            const auto all = steps(c.holdsPair, c.holdsPair ? v2 : v1, after);
            for (std::size_t k = 1; k <= all.size(); ++k) {
                prepare(c.holdsPair);
                const Snapshot before = snapshot(game);
                const pid_t child = ::fork();
                ASSERT_GE(child, 0);
                if (child == 0) {
                    packs::Importer importer(game);
                    std::size_t at = 0;
                    importer.setStepHook([&](packs::Step, const std::string&) {
                        if (at++ == k) ::_exit(0);
                        return 0;
                    });
                    (void)importer.importFile(c.holdsPair ? v2 : v1);
                    ::_exit(0);
                }
                int status = 0;
                ::waitpid(child, &status, 0);
                ++kills;
                if (unreadable)
                    for (const auto& j : journals()) {
                        std::ofstream(j, std::ios::trunc) << "{\"format\": 1, \"mov";
                        ++journalsSpoilt;
                    }
                packs::Importer(game).recover();
                const Snapshot now = withoutEmptyKindFolders(snapshot(game));
                if (now == withoutEmptyKindFolders(before))
                    ++asBefore;
                else if (now == after)
                    ++asAfter;
                else
                    ADD_FAILURE() << c.label << (unreadable ? ", journal unreadable" : "") << ", killed after step "
                                  << k - 1 << " (" << packs::stepName(all[k - 1].step) << " " << all[k - 1].path
                                  << ")\nbefore:\n"
                                  << describe(before) << "after:\n"
                                  << describe(after) << "now:\n"
                                  << describe(now);
            }
        }
        std::cout << "kills after each step " << kills << (unreadable ? " (journal made unreadable " : " (journal kept")
                  << (unreadable ? std::to_string(journalsSpoilt) + " times)" : ")") << ", game folder as before "
                  << asBefore << ", as after " << asAfter << ", between " << kills - asBefore - asAfter << "\n";
        EXPECT_EQ(asBefore + asAfter, kills);
        EXPECT_GT(asBefore, 0);
        EXPECT_GT(asAfter, 0);
        if (unreadable) {
            EXPECT_GT(journalsSpoilt, 10);
        }
    }
}

// When a move fails and so does undoing it, the outcome names the pack that may be damaged and
// where its backup is, the backup and journal stay, and the next recovery puts the pack back.
TEST_F(TransactionTest, WhenUndoingFailsTheOutcomeSaysWhichPackAndWhereItsBackupIs) {
    Snapshot after;
    const auto all = steps(true, v2, after);
    std::size_t k = 0;
    while (k < all.size() &&
           !(all[k].step == packs::Step::Rename && all[k].path.rfind("resource_packs/.replaced-", 0) == 0))
        ++k;
    ASSERT_LT(k, all.size());
    prepare(true);
    const Snapshot before = snapshot(game);
    packs::Importer importer(game);
    std::size_t at = 0;
    importer.setStepHook(
        [&](packs::Step s, const std::string&) { return at++ >= k && s == packs::Step::Rename ? EIO : 0; });
    const auto o = importer.importFile(v2);
    ASSERT_EQ(o.refusal.why, packs::Why::UndoFailed) << reason(o);
    EXPECT_EQ(o.refusal.detail, "behavior_packs/BP");
    ASSERT_EQ(o.refusal.kept.rfind("behavior_packs/.replaced-", 0), 0u) << o.refusal.kept;
    EXPECT_EQ(reason(o),
              "it could not be written into the game folder, and putting the old pack back failed: "
              "behavior_packs/BP may be damaged; its backup is kept in " +
                  o.refusal.kept);
    for (const char* lang : {"ru", "es", "pt", "ar"}) {
        const std::string w = packs::reasonWords(o.refusal, lang);
        EXPECT_NE(w.find("behavior_packs/BP"), std::string::npos) << lang;
        EXPECT_NE(w.find(o.refusal.kept), std::string::npos) << lang;
    }
    EXPECT_EQ(json::parse(readText(game + "/" + o.refusal.kept + "/manifest.json"))["header"]["version"],
              json({1, 0, 0}));
    EXPECT_EQ(journals().size(), 1u);
    const auto log = packs::Importer(game).recover();
    EXPECT_EQ(snapshot(game), before) << describe(snapshot(game));
    EXPECT_FALSE(log.empty());
}

// A rename of the commit fails while the process has no file descriptor left, so that no folder can
// be listed: the undo works from what the journal records, every pack is back in its place, the
// outcome is the failed write, and the clean-up the undo could not do is finished at the next start.
TEST_F(TransactionTest, UndoingWorksFromTheJournalWhenNoFolderCanBeListed) {
    int renames = 0, right = 0;
    for (const Case& c : kCases) {
        Snapshot after;
        const auto all = steps(c.holdsPair, c.holdsPair ? v2 : v1, after);
        for (std::size_t k = 0; k < all.size(); ++k) {
            if (all[k].step != packs::Step::Rename) continue;
            ++renames;
            prepare(c.holdsPair);
            const Snapshot before = snapshot(game);
            FewDescriptors few;
            packs::Importer importer(game);
            std::size_t at = 0;
            importer.setStepHook([&](packs::Step, const std::string&) {
                if (at++ != k) return 0;
                few.start(0);
                return EIO;
            });
            const auto o = importer.importFile(c.holdsPair ? v2 : v1);
            few.stop();
            const Snapshot failed = snapshot(game);
            (void)packs::Importer(game).recover();
            const Snapshot recovered = snapshot(game);
            // The kind folders this import made stay when its clean-up did not finish, as a kill leaves them.
            const Snapshot was = withoutEmptyKindFolders(before);
            if (o.refusal.why == packs::Why::WriteFailed && withoutEmptyKindFolders(visible(failed)) == was &&
                withoutEmptyKindFolders(recovered) == was)
                ++right;
            else
                ADD_FAILURE() << c.label << ", rename " << all[k].path << " failing: " << untagged(reason(o))
                              << "\nbefore:\n"
                              << describe(before) << "after the import:\n"
                              << describe(failed) << "after recovery:\n"
                              << describe(recovered);
        }
    }
    EXPECT_EQ(right, renames);
    EXPECT_GE(renames, 6);
}

// The replacement is made, and removing the old version's backup fails (no file descriptor left to
// list it): the import has succeeded, and the next start removes the backup, from the journal kept.
TEST_F(TransactionTest, AFailedCleanUpAfterAFinishedReplacementIsFinishedAtTheNextStart) {
    Snapshot after;
    const auto all = steps(true, v2, after);
    prepare(true);
    FewDescriptors few;
    packs::Importer importer(game);
    std::size_t at = 0;
    importer.setStepHook([&](packs::Step, const std::string&) {
        if (++at == all.size()) few.start(1);  // the last step, the sync after the finish mark
        return 0;
    });
    const auto o = importer.importFile(v2);
    few.stop();
    EXPECT_TRUE(o.ok()) << reason(o);
    EXPECT_EQ(visible(snapshot(game)), visible(after));
    EXPECT_EQ(journals().size(), 1u);  // kept, with its finish mark, until the backups are gone
    const auto log = packs::Importer(game).recover();
    EXPECT_EQ(snapshot(game), after) << describe(snapshot(game));
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(untagged(log[0]), "finished the import of .import-journal-T.json");
}

// Recovery acts only on a journal this app sealed for this game folder: planted files, a journal of
// an earlier release, one of this release's format before journals were sealed, a forged finish mark
// and a FIFO in a journal's place are set aside and reported, and nothing they name is touched.
TEST_F(TransactionTest, RecoveryActsOnlyOnJournalsItSealedForThisGameFolder) {
    struct Planted {
        const char* label;
        std::vector<std::pair<std::string, std::string>> files;  // path, bytes ("<fifo>" for a FIFO)
        std::vector<std::string> setAside;                       // files expected set aside
        const char* said;                                        // in the log
        std::vector<std::string> swept = {};                     // hidden staged copies removed
    };
    const std::string bpMove = json{{"format", 1},
                                    {"tag", "9-x"},
                                    {"moves", json::array({{{"folder", "behavior_packs/BP"},
                                                            {"staged", "behavior_packs/.import-9-x/BP"},
                                                            {"replaces", ""},
                                                            {"backup", ""}}})}}
                                   .dump();
    json sealedWrongly = json::parse(bpMove);
    sealedWrongly["format"] = 2;
    sealedWrongly["seal"] = std::string(64, '0');
    const std::vector<Planted> cases = {
        {"two empty files beside a pack",
         {{".import-journal-9-x.json", ""}, {"behavior_packs/.import-9-x/.BP", ""}},
         {".import-journal-9-x.json"},
         "no folder of its import is sealed as this app's"},
        {"two empty files beside a world",
         {{".import-journal-9-x.json", ""}, {"minecraftWorlds/.import-9-x/.W", ""}},
         {".import-journal-9-x.json"},
         "no folder of its import is sealed as this app's"},
        {"an unsealed journal with its marker",
         {{".import-journal-9-x.json", bpMove}, {"behavior_packs/.import-9-x/.BP", ""}},
         {".import-journal-9-x.json"},
         "it was not written by this app for this game folder"},
        {"a journal sealed with another key",
         {{".import-journal-9-x.json", sealedWrongly.dump()}, {"behavior_packs/.import-9-x/.BP", ""}},
         {".import-journal-9-x.json"},
         "it was not written by this app for this game folder"},
        {"an earlier release's journal naming a world",
         {{".import-journal-9-x.json", json::array({{{"staged", "minecraftWorlds/.import-9-x-0"},
                                                     {"final", "minecraftWorlds/W"},
                                                     {"old", "minecraftWorlds/W"},
                                                     {"backup", "minecraftWorlds/.replaced-9-x-0"}}})
                                           .dump()},
          {"minecraftWorlds/.import-9-x-0/level.dat", "planted"}},
         {".import-journal-9-x.json"},
         "it is a journal of an earlier release",
         // Its staged copy is swept like any other no journal accounts for; the world stays.
         {"minecraftWorlds/.import-9-x-0", "minecraftWorlds/.import-9-x-0/level.dat"}},
        {"a forged finish mark beside a backup",
         {{".import-journal-9-x.done", ""}, {"behavior_packs/.replaced-9-x/Kept/manifest.json", "the old pack"}},
         {".import-journal-9-x.done"},
         "kept behavior_packs/.replaced-9-x: no journal says where it belongs"},
        {"a FIFO in the journal's place",
         {{".import-journal-9-x.json", "<fifo>"}},
         {".import-journal-9-x.json"},
         "it is not a file that can be read"},
        // Found by fuzzing: fields of another type than a journal's once ended the process.
        {"a journal whose format is a list",
         {{".import-journal-9-x.json",
           R"({"format":[{"folder": "behavior_packs/BP", "staged": "behavior_packs/BP", "backup": "x"}]})"}},
         {".import-journal-9-x.json"},
         "it was not written by this app for this game folder"},
        {"a journal whose format is text and whose tag is a number",
         {{".import-journal-9-x.json", R"({"format": "2", "tag": 9, "moves": [], "seal": 0})"}},
         {".import-journal-9-x.json"},
         "it was not written by this app for this game folder"},
    };
    for (const Planted& c : cases) {
        prepare(true);
        writeText(game + "/minecraftWorlds/W/level.dat", "the user's world");
        for (const auto& [path, bytes] : c.files) {
            if (bytes == "<fifo>") {
                ASSERT_EQ(::mkfifo((game + "/" + path).c_str(), 0644), 0);
            } else {
                writeText(game + "/" + path, bytes);
            }
        }
        Snapshot expected = snapshot(game);
        for (const auto& name : c.setAside) {
            auto node = expected.extract(name);
            node.key() = ".brevox-set-aside-" + name;
            expected.insert(std::move(node));
        }
        for (const auto& path : c.swept) expected.erase(path);
        const auto log = packs::Importer(game).recover();
        std::string said;
        for (const auto& l : log) said += l + "\n";
        EXPECT_EQ(snapshot(game), expected) << c.label << "\nnow:\n" << describe(snapshot(game)) << said;
        EXPECT_NE(said.find(c.said), std::string::npos) << c.label << ": " << said;
    }
}

// Killed between making the finish mark and writing it, an import leaves the mark empty beside its
// sealed journal: the journal decides (the import is undone) and nothing is left or set aside.
TEST_F(TransactionTest, AFinishMarkCutShortByAKillIsUndoneByItsJournal) {
    Snapshot after;
    const auto all = steps(true, v2, after);
    std::size_t k = 0;
    while (k < all.size() && !(all[k].step == packs::Step::WriteFile && all[k].path.find(".done") != std::string::npos))
        ++k;
    ASSERT_LT(k, all.size());
    prepare(true);
    const Snapshot before = snapshot(game);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        packs::Importer importer(game);
        std::size_t at = 0;
        importer.setStepHook([&](packs::Step, const std::string& path) {
            if (at++ == k) {
                std::ofstream(game + "/" + path);  // made, and killed before a byte is written
                ::_exit(0);
            }
            return 0;
        });
        (void)importer.importFile(v2);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_EQ(journals().size(), 1u);
    (void)packs::Importer(game).recover();
    EXPECT_EQ(snapshot(game), before) << describe(snapshot(game));
}

// A journal whose write fails (the file system says it is too large) is refused as a failed write,
// not as a failed sync, and the game folder is as before.
TEST_F(TransactionTest, AFailingJournalWriteIsSaidAsAFailedWrite) {
    prepare(true);
    const Snapshot before = snapshot(game);
    struct rlimit old {};
    ::getrlimit(RLIMIT_FSIZE, &old);
    const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    packs::Importer importer(game);
    importer.setStepHook([&](packs::Step s, const std::string& path) {
        if (s == packs::Step::WriteFile && path.rfind(".import-journal-", 0) == 0) {
            struct rlimit none = old;
            none.rlim_cur = 0;
            ::setrlimit(RLIMIT_FSIZE, &none);
        }
        return 0;
    });
    const auto o = importer.importFile(v2);
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(o.refusal.why, packs::Why::WriteFailed);
    EXPECT_EQ(o.refusal.fault, packs::Fault::WriteFile) << "a failed write, not a failed sync";
    EXPECT_EQ(o.refusal.error, EFBIG);
    EXPECT_EQ(untagged(o.refusal.detail), ".import-journal-T.json");
    EXPECT_EQ(untagged(reason(o)).rfind(
                  "it could not be written into the game folder (cannot write .import-journal-T.json", 0),
              0u)
        << reason(o);
    EXPECT_EQ(snapshot(game), before) << describe(snapshot(game));
}

// A journal and a link planted in the game folder lead nowhere: neither the next import nor the next
// start touches what the link leads to, the journals are set aside and said so.
TEST_F(TransactionTest, APlantedJournalAndLinkTouchNothingOutsideTheGameFolder) {
    const std::string documents = root + "/documents";
    writeText(documents + "/letter.txt", "the user's own");
    writeText(documents + "/.replaced-evil/old/keep.txt", "also the user's");
    writeText(documents + "/.import-evil/.letter.txt", "");
    prepare(true);
    fs::create_directory_symlink(documents, game + "/docs");
    fs::create_directory_symlink(documents, game + "/behavior_packs/.replaced-evil");
    // The journal of this release, naming the link...
    writeText(game + "/.import-journal-evil.json",
              json{{"format", 1},
                   {"moves", json::array({{{"folder", "docs/letter.txt"},
                                           {"staged", "docs/.import-evil/letter.txt"},
                                           {"replaces", "docs/old"},
                                           {"backup", "docs/.replaced-evil/old"}}})}}
                  .dump());
    // ... one of the earlier release's, whose backup the old recovery deleted ...
    writeText(game + "/behavior_packs/.import-7-0-0/manifest.json", text(bp({5, 0, 0})));
    writeText(game + "/.import-journal-7-0.json", json::array({{{"staged", "behavior_packs/.import-7-0-0"},
                                                                {"final", "behavior_packs/x"},
                                                                {"old", "docs/letter.txt"},
                                                                {"backup", "docs/.replaced-7"}}})
                                                      .dump());
    // ... and a finished one whose backup is the link.
    writeText(game + "/.import-journal-evil2.done", "");
    fs::create_directory_symlink(documents, game + "/resource_packs/.replaced-evil2");
    const Snapshot outside = snapshot(documents);

    const auto log = packs::Importer(game).recover();
    EXPECT_EQ(snapshot(documents), outside);
    EXPECT_TRUE(fs::exists(game + "/.brevox-set-aside-.import-journal-evil.json"));
    EXPECT_TRUE(fs::exists(game + "/.brevox-set-aside-.import-journal-7-0.json"));
    const std::string said = [&] {
        std::string s;
        for (const auto& l : log) s += l + "\n";
        return s;
    }();
    EXPECT_NE(
        said.find("set the journal .import-journal-evil.json aside as .brevox-set-aside-.import-journal-evil.json: "
                  "it was not written by this app for this game folder"),
        std::string::npos)
        << said;
    const auto o = packs::Importer(game).importFile(v2);
    EXPECT_TRUE(o.ok()) << reason(o);
    EXPECT_EQ(snapshot(documents), outside);
    EXPECT_EQ(readText(documents + "/letter.txt"), "the user's own");
    EXPECT_FALSE(fs::exists(game + "/behavior_packs/x"));
}

// A kind folder may be a link that stays inside the game folder: what a killed import left in it is
// swept like anywhere else.
TEST_F(TransactionTest, LeftoversUnderAKindFolderThatIsALinkInsideAreSwept) {
    fs::create_directories(game + "/shared_bp");
    fs::create_directory_symlink(game + "/shared_bp", game + "/behavior_packs");
    writeText(game + "/shared_bp/.import-3-x/.BP", "");
    writeText(game + "/shared_bp/.import-3-x/BP/manifest.json", text(bp()));
    ASSERT_TRUE(packs::Importer(game).importFile(v1).ok());
    EXPECT_FALSE(fs::exists(game + "/shared_bp/.import-3-x"));
    EXPECT_TRUE(fs::exists(game + "/shared_bp/BP/manifest.json"));
}

// A lock that cannot be had refuses the import with its reason; two imports at once then both
// refuse and change nothing. With a lock that works, two imports at once take turns.
TEST_F(TransactionTest, AnUnusableLockRefusesAndTwoImportsAtOnceTakeTurns) {
    for (const bool folder : {true, false}) {
        prepare(true);
        fs::remove(game + "/.brevox-import.lock");
        if (folder)
            fs::create_directory(game + "/.brevox-import.lock");
        else
            fs::create_symlink(root + "/elsewhere", game + "/.brevox-import.lock");
        const Snapshot before = snapshot(game);
        packs::FileOutcome a, b;
        std::thread ta([&] { a = packs::Importer(game).importFile(v3); });
        std::thread tb([&] { b = packs::Importer(game).importFile(v2); });
        ta.join();
        tb.join();
        const std::string expected =
            "the game folder cannot be locked against a second import (.brevox-import.lock): nothing was changed";
        EXPECT_EQ(reason(a), expected);
        EXPECT_EQ(reason(b), expected);
        EXPECT_EQ(snapshot(game), before);
        EXPECT_FALSE(fs::exists(root + "/elsewhere"));
        fs::remove(game + "/.brevox-import.lock");
    }
    int rounds = 0, right = 0;
    for (; rounds < 8; ++rounds) {
        prepare(true);
        packs::FileOutcome a, b;
        std::thread ta([&] { a = packs::Importer(game).importFile(v3); });
        std::thread tb([&] { b = packs::Importer(game).importFile(v2); });
        ta.join();
        tb.join();
        const auto held = packs::Importer(game).installed();
        std::map<std::string, int> folders;
        for (const auto& h : held) ++folders[h.uuid];
        right += a.ok() && b.ok() && held.size() == 3 && folders[kBp] == 1 && folders[kRp] == 1 &&
                 std::all_of(held.begin(), held.end(), [](const packs::InstalledPack& h) {
                     return h.folder == "resource_packs/other" || h.version.major == 3;
                 });
    }
    EXPECT_EQ(right, rounds);
}

// One UUID twice in a file: the higher version is taken and the other copy refused with its reason;
// nothing is called "already in the game" that the game does not hold.
TEST_F(TransactionTest, OneUuidTwiceInAFileTakesOneCopyAndRefusesTheOther) {
    json sharing = bp();
    sharing["header"]["uuid"] = kRp;  // the common slip: the pair shares its header UUID
    const auto slip = packs::Importer(game).importFile(
        file("slip.mcaddon", zipBytes({{"BP/manifest.json", text(sharing)}, {"RP/manifest.json", text(rp())}})));
    ASSERT_EQ(slip.packs.size(), 2u) << reason(slip);
    EXPECT_EQ(slip.packs[0].result, packs::Result::Imported);
    EXPECT_EQ(slip.packs[1].result, packs::Result::Refused);
    EXPECT_EQ(packs::packWords(slip.packs[1], "en"),
              "\xE2\x80\x9CTest RP\xE2\x80\x9D was not imported: the file holds this pack twice; the copy at "
              "BP/manifest.json is the one taken");
    EXPECT_FALSE(slip.ok());
    EXPECT_FALSE(fs::exists(game + "/resource_packs/RP"));

    fs::remove_all(game);
    const auto two = packs::Importer(game).importFile(file(
        "two.mcaddon", zipBytes({{"A/manifest.json", text(rp({1, 0, 0}))}, {"B/manifest.json", text(rp({1, 2, 0}))}})));
    ASSERT_EQ(two.packs.size(), 2u) << reason(two);
    EXPECT_EQ(two.packs[0].result, packs::Result::Refused);
    EXPECT_EQ(packs::reasonWords(two.packs[0].refusal, "en"),
              "the file holds this pack twice; the copy at B/manifest.json is the one taken");
    EXPECT_EQ(two.packs[1].result, packs::Result::Imported);
    const auto held = packs::Importer(game).installed();
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].version.text(), "1.2.0");
    for (const auto& p : two.packs) EXPECT_NE(p.result, packs::Result::AlreadyThere);
}

// A zip of one entry whose end records declare `declared` entries (the 64-bit records when it takes
// them), as a directory of millions of entries declares itself.
std::string declaring(std::uint64_t declared) {
    std::string z = zipBytes({{"manifest.json", text(rp())}});
    const std::size_t eocd = z.rfind(std::string("PK\5\6", 4));
    auto put = [&](std::string& s, std::size_t at, std::uint64_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
    };
    if (declared < 0xFFFF) {
        put(z, eocd + 8, declared, 2);
        put(z, eocd + 10, declared, 2);
        return z;
    }
    auto get = [&](std::size_t at, int bytes) {
        std::uint64_t v = 0;
        for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(z[at + i]);
        return v;
    };
    const std::uint64_t cdSize = get(eocd + 12, 4), cdAt = get(eocd + 16, 4);
    std::string head = z.substr(0, eocd);
    std::string rec64(56, '\0');
    put(rec64, 0, 0x06064b50, 4);
    put(rec64, 4, 44, 8);
    put(rec64, 12, 45, 2);
    put(rec64, 14, 45, 2);
    put(rec64, 24, declared, 8);
    put(rec64, 32, declared, 8);
    put(rec64, 40, cdSize, 8);
    put(rec64, 48, cdAt, 8);
    std::string loc(20, '\0');
    put(loc, 0, 0x07064b50, 4);
    put(loc, 8, head.size(), 8);
    put(loc, 16, 1, 4);
    std::string end = z.substr(eocd, 22);
    put(end, 8, 0xFFFF, 2);
    put(end, 10, 0xFFFF, 2);
    put(end, 16, 0xFFFFFFFF, 4);
    return head + rec64 + loc + end;
}

// 4.5 million entries declared: refused by the count before one of them is read, in a few MiB.
TEST_F(TransactionTest, AFileDeclaringMillionsOfEntriesIsRefusedByItsCountInBoundedMemory) {
    for (const std::uint64_t declared : {std::uint64_t{4500000}, std::uint64_t{60000}}) {
        const std::string path = file("many.mcpack", declaring(declared));
        EXPECT_LT(fs::file_size(path), 4096u);
        int pipeFds[2];
        ASSERT_EQ(::pipe(pipeFds), 0);
        struct rusage before {};
        ::getrusage(RUSAGE_SELF, &before);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const std::string r = reason(packs::Importer(game).importFile(path));
            (void)!::write(pipeFds[1], r.data(), r.size());
            ::_exit(0);
        }
        ::close(pipeFds[1]);
        std::string said(512, '\0');
        said.resize(static_cast<std::size_t>(std::max<ssize_t>(0, ::read(pipeFds[0], said.data(), said.size()))));
        ::close(pipeFds[0]);
        int status = 0;
        struct rusage usage {};
        ::wait4(child, &status, 0, &usage);
        EXPECT_EQ(said, "it holds more than 20000 files") << declared;
        // The child starts with this process's pages; what it adds stays within a few MiB.
        EXPECT_LT(usage.ru_maxrss, before.ru_maxrss + 64 * 1024) << declared;
    }
    // The same file declaring its one entry truly imports.
    EXPECT_TRUE(packs::Importer(game).importFile(file("one.mcpack", declaring(1))).ok());
}

// Defects of the archive are said as defects of the file, in words without paths of this device.
TEST_F(TransactionTest, ArchiveDefectsAreSaidAsDefectsOfTheFile) {
    // A local header that disagrees with the directory (libzip's consistency check).
    std::string z = zipBytes({{"manifest.json", text(rp())}, {"a.txt", "a"}});
    const std::size_t second = z.find(std::string("PK\3\4", 4), 1);
    z[second + 30] = 'b';  // the local name "a.txt" becomes "b.txt"
    EXPECT_EQ(reason(packs::Importer(game).importFile(file("incons.mcpack", z))),
              "the file is damaged (its entries disagree with its directory)");
    // A manifest.json that is both a file and a folder.
    const auto both = packs::Importer(game).importFile(
        file("both.mcpack", zipBytes({{"manifest.json", text(rp())}, {"manifest.json/x.txt", "x"}})));
    EXPECT_EQ(reason(both), "it holds manifest.json both as a file and as a folder");
    EXPECT_EQ(reason(packs::Importer(game).importFile(
                  file("both2.mcaddon", zipBytes({{"P/manifest.json", text(rp())}, {"P/a", "x"}, {"P/a/b", "y"}})))),
              "it holds P/a both as a file and as a folder");
    EXPECT_EQ(snapshot(game).count("resource_packs/P"), 0u);
}

// A cancelled import has its own reason and changes nothing.
TEST_F(TransactionTest, ACancelledImportSaysSo) {
    prepare(true);
    const Snapshot before = snapshot(game);
    std::atomic<bool> cancel{true};
    const auto o = packs::Importer(game).importFile(v2, {}, &cancel);
    EXPECT_EQ(o.refusal.why, packs::Why::Cancelled);
    EXPECT_EQ(reason(o), "the import was stopped before it changed anything");
    EXPECT_EQ(snapshot(game), before);
}

}  // namespace
