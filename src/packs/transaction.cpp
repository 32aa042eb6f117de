#include "transaction.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>
#include <random>
#include <set>

#include "digest.h"
#include "text.h"

namespace fs = std::filesystem;

namespace packs {

namespace {

constexpr const char* kStaged = ".import-";    // <parent>/.import-T/, and scratch: .import-work-T/
constexpr const char* kBackup = ".replaced-";  // <parent>/.replaced-T/
constexpr const char* kJournal = ".import-journal-";
constexpr const char* kScratch = ".import-work-";
constexpr const char* kSetAside = ".brevox-set-aside-";
constexpr const char* kLock = ".brevox-import.lock";
constexpr std::size_t kMaxJournalBytes = 4 << 20;
constexpr int kKeyBytes = 32;
constexpr int kJournalFormat = 2;  // 1: unsealed, set aside like any journal this app cannot vouch for

bool startsWith(std::string_view s, std::string_view head) {
    return s.substr(0, head.size()) == head;
}

bool endsWithText(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// A name a transaction may give a place: one path element, not hidden.
bool plainName(std::string_view n) {
    return !n.empty() && n.size() <= 255 && n.front() != '.' && n.find('/') == std::string_view::npos &&
           n.find('\0') == std::string_view::npos;
}

bool present(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

bool realFolder(const fs::path& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool inside(const fs::path& child, const fs::path& root) {
    const auto r = child.lexically_relative(root);
    return !r.empty() && *r.begin() != ".." && r != ".";
}

// A folder of the game folder that may hold staged folders: a real folder, or a link that leads to
// one inside the game folder.
bool usableParent(const fs::path& root, const std::string& parent) {
    if (!plainName(parent)) return false;
    const fs::path p = root / parent;
    if (realFolder(p)) return true;
    std::error_code ec;
    if (!fs::is_symlink(p, ec)) return false;
    const fs::path real = fs::canonical(p, ec);
    return !ec && inside(real, root) && fs::is_directory(real, ec);
}

// Syncs a folder of the game folder (never anything else: a FIFO in its place is not opened).
int syncPath(const fs::path& p, bool wholeFileSystem) {
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_DIRECTORY | O_NONBLOCK);
    if (fd < 0) return errno;
#ifdef __linux__
    const int r = wholeFileSystem ? ::syncfs(fd) : ::fsync(fd);
#else
    const int r = wholeFileSystem ? (::sync(), 0) : ::fsync(fd);
#endif
    const int e = r == 0 ? 0 : errno;
    ::close(fd);
    return e;
}

std::string uniqueTag() {
    static std::atomic<unsigned> counter{0};
    static const unsigned salt = [] {
        std::random_device rd;
        return static_cast<unsigned>(rd());
    }();
    char hex[16];
    std::snprintf(hex, sizeof hex, "%08x", salt ^ (counter.fetch_add(1) * 2654435761u));
    return std::to_string(::getpid()) + "-" + hex;
}

std::vector<std::string> children(const fs::path& dir) {
    std::vector<std::string> r;
    std::error_code ec;
    for (auto it = fs::directory_iterator(dir, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        r.push_back(it->path().filename().string());
    std::sort(r.begin(), r.end());
    return r;
}

void removeTree(const fs::path& p) {
    std::error_code ec;
    fs::remove_all(p, ec);  // a link is removed, never followed
}

// The folders of the game folder that may hold what a transaction left, each once.
std::vector<std::string> parentsOf(const fs::path& root) {
    std::vector<std::string> r;
    std::set<fs::path> seen;
    for (const auto& n : children(root)) {
        if (!usableParent(root, n)) continue;
        std::error_code ec;
        if (seen.insert(fs::canonical(root / n, ec)).second) r.push_back(n);
    }
    return r;
}

// What undoing or recovering could not put back.
struct Problem {
    Why why = Why::UndoFailed;
    std::string folder, kept;
};

// One move of a transaction: <parent>/.import-T/<name> to <parent>/<name>, and what it replaces,
// <oldParent>/<oldName>, to <oldParent>/.replaced-T/<oldName>. Either half may be empty.
using Move = TransactionMove;

// A small file of the game folder, read whole without blocking: a FIFO or device named like it is
// never opened for reading, and a link is not followed.
enum class Small { Ok, Missing, Unusable };
Small readSmall(const fs::path& p, std::size_t cap, std::string& out) {
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return errno == ENOENT ? Small::Missing : Small::Unusable;
    struct stat st {};
    Small r = Small::Unusable;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::size_t>(st.st_size) <= cap) {
        out.resize(static_cast<std::size_t>(st.st_size));
        std::size_t at = 0;
        while (at < out.size()) {
            const ssize_t n = ::read(fd, out.data() + at, out.size() - at);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            at += static_cast<std::size_t>(n);
        }
        if (at == out.size()) r = Small::Ok;
    }
    ::close(fd);
    return r;
}

// The seals that tie a transaction's journal, markers and finish mark to the game folder's key, so
// that recovery acts only on what this app wrote for this folder.
std::string markerSeal(const std::string& key, const std::string& tag, const std::string& parent,
                       const std::string& name) {
    return hmacHex(key, "marker\n" + tag + "\n" + parent + "\n" + name);
}
std::string doneSeal(const std::string& key, const std::string& tag) {
    return hmacHex(key, "done\n" + tag);
}
std::string journalSeal(const std::string& key, const std::string& tag, const std::string& moves) {
    return hmacHex(key, "journal\n" + tag + "\n" + moves);
}

bool sealed(const fs::path& p, const std::string& key, const std::string& seal) {
    std::string text;
    return !key.empty() && readSmall(p, 256, text) == Small::Ok && text == seal;
}

std::vector<std::string> parentsOfMoves(const std::vector<Move>& moves) {
    std::vector<std::string> r;
    for (const Move& m : moves)
        for (const auto& p : {m.parent, m.oldParent})
            if (!p.empty() && std::find(r.begin(), r.end(), p) == r.end()) r.push_back(p);
    return r;
}

class Undo {
public:
    Undo(const fs::path& root, std::string tag, const StepHook& hook)
        : m_root(root), m_tag(std::move(tag)), m_hook(hook) {}

    // Every place the moves name back as it was, from what they record rather than from what a
    // listing shows: what went in goes back to its staged folder, what went aside comes back from
    // its backup. Each place is then checked; problems say what is not as it was.
    std::vector<Problem> run(const std::vector<Move>& moves, std::vector<std::string>& log) {
        std::vector<Problem> problems;
        std::set<std::string> touched;
        for (auto m = moves.rbegin(); m != moves.rend(); ++m) {
            if (m->name.empty()) continue;
            const fs::path c = container(m->parent);
            if (!realFolder(c) || present(c / m->name) || !present(m_root / m->parent / m->name)) continue;
            if (rename(m_root / m->parent / m->name, c / m->name)) {
                touched.insert(m->parent);
                log.push_back("took " + m->parent + "/" + m->name + " out again");
            }
        }
        for (auto m = moves.rbegin(); m != moves.rend(); ++m) {
            if (m->oldName.empty()) continue;
            const fs::path b = backups(m->oldParent) / m->oldName;
            if (!present(b) || present(m_root / m->oldParent / m->oldName)) continue;
            if (rename(b, m_root / m->oldParent / m->oldName)) {
                touched.insert(m->oldParent);
                log.push_back("put " + m->oldParent + "/" + m->oldName + " back from its backup");
            }
        }
        for (const auto& p : touched) syncPath(m_root / p, false);
        // Checked: nothing of the transaction in a place, every backup back in its own.
        for (const Move& m : moves) {
            const fs::path c = container(m.parent);
            if (!m.name.empty() && realFolder(c) && !present(c / m.name))
                problems.push_back({Why::UndoFailedNew, m.parent + "/" + m.name, {}});
        }
        for (const Move& m : moves)
            if (!m.oldName.empty() && present(backups(m.oldParent) / m.oldName))
                problems.push_back({Why::UndoFailed, m.oldParent + "/" + m.oldName,
                                    m.oldParent + "/" + kBackup + m_tag + "/" + m.oldName});
        return problems;
    }

    // The staged folders and the emptied backup folders removed; true once none is left.
    bool clean(const std::vector<std::string>& parents) {
        bool gone = true;
        for (const auto& p : parents) {
            removeTree(container(p));
            ::rmdir(backups(p).c_str());
            gone = gone && !present(container(p)) && !present(backups(p));
        }
        return gone;
    }

private:
    fs::path container(const std::string& parent) const { return m_root / parent / (kStaged + m_tag); }
    fs::path backups(const std::string& parent) const { return m_root / parent / (kBackup + m_tag); }
    bool rename(const fs::path& from, const fs::path& to) {
        if (m_hook) {
            const auto r = to.lexically_relative(m_root).string();
            if (m_hook(Step::Rename, r) != 0) return false;
        }
        return ::rename(from.c_str(), to.c_str()) == 0;
    }
    const fs::path& m_root;
    std::string m_tag;
    const StepHook& m_hook;
};

void removeJournal(const fs::path& root, const std::string& tag) {
    ::unlink((root / (kJournal + tag + ".json")).c_str());
    ::unlink((root / (kJournal + tag + ".done")).c_str());
    syncPath(root, false);
}

// The backups and staged folders of a finished transaction, then its journal: the journal goes only
// once they have, so that a clean-up that fails is finished by the next start.
bool finish(const fs::path& root, const std::string& tag, const std::vector<std::string>& parents) {
    bool gone = true;
    for (const auto& p : parents) {
        for (const auto* kind : {kBackup, kStaged}) {
            removeTree(root / p / (kind + tag));
            gone = gone && !present(root / p / (kind + tag));
        }
    }
    if (gone) removeJournal(root, tag);
    return gone;
}

// The moves a journal records, or why it cannot be trusted: every path must be a place of a folder
// of the game folder that stays inside it, links resolved, and name this transaction's own hidden
// folders where it names one.
bool journalMoves(const fs::path& root, const std::string& tag, const nlohmann::json& j, std::vector<Move>& moves,
                  std::string& why) {
    std::set<std::string> seen;
    auto place = [&](const nlohmann::json& m, const char* key, const char* hidden, std::string& parent,
                     std::string& name) {
        const auto it = m.find(key);
        if (it == m.end() || !it->is_string()) return false;
        const fs::path p = it->get<std::string>();
        std::vector<std::string> parts;
        for (const auto& e : p) parts.push_back(e.string());
        const std::size_t want = hidden ? 3 : 2;
        if (p.is_absolute() || parts.size() != want) return false;
        if (hidden && parts[1] != hidden + tag) return false;
        if (!plainName(parts.back()) || !usableParent(root, parts[0])) return false;
        parent = parts[0];
        name = parts.back();
        return true;
    };
    for (const auto& m : j["moves"]) {
        Move mv;
        std::string p2, n2, p4, n4;
        // A removal names no place of its own, only what it moves aside.
        const auto emptyText = [&m](const char* key) {
            const auto it = m.find(key);
            return it != m.end() && it->is_string() && it->get_ref<const std::string&>().empty();
        };
        const bool removal = m.is_object() && emptyText("folder") && emptyText("staged");
        if (!m.is_object() ||
            (!removal && (!place(m, "folder", nullptr, mv.parent, mv.name) || !place(m, "staged", kStaged, p2, n2) ||
                          mv.parent != p2 || mv.name != n2))) {
            why = "it names a place outside the game folder or not its own";
            return false;
        }
        const auto r = m.find("replaces");
        const bool replaces = r != m.end() && !(r->is_string() && r->get_ref<const std::string&>().empty());
        if ((replaces || removal) && (!place(m, "replaces", nullptr, mv.oldParent, mv.oldName) ||
                                      !place(m, "backup", kBackup, p4, n4) || mv.oldParent != p4 || mv.oldName != n4)) {
            why = "it names a place outside the game folder or not its own";
            return false;
        }
        moves.push_back(std::move(mv));
    }
    return true;
}

// The game folder's key, kept in its lock file (readable by this user only): what seals a
// transaction's journal and markers. Empty when the lock file cannot serve as a key.
std::string keyOf(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || (st.st_mode & 077) != 0 ||
        st.st_size != kKeyBytes)
        return {};
    std::string key(kKeyBytes, '\0');
    return ::pread(fd, key.data(), key.size(), 0) == static_cast<ssize_t>(key.size()) ? key : std::string();
}

std::string keyOf(const fs::path& root) {
    const int fd = ::open((root / kLock).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return {};
    std::string key = keyOf(fd);
    ::close(fd);
    return key;
}

// Moves the file `name` of the game folder aside, untouched, and says so.
void setAside(const fs::path& root, const std::string& name, const std::string& why, std::vector<std::string>& log) {
    const std::string aside = kSetAside + name;
    if (::rename((root / name).c_str(), (root / aside).c_str()) == 0)
        log.push_back("set the journal " + name + " aside as " + aside + ": " + why);
    else
        log.push_back("could not set the journal " + name + " aside (" + std::strerror(errno) + "): " + why);
}

// The moves of a transaction whose journal cannot be read, from its places: a marker this app sealed
// whose folder has gone is a move made; a backup says where it came from by its name.
std::vector<Move> movesByPlaces(const fs::path& root, const std::string& tag, const std::string& key,
                                const std::vector<std::string>& parents, bool& ours) {
    std::vector<Move> moves;
    ours = false;
    for (const auto& p : parents) {
        const fs::path c = root / p / (kStaged + tag);
        if (!realFolder(c)) continue;
        for (const auto& entry : children(c)) {
            if (entry.size() < 2 || entry[0] != '.' || !plainName(entry.substr(1))) continue;
            if (!sealed(c / entry, key, markerSeal(key, tag, p, entry.substr(1)))) continue;
            ours = true;
            moves.push_back({p, entry.substr(1), {}, {}});
        }
    }
    for (const auto& p : parents) {
        const fs::path b = root / p / (kBackup + tag);
        if (!realFolder(b)) continue;
        for (const auto& name : children(b))
            if (plainName(name)) moves.push_back({{}, {}, p, name});
    }
    return moves;
}

}  // namespace

Fault stepFault(Step step) {
    switch (step) {
        case Step::MakeFolder:
            return Fault::MakeFolder;
        case Step::WriteFile:
            return Fault::WriteFile;
        case Step::Sync:
            return Fault::SyncFile;
        case Step::Rename:
            return Fault::RenameFile;
    }
    return Fault::WriteFile;
}

const char* stepName(Step step) {
    switch (step) {
        case Step::MakeFolder:
            return "make folder";
        case Step::WriteFile:
            return "write";
        case Step::Sync:
            return "sync";
        case Step::Rename:
            return "rename";
    }
    return "step";
}

GameFolderLock::GameFolderLock(const fs::path& root, Refusal& refusal) {
    m_fd = ::open((root / kLock).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    // The lock's name is the detail, and what the system said when it said something: a folder or
    // a link in its place is plain from the name.
    int why = 0;
    bool failed = false;
    struct stat st {};
    if (m_fd < 0) {
        failed = true;
        if (errno != ELOOP && errno != EISDIR) why = errno;
    } else if (::fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        failed = true;
    } else {
        int r;
        while ((r = ::flock(m_fd, LOCK_EX)) != 0 && errno == EINTR) {
        }
        if (r != 0) {
            failed = true;
            why = errno;
        } else if (st.st_uid != ::geteuid()) {
            // Its key would be another user's to read and forge with.
            failed = true;
            why = EACCES;
        } else if (keyOf(m_fd).empty()) {
            // A new key, readable by this user only: journals sealed with an earlier one are set aside.
            std::string key(kKeyBytes, '\0');
            std::random_device rd;
            for (auto& c : key) c = static_cast<char>(rd());
            if (::fchmod(m_fd, 0600) != 0 || ::ftruncate(m_fd, 0) != 0 ||
                ::pwrite(m_fd, key.data(), key.size(), 0) != static_cast<ssize_t>(key.size()) || ::fsync(m_fd) != 0) {
                failed = true;
                why = errno;
            }
        }
    }
    if (failed) {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
        refusal = Refusal::of(Why::LockUnusable, Fault::None, kLock, why);
    }
}

GameFolderLock::~GameFolderLock() {
    if (m_fd >= 0) ::close(m_fd);
}

namespace {

// One transaction that left something, by its tag: finished, undone, or its journal set aside.
void recoverOne(const fs::path& root, const std::string& tag, const std::string& key,
                const std::vector<std::string>& parents, const StepHook& hook, std::vector<std::string>& log) {
    const std::string shown = kJournal + tag + ".json";
    const std::string doneName = kJournal + tag + ".done";
    const fs::path journal = root / shown;
    std::string text;
    const Small read = readSmall(journal, kMaxJournalBytes, text);
    const auto j = read == Small::Ok ? nlohmann::json::parse(text, nullptr, false) : nlohmann::json();
    std::vector<Move> moves;
    std::string why = "it was not written by this app for this game folder";
    // Every field's type is checked before it is read: a journal is outside input until its seal holds.
    const bool trusted = j.is_object() && j.contains("format") && j["format"].is_number_integer() &&
                         j["format"].get<std::int64_t>() == kJournalFormat && j.contains("tag") &&
                         j["tag"].is_string() && j["tag"].get_ref<const std::string&>() == tag && j.contains("moves") &&
                         j["moves"].is_array() && j.contains("seal") && j["seal"].is_string() && !key.empty() &&
                         j["seal"] == journalSeal(key, tag, j["moves"].dump()) &&
                         journalMoves(root, tag, j, moves, why);

    if (present(root / doneName)) {
        if (sealed(root / doneName, key, doneSeal(key, tag))) {
            // Finished: what is left is its clean-up, in the parents its journal names or, when the
            // journal cannot be read, in every parent (the sealed mark says the tag is ours).
            if (finish(root, tag, trusted ? parentsOfMoves(moves) : parents))
                log.push_back("finished the import of " + shown);
            else
                log.push_back("could not finish the clean-up of " + shown + ": it is tried again at the next start");
            return;
        }
        if (trusted)
            ::unlink((root / doneName).c_str());  // its own mark, cut short by a kill: the journal decides
        else
            setAside(root, doneName, "it was not written by this app for this game folder", log);
    }
    if (read == Small::Missing) {
        // No journal: nothing was moved. Staged folders go; a backup that holds something stays.
        for (const auto& p : parents) {
            if (present(root / p / (kStaged + tag))) removeTree(root / p / (kStaged + tag));
            const fs::path b = root / p / (kBackup + tag);
            if (present(b) && ::rmdir(b.c_str()) != 0)
                log.push_back("kept " + p + "/" + kBackup + tag + ": no journal says where it belongs");
        }
        return;
    }
    if (read == Small::Unusable) {
        setAside(root, shown, "it is not a file that can be read", log);
        return;
    }
    if (j.is_array()) {
        setAside(root, shown, "it is a journal of an earlier release, which this one does not act on", log);
        return;
    }
    if (!j.is_discarded() && !trusted) {
        // Planted, or not this app's: nothing it names is touched.
        setAside(root, shown, why, log);
        return;
    }
    std::vector<std::string> inParents = parents;
    if (!trusted) {
        // Emptied or damaged (a power cut, a broken disk): undone by the places its markers seal.
        bool ours = false;
        moves = movesByPlaces(root, tag, key, parents, ours);
        if (!ours) {
            setAside(root, shown, "it cannot be read and no folder of its import is sealed as this app's", log);
            return;
        }
        log.push_back("the journal " + shown + " cannot be read: undoing its import by its folders");
    } else {
        inParents = parentsOfMoves(moves);
    }
    Undo undo(root, tag, hook);
    const std::vector<Problem> problems = undo.run(moves, log);
    if (!problems.empty()) {
        for (const auto& pr : problems)
            log.push_back("could not put back " + pr.folder +
                          (pr.kept.empty() ? std::string() : "; its backup is kept in " + pr.kept));
        return;
    }
    if (!undo.clean(inParents)) {
        log.push_back("undid the unfinished import of " + shown + "; its clean-up is tried again at the next start");
        return;
    }
    removeJournal(root, tag);
    log.push_back("undid the unfinished import of " + shown);
}

}  // namespace

std::vector<std::string> recoverGameFolder(const fs::path& root, const StepHook& hook) {
    std::vector<std::string> log;
    const std::vector<std::string> parents = parentsOf(root);
    const std::string key = keyOf(root);
    // Every transaction that left something: by its journal, its staged folders and its backups.
    std::set<std::string> tags;
    for (const auto& n : children(root)) {
        if (startsWith(n, kJournal) && (endsWithText(n, ".json") || endsWithText(n, ".done")))
            tags.insert(n.substr(std::strlen(kJournal), n.size() - std::strlen(kJournal) - 5));
        else if (startsWith(n, kScratch) && realFolder(root / n))
            removeTree(root / n);
    }
    for (const auto& p : parents)
        for (const auto& n : children(root / p)) {
            if (startsWith(n, kBackup))
                tags.insert(n.substr(std::strlen(kBackup)));
            else if (startsWith(n, kStaged))
                tags.insert(n.substr(std::strlen(kStaged)));
        }
    // An earlier release's scratch folder at the top: nested archives, never a pack.
    for (const auto& n : children(root))
        if (startsWith(n, kStaged) && !startsWith(n, kJournal) && realFolder(root / n)) removeTree(root / n);

    for (const auto& tag : tags)
        if (!tag.empty() && tag.find('/') == std::string::npos) recoverOne(root, tag, key, parents, hook, log);
    return log;
}

Transaction::Transaction(fs::path root, StepHook hook)
    : m_root(std::move(root)), m_hook(std::move(hook)), m_tag(uniqueTag()), m_key(keyOf(m_root)) {}

Transaction::~Transaction() {
    if (m_ended) return;
    if (!m_journaled) {
        for (const auto& p : m_containers) removeTree(m_root / p / (kStaged + m_tag));
        removeMadeParents();
    }
    if (!m_scratch.empty()) removeTree(m_scratch);
}

void Transaction::removeMadeParents() {
    for (const auto& p : m_madeParents) ::rmdir((m_root / p).c_str());  // only when still empty
}

std::string Transaction::rel(const fs::path& p) const {
    const auto r = p.lexically_relative(m_root);
    return r.empty() ? p.filename().string() : r.string();
}

void Transaction::step(Step s, const fs::path& path) const {
    if (!m_hook) return;
    if (const int e = m_hook(s, rel(path)); e != 0) throw Refusal::of(Why::WriteFailed, stepFault(s), rel(path), e);
}

void Transaction::checkParent(const std::string& parent) {
    if (!plainName(parent)) throw Refusal::of(Why::WriteFailed, Fault::NameUnusable, safeText(parent, 80));
    const fs::path p = m_root / parent;
    std::error_code ec;
    const auto st = fs::symlink_status(p, ec);
    if (st.type() == fs::file_type::not_found) {
        makeFolders(p);
        m_madeParents.push_back(parent);
        return;
    }
    if (st.type() == fs::file_type::symlink) {
        if (!usableParent(m_root, parent)) throw Refusal{Why::GameFolderOutside, parent, 0};
        return;
    }
    if (st.type() != fs::file_type::directory) throw Refusal::of(Why::WriteFailed, Fault::NotAFolder, parent);
}

fs::path Transaction::stage(const std::string& parent, const std::string& name, const std::string& replaces) {
    if (m_key.empty()) throw Refusal::of(Why::LockUnusable, Fault::None, kLock);
    checkParent(parent);
    if (!plainName(name)) throw Refusal::of(Why::WriteFailed, Fault::NameUnusable, safeText(name, 80));
    Move mv{parent, name, {}, {}};
    if (!replaces.empty()) {
        const fs::path r = replaces;
        std::vector<std::string> parts;
        for (const auto& e : r) parts.push_back(e.string());
        if (parts.size() != 2 || !plainName(parts[1]))
            throw Refusal::of(Why::WriteFailed, Fault::CannotReplace, safeText(replaces, 80));
        checkParent(parts[0]);
        mv.oldParent = parts[0];
        mv.oldName = parts[1];
    }
    for (const Move& m : m_moves)
        if ((m.parent == parent && m.name == name) ||
            (!mv.oldName.empty() && m.oldParent == mv.oldParent && m.oldName == mv.oldName))
            throw Refusal::of(Why::WriteFailed, Fault::StagedTwice, parent + "/" + name);
    if (present(m_root / parent / name) && !(mv.oldParent == parent && mv.oldName == name))
        throw Refusal::of(Why::WriteFailed, Fault::Taken, parent + "/" + name);
    const fs::path container = m_root / parent / (kStaged + m_tag);
    if (std::find(m_containers.begin(), m_containers.end(), parent) == m_containers.end()) {
        step(Step::MakeFolder, container);
        if (::mkdir(container.c_str(), 0755) != 0)
            throw Refusal::of(Why::WriteFailed, Fault::MakeFolder, rel(container), errno);
        m_containers.push_back(parent);
    }
    writeSealed(container / ("." + name), markerSeal(m_key, m_tag, parent, name), false);
    const fs::path staged = container / name;
    makeFolders(staged);
    m_moves.push_back(mv);
    return staged;
}

void Transaction::remove(const std::string& folder) {
    const fs::path r = folder;
    std::vector<std::string> parts;
    for (const auto& e : r) parts.push_back(e.string());
    if (parts.size() != 2 || !plainName(parts[1]))
        throw Refusal::of(Why::WriteFailed, Fault::CannotReplace, safeText(folder, 80));
    if (!usableParent(m_root, parts[0])) throw Refusal{Why::GameFolderOutside, safeText(parts[0], 80), 0};
    if (!present(m_root / folder)) throw Refusal{Why::NoFile, safeText(folder, 80), 0};
    for (const Move& m : m_moves)
        if ((m.oldParent == parts[0] && m.oldName == parts[1]) || (m.parent == parts[0] && m.name == parts[1]))
            throw Refusal::of(Why::WriteFailed, Fault::StagedTwice, safeText(folder, 80));
    m_moves.push_back({{}, {}, parts[0], parts[1]});
}

fs::path Transaction::scratch() {
    if (m_scratch.empty()) {
        const fs::path s = m_root / (kScratch + m_tag);
        makeFolders(s);
        m_scratch = s;
    }
    return m_scratch;
}

void Transaction::makeFolders(const fs::path& given) {
    fs::path path = given.lexically_normal();
    if (!path.has_filename()) path = path.parent_path();  // "a/b/" is the folder "a/b"
    if (!inside(path, m_root)) throw Refusal::of(Why::WriteFailed, Fault::OutsideGameFolder);
    std::vector<fs::path> missing;
    for (fs::path p = path; p != m_root && inside(p, m_root) && !present(p); p = p.parent_path()) missing.push_back(p);
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        step(Step::MakeFolder, *it);
        if (::mkdir(it->c_str(), 0755) != 0 && !(errno == EEXIST && realFolder(*it)))
            throw Refusal::of(Why::WriteFailed, Fault::MakeFolder, rel(*it), errno);
    }
    if (!realFolder(path)) throw Refusal::of(Why::WriteFailed, Fault::NotAFolder, rel(path));
}

int Transaction::createFile(const fs::path& path) {
    step(Step::WriteFile, path);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) throw Refusal::of(Why::WriteFailed, Fault::WriteFile, rel(path), errno);
    return fd;
}

void Transaction::writeSealed(const fs::path& path, const std::string& text, bool durable, bool* made) {
    const int fd = createFile(path);
    if (made) *made = true;
    Step failed = Step::WriteFile;
    std::size_t at = 0;
    int e = 0;
    while (at < text.size()) {
        const ssize_t n = ::write(fd, text.data() + at, text.size() - at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            e = n < 0 ? errno : EIO;
            break;
        }
        at += static_cast<std::size_t>(n);
    }
    if (e == 0 && durable) {
        failed = Step::Sync;
        if (m_hook) e = m_hook(Step::Sync, rel(path));
        if (e == 0 && ::fsync(fd) != 0) e = errno;
    }
    ::close(fd);
    if (e != 0) throw Refusal::of(Why::WriteFailed, stepFault(failed), rel(path), e);
}

void Transaction::sync(const fs::path& p, bool wholeFileSystem) const {
    step(Step::Sync, p);
    if (const int e = syncPath(p, wholeFileSystem)) throw Refusal::of(Why::WriteFailed, Fault::SyncFile, rel(p), e);
}

// Phase 1: the plan on disk, sealed with the game folder's key, before anything moves. What was
// staged reaches the disk before the journal does, and the journal before any move.
void Transaction::writeJournal() {
    sync(m_root, true);
    nlohmann::json moves = nlohmann::json::array();
    for (const Move& m : m_moves) {
        const bool removal = m.name.empty();
        nlohmann::json j{{"folder", removal ? "" : m.parent + "/" + m.name},
                         {"staged", removal ? "" : m.parent + "/" + kStaged + m_tag + "/" + m.name},
                         {"replaces", m.oldName.empty() ? "" : m.oldParent + "/" + m.oldName},
                         {"backup", m.oldName.empty() ? "" : m.oldParent + "/" + kBackup + m_tag + "/" + m.oldName}};
        moves.push_back(std::move(j));
    }
    const std::string seal = journalSeal(m_key, m_tag, moves.dump());
    const std::string text =
        nlohmann::json{{"format", kJournalFormat}, {"tag", m_tag}, {"moves", moves}, {"seal", seal}}.dump(1);
    // From the moment the journal exists a failure is undone from it.
    writeSealed(m_root / (kJournal + m_tag + ".json"), text, true, &m_journaled);
    sync(m_root, false);
}

// Phase 2: each old folder into its backup, each staged folder into its place.
void Transaction::applyMoves(const std::vector<std::string>& parents) {
    auto fail = [&](const fs::path& p, int e) { throw Refusal::of(Why::WriteFailed, Fault::RenameFile, rel(p), e); };
    for (const Move& m : m_moves) {
        if (!m.oldName.empty()) {
            const fs::path b = m_root / m.oldParent / (kBackup + m_tag);
            if (!present(b)) {
                step(Step::MakeFolder, b);
                if (::mkdir(b.c_str(), 0755) != 0)
                    throw Refusal::of(Why::WriteFailed, Fault::MakeFolder, rel(b), errno);
            }
            const fs::path from = m_root / m.oldParent / m.oldName;
            step(Step::Rename, b / m.oldName);
            if (::rename(from.c_str(), (b / m.oldName).c_str()) != 0) fail(from, errno);
        }
        if (m.name.empty()) continue;  // a removal: moved aside is all it does
        const fs::path staged = m_root / m.parent / (kStaged + m_tag) / m.name;
        const fs::path place = m_root / m.parent / m.name;
        step(Step::Rename, place);
        if (present(place)) fail(place, EEXIST);
        if (::rename(staged.c_str(), place.c_str()) != 0) fail(place, errno);
    }
    for (const auto& p : parents) sync(m_root / p, false);
}

// Phase 3: the sealed mark that every move is made; from here on the transaction is finished.
void Transaction::markDone() {
    writeSealed(m_root / (kJournal + m_tag + ".done"), doneSeal(m_key, m_tag), true);
    sync(m_root, false);
}

// Phase 4, after a failure: every move undone from what the transaction recorded, each place checked.
// The journal goes only once all is back and clean; until then the next start goes on from it.
void Transaction::rollBack(const std::vector<std::string>& parents, const Refusal& why) {
    ::unlink((m_root / (kJournal + m_tag + ".done")).c_str());
    std::vector<std::string> log;
    Undo undo(m_root, m_tag, m_hook);
    const auto problems = undo.run(m_moves, log);
    m_ended = true;
    if (!m_scratch.empty()) removeTree(m_scratch);
    if (problems.empty()) {
        if (undo.clean(parents)) {
            removeJournal(m_root, m_tag);
            removeMadeParents();
        }
        throw why;
    }
    // The journal stays, so that the next start tries again. A pack whose backup could not go back
    // is what the user most needs to hear of.
    const auto first =
        std::find_if(problems.begin(), problems.end(), [](const Problem& p) { return p.why == Why::UndoFailed; });
    const Problem& said = first != problems.end() ? *first : problems.front();
    throw Refusal{said.why, said.folder, 0, said.kept};
}

void Transaction::commit() {
    if (m_ended) return;
    if (m_moves.empty()) {
        m_ended = true;
        for (const auto& p : m_containers) removeTree(m_root / p / (kStaged + m_tag));
        if (!m_scratch.empty()) removeTree(m_scratch);
        return;
    }
    const std::vector<std::string> parents = parentsOfMoves(m_moves);
    try {
        writeJournal();
        applyMoves(parents);
        markDone();
    } catch (const Refusal& r) {
        if (!m_journaled) throw;  // nothing moved: the staged folders go with the transaction
        rollBack(parents, r);
    }
    m_ended = true;
    // The backups and staged folders go; when that fails the journal and its mark stay, and the next
    // start finishes the clean-up.
    finish(m_root, m_tag, parents);
    if (!m_scratch.empty()) removeTree(m_scratch);
}

}  // namespace packs
