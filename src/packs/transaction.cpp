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

int syncPath(const fs::path& p, bool wholeFileSystem) {
    const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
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

class Undo {
public:
    Undo(const fs::path& root, std::string tag, const StepHook& hook)
        : m_root(root), m_tag(std::move(tag)), m_hook(hook) {}

    // Every place of the transaction back as it was: what it moved in goes back to its staged
    // folder, what it moved aside comes back from its backup. Problems say what could not.
    std::vector<Problem> run(const std::vector<std::string>& parents, std::vector<std::string>& log) {
        std::vector<Problem> problems;
        std::set<std::string> touched;
        for (const auto& p : parents) {
            const fs::path c = m_root / p / (kStaged + m_tag);
            if (!realFolder(c)) continue;
            for (const auto& entry : children(c)) {
                if (entry.size() < 2 || entry[0] != '.') continue;
                const std::string name = entry.substr(1);
                if (!plainName(name) || present(c / name) || !present(m_root / p / name)) continue;
                if (rename(m_root / p / name, c / name)) {
                    touched.insert(p);
                    log.push_back("took " + p + "/" + name + " out again");
                } else {
                    problems.push_back({Why::UndoFailedNew, p + "/" + name, {}});
                }
            }
        }
        for (const auto& p : parents) {
            const fs::path b = m_root / p / (kBackup + m_tag);
            if (!realFolder(b)) continue;
            for (const auto& name : children(b)) {
                const std::string kept = p + "/" + kBackup + m_tag + "/" + name;
                if (!plainName(name) || present(m_root / p / name) || !rename(b / name, m_root / p / name)) {
                    problems.push_back({Why::UndoFailed, p + "/" + name, kept});
                    continue;
                }
                touched.insert(p);
                log.push_back("put " + p + "/" + name + " back from its backup");
            }
        }
        for (const auto& p : touched) syncPath(m_root / p, false);
        if (problems.empty()) {
            for (const auto& p : parents) {
                removeTree(m_root / p / (kStaged + m_tag));
                ::rmdir((m_root / p / (kBackup + m_tag)).c_str());
            }
        }
        return problems;
    }

private:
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

// The backups and staged folders of a finished transaction, then its journal.
void finish(const fs::path& root, const std::string& tag, const std::vector<std::string>& parents) {
    for (const auto& p : parents) {
        removeTree(root / p / (kBackup + tag));
        removeTree(root / p / (kStaged + tag));
    }
    removeJournal(root, tag);
}

// The parents a journal names, or why it cannot be trusted: every path must be a place of a folder
// of the game folder that stays inside it, links resolved, and name this transaction's own hidden
// folders where it names one.
bool journalParents(const fs::path& root, const std::string& tag, const nlohmann::json& j,
                    std::vector<std::string>& parents, std::string& why) {
    if (!j.is_object() || !j.contains("format") || j["format"] != 1 || !j.contains("moves") || !j["moves"].is_array()) {
        why = "it is not a journal of this app";
        return false;
    }
    std::set<std::string> seen;
    auto place = [&](const nlohmann::json& m, const char* key, const char* hidden, std::string& parent) {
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
        return true;
    };
    for (const auto& m : j["moves"]) {
        std::string p1, p2, p3, p4;
        if (!m.is_object() || !place(m, "folder", nullptr, p1) || !place(m, "staged", kStaged, p2) || p1 != p2) {
            why = "it names a place outside the game folder or not its own";
            return false;
        }
        const auto r = m.find("replaces");
        const bool replaces = r != m.end() && !(r->is_string() && r->get_ref<const std::string&>().empty());
        if (replaces && (!place(m, "replaces", nullptr, p3) || !place(m, "backup", kBackup, p4) || p3 != p4)) {
            why = "it names a place outside the game folder or not its own";
            return false;
        }
        for (const auto& p : {p1, p3})
            if (!p.empty() && seen.insert(p).second) parents.push_back(p);
    }
    return true;
}

// A journal of the app's earlier releases: a list of moves, each to be finished. Its backups are
// removed only once every move is in place.
bool replayOldJournal(const fs::path& root, const nlohmann::json& j, std::vector<std::string>& log) {
    struct OldMove {
        fs::path staged, final, old, backup;
    };
    auto safe = [&](const fs::path& p, const char* hidden) {
        if (p.empty()) return true;
        std::vector<std::string> parts;
        for (const auto& e : p) parts.push_back(e.string());
        if (p.is_absolute() || parts.size() != 2 || !usableParent(root, parts[0])) return false;
        return hidden == nullptr ? plainName(parts[1])
                                 : startsWith(parts[1], hidden) && parts[1].find('/') == std::string::npos;
    };
    auto text = [](const nlohmann::json& m, const char* key) {
        const auto it = m.find(key);
        return it != m.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    std::vector<OldMove> moves;
    for (const auto& m : j) {
        if (!m.is_object()) return false;
        OldMove mv{text(m, "staged"), text(m, "final"), text(m, "old"), text(m, "backup")};
        if (mv.staged.empty() || mv.final.empty() || !safe(mv.staged, kStaged) || !safe(mv.final, nullptr) ||
            !safe(mv.old, nullptr) || !safe(mv.backup, kBackup) || mv.old.empty() != mv.backup.empty())
            return false;
        moves.push_back(std::move(mv));
    }
    bool placed = true;
    for (const OldMove& m : moves) {
        if (!present(root / m.staged)) continue;
        if (!m.old.empty() && present(root / m.old) && !present(root / m.backup) &&
            ::rename((root / m.old).c_str(), (root / m.backup).c_str()) != 0)
            placed = false;
        if (present(root / m.final) || ::rename((root / m.staged).c_str(), (root / m.final).c_str()) != 0)
            placed = false;
    }
    if (!placed) return false;
    for (const OldMove& m : moves)
        if (!m.backup.empty()) removeTree(root / m.backup);
    log.push_back("finished an import of an earlier release");
    return true;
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
    m_fd = ::open((root / kLock).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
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

std::vector<std::string> recoverGameFolder(const fs::path& root, const StepHook& hook) {
    std::vector<std::string> log;
    const std::vector<std::string> parents = parentsOf(root);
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

    for (const auto& tag : tags) {
        if (tag.empty() || tag.find('/') != std::string::npos) continue;
        const fs::path journal = root / (kJournal + tag + ".json");
        const std::string shown = journal.filename().string();
        if (present(root / (kJournal + tag + ".done"))) {
            finish(root, tag, parents);
            log.push_back("finished the import of " + shown);
            continue;
        }
        if (present(journal)) {
            std::string text;
            bool readable = false;
            {
                const int fd = ::open(journal.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
                struct stat st {};
                if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                    static_cast<std::size_t>(st.st_size) <= kMaxJournalBytes) {
                    text.resize(static_cast<std::size_t>(st.st_size));
                    readable = ::read(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
                }
                if (fd >= 0) ::close(fd);
            }
            const auto j = readable ? nlohmann::json::parse(text, nullptr, false) : nlohmann::json();
            std::vector<std::string> own;
            std::string why;
            if (j.is_array()) {
                if (replayOldJournal(root, j, log)) {
                    ::unlink(journal.c_str());
                } else {
                    const std::string aside = kSetAside + shown;
                    ::rename(journal.c_str(), (root / aside).c_str());
                    log.push_back("set the journal " + shown + " aside as " + aside +
                                  ": an import of an earlier release could not be finished by it");
                }
                continue;
            }
            if (!j.is_discarded() && !j.is_null() && !journalParents(root, tag, j, own, why)) {
                // Planted, or not this app's: nothing it names is touched.
                const std::string aside = kSetAside + shown;
                ::rename(journal.c_str(), (root / aside).c_str());
                log.push_back("set the journal " + shown + " aside as " + aside + ": " + why);
                for (const auto& p : parents) removeTree(root / p / (kStaged + tag));
                continue;
            }
            const bool trusted = !j.is_discarded() && !j.is_null();
            if (!trusted) log.push_back("the journal " + shown + " cannot be read: undoing its import by its folders");
            std::vector<Problem> problems = Undo(root, tag, hook).run(trusted ? own : parents, log);
            if (problems.empty()) {
                removeJournal(root, tag);
                log.push_back("undid the unfinished import of " + shown);
            } else {
                for (const auto& pr : problems)
                    log.push_back("could not put back " + pr.folder +
                                  (pr.kept.empty() ? std::string() : "; its backup is kept in " + pr.kept));
            }
            continue;
        }
        // No journal: nothing was moved. Staged folders go; a backup that holds something stays.
        for (const auto& p : parents) {
            if (present(root / p / (kStaged + tag))) removeTree(root / p / (kStaged + tag));
            const fs::path b = root / p / (kBackup + tag);
            if (present(b) && ::rmdir(b.c_str()) != 0)
                log.push_back("kept " + p + "/" + kBackup + tag + ": no journal says where it belongs");
        }
    }
    return log;
}

Transaction::Transaction(fs::path root, StepHook hook)
    : m_root(std::move(root)), m_hook(std::move(hook)), m_tag(uniqueTag()) {}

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
    ::close(createFile(container / ("." + name)));
    const fs::path staged = container / name;
    makeFolders(staged);
    m_moves.push_back(mv);
    return staged;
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

void Transaction::commit() {
    if (m_ended) return;
    auto fail = [&](Step s, const fs::path& p, int e) { throw Refusal::of(Why::WriteFailed, stepFault(s), rel(p), e); };
    auto sync = [&](const fs::path& p, bool whole) {
        step(Step::Sync, p);
        if (const int e = syncPath(p, whole)) fail(Step::Sync, p, e);
    };
    std::vector<std::string> parents;
    for (const Move& m : m_moves)
        for (const auto& p : {m.parent, m.oldParent})
            if (!p.empty() && std::find(parents.begin(), parents.end(), p) == parents.end()) parents.push_back(p);
    const fs::path journal = m_root / (kJournal + m_tag + ".json");
    const fs::path done = m_root / (kJournal + m_tag + ".done");
    if (m_moves.empty()) {
        m_ended = true;
        for (const auto& p : m_containers) removeTree(m_root / p / (kStaged + m_tag));
        if (!m_scratch.empty()) removeTree(m_scratch);
        return;
    }

    // What was staged reaches the disk before the journal does, and the journal before any move.
    sync(m_root, true);
    nlohmann::json moves = nlohmann::json::array();
    for (const Move& m : m_moves) {
        nlohmann::json j{{"folder", m.parent + "/" + m.name},
                         {"staged", m.parent + "/" + kStaged + m_tag + "/" + m.name},
                         {"replaces", m.oldName.empty() ? "" : m.oldParent + "/" + m.oldName},
                         {"backup", m.oldName.empty() ? "" : m.oldParent + "/" + kBackup + m_tag + "/" + m.oldName}};
        moves.push_back(std::move(j));
    }
    const std::string text = nlohmann::json{{"format", 1}, {"tag", m_tag}, {"moves", moves}}.dump(1);
    {
        const int fd = createFile(journal);
        m_journaled = true;  // from here on a failure is undone by the places, journal or not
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
        if (e == 0) {
            if (m_hook) {
                if (const int h = m_hook(Step::Sync, rel(journal))) e = h;
            }
            if (e == 0 && ::fsync(fd) != 0) e = errno;
        }
        ::close(fd);
        try {
            if (e != 0) fail(Step::Sync, journal, e);
            sync(m_root, false);

            for (const Move& m : m_moves) {
                if (!m.oldName.empty()) {
                    const fs::path b = m_root / m.oldParent / (kBackup + m_tag);
                    if (!present(b)) {
                        step(Step::MakeFolder, b);
                        if (::mkdir(b.c_str(), 0755) != 0) fail(Step::MakeFolder, b, errno);
                    }
                    const fs::path from = m_root / m.oldParent / m.oldName;
                    step(Step::Rename, b / m.oldName);
                    if (::rename(from.c_str(), (b / m.oldName).c_str()) != 0) fail(Step::Rename, from, errno);
                }
                const fs::path staged = m_root / m.parent / (kStaged + m_tag) / m.name;
                const fs::path place = m_root / m.parent / m.name;
                step(Step::Rename, place);
                if (present(place)) fail(Step::Rename, place, EEXIST);
                if (::rename(staged.c_str(), place.c_str()) != 0) fail(Step::Rename, place, errno);
            }
            for (const auto& p : parents) sync(m_root / p, false);
            ::close(createFile(done));
            sync(m_root, false);
        } catch (const Refusal& r) {
            ::unlink(done.c_str());
            std::vector<std::string> log;
            const auto problems = Undo(m_root, m_tag, m_hook).run(parents, log);
            m_ended = true;
            if (!m_scratch.empty()) removeTree(m_scratch);
            if (problems.empty()) {
                removeJournal(m_root, m_tag);
                removeMadeParents();
                throw;
            }
            // The journal stays, so that the next start tries again. A pack whose backup could not
            // go back is what the user most needs to hear of.
            const auto first = std::find_if(problems.begin(), problems.end(),
                                            [](const Problem& p) { return p.why == Why::UndoFailed; });
            const Problem& said = first != problems.end() ? *first : problems.front();
            throw Refusal{said.why, said.folder, 0, said.kept};
        }
    }
    m_ended = true;
    finish(m_root, m_tag, parents);
    if (!m_scratch.empty()) removeTree(m_scratch);
}

}  // namespace packs
