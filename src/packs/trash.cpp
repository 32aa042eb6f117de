/*
 * Moves a pack or world out of the game folder into a trash folder and puts it back, losing no
 * content when a step fails or the process dies. Removing copies the item into a hidden folder of
 * the trash, writes a JSON record beside the copy, renames the pair to its final id, and only then
 * takes the original out through a Transaction. Restoring runs the other way: the kept copy fills
 * a staged folder, the transaction commits, and the trash entry goes last. Both directions share
 * copyTree, and both hold the game folder's lock and run recovery before they change it. Failures
 * travel as exceptions inside and come out as a Change, which changeWords turns into a sentence.
 */
#include "trash.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>

#include "text.h"
#include "words.h"

namespace fs = std::filesystem;

namespace packs {

namespace {

// Both prefixes begin with a dot, which keeps unfinished and departing entries out of list() and
// makes restoreFromTrash refuse them as ids.
constexpr const char* kPartial = ".partial-";
constexpr const char* kLeaving = ".leaving-";
constexpr const char* kRecord = "entry.json";
constexpr const char* kContent = "content";

// A failed step of the trash's own writes, already put into words. It is separate from Refusal,
// which the transaction throws, so code that uses both has to catch both.
struct StepFailed {
    std::string detail;
};

// The steps of the trash's own writes, through the same hook as a transaction's.
class Steps {
public:
    // The hook is held by reference, so the options it comes from must outlive this object; the
    // trash path is a copy.
    Steps(const StepHook& hook, std::string trash) : m_hook(hook), m_trash(std::move(trash)) {}
    // A nonzero errno from the hook takes the same route as a real system error, so a simulated
    // failure runs the same cleanup.
    void ask(Step s, const std::string& path) const {
        if (!m_hook) return;
        if (const int e = m_hook(s, shown(path))) fail(s, path, e);
    }
    [[noreturn]] void fail(Step s, const std::string& path, int e) const {
        throw StepFailed{std::string("cannot ") + stepName(s) + " " + shown(path) + ": " + std::strerror(e)};
    }
    // Shortens paths inside the trash for messages: with the trash at "/d/trash",
    // "/d/trash/17-ab/content" becomes "trash/17-ab/content". The slash added before comparing
    // keeps "/d/trash2/x" from matching.
    std::string shown(const std::string& path) const {
        if (path.rfind(m_trash + "/", 0) == 0) return "trash/" + path.substr(m_trash.size() + 1);
        return path;
    }

private:
    const StepHook& m_hook;
    std::string m_trash;
};

int syncFd(int fd) {
    return ::fsync(fd) == 0 ? 0 : errno;
}

// Syncing a folder makes the names in it durable. Syncing a file alone does not promise that its
// entry, or a rename of it, survives a power cut.
void syncFolder(const Steps& steps, const std::string& path) {
    steps.ask(Step::Sync, path);
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) steps.fail(Step::Sync, path, errno);
    const int e = syncFd(fd);
    ::close(fd);
    if (e) steps.fail(Step::Sync, path, e);
}

// An existing folder is a failure here (EEXIST), so a copy is never mixed into what was there
// before.
void makeFolder(const Steps& steps, const std::string& path, mode_t mode = 0755) {
    steps.ask(Step::MakeFolder, path);
    if (::mkdir(path.c_str(), mode) != 0) steps.fail(Step::MakeFolder, path, errno);
}

// What copying found that it cannot keep: a FIFO, a socket or a device inside a pack.
struct Unkeepable {
    std::string path;
};

// Copies the tree at `from` (a folder) to `to` (which must not exist), every file synced, modes and
// times kept, links copied as links. `made` makes a folder and `create` a file through whoever
// owns the destination's steps.
template <class MakeFolder, class CreateFile>
void copyTree(const std::string& from, const std::string& to, const Steps& steps, MakeFolder make, CreateFile create,
              int depth = 0) {
    // Bounds the recursion: the top folder is depth 0, folders down to depth 64 are copied, and
    // one at depth 65 stops the whole copy before anything is made for it.
    if (depth > 64) throw Unkeepable{from};
    // Read before the destination is made, so a missing source leaves nothing behind. The mode and
    // times are kept for the end of the function.
    struct stat top {};
    if (::lstat(from.c_str(), &top) != 0) steps.fail(Step::MakeFolder, to, errno);
    make(to);
    DIR* d = ::opendir(from.c_str());
    if (!d) steps.fail(Step::MakeFolder, to, errno);
    // The names are collected and the folder closed before any recursion, so a deep tree does not
    // hold one open descriptor per level. Sorting them makes the order of steps the same on each
    // run, whatever order readdir gives.
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(d)) {
        const std::string n = e->d_name;
        if (n != "." && n != "..") names.push_back(n);
    }
    ::closedir(d);
    std::sort(names.begin(), names.end());
    for (const auto& n : names) {
        const std::string src = from + "/" + n, dst = to + "/" + n;
        struct stat st {};
        if (::lstat(src.c_str(), &st) != 0) steps.fail(Step::WriteFile, dst, errno);
        if (S_ISDIR(st.st_mode)) {
            copyTree(src, dst, steps, make, create, depth + 1);
        } else if (S_ISLNK(st.st_mode)) {
            // readlink adds no terminator and returns the length, so the buffer is cut to it: for
            // "../a", st_size is 4, the buffer 5 and len 4. The target is copied as text and never
            // resolved, so a dangling link is kept too.
            std::string target(static_cast<std::size_t>(st.st_size) + 1, '\0');
            const ssize_t len = ::readlink(src.c_str(), target.data(), target.size());
            if (len < 0) steps.fail(Step::WriteFile, dst, errno);
            target.resize(static_cast<std::size_t>(len));
            steps.ask(Step::WriteFile, dst);
            if (::symlink(target.c_str(), dst.c_str()) != 0) steps.fail(Step::WriteFile, dst, errno);
        } else if (S_ISREG(st.st_mode)) {
            // The entry could change between lstat and open: O_NOFOLLOW makes a link fail instead
            // of being read through, and O_NONBLOCK keeps a FIFO from hanging the copy.
            const int in = ::open(src.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
            if (in < 0) steps.fail(Step::WriteFile, dst, errno);
            const int out = create(dst);
            // One 1 MiB buffer per thread, reused for each file. Recursion cannot disturb it,
            // since no subfolder is entered while a file is being copied.
            static thread_local std::vector<char> buffer(1 << 20);
            int e = 0;
            for (;;) {
                const ssize_t r = ::read(in, buffer.data(), buffer.size());
                if (r < 0 && errno == EINTR) continue;
                if (r < 0) e = errno;
                if (r <= 0) break;
                // write may take less than asked: with r at 1000 and 600 written, the next round
                // writes the remaining 400 from offset 600.
                for (ssize_t at = 0; at < r;) {
                    const ssize_t w = ::write(out, buffer.data() + at, static_cast<std::size_t>(r - at));
                    if (w < 0 && errno == EINTR) continue;
                    if (w <= 0) {
                        // A write of zero bytes sets no errno, so EIO stands in. Without a nonzero
                        // error the loop would either spin or report a short file as whole.
                        e = w < 0 ? errno : EIO;
                        break;
                    }
                    at += w;
                }
                if (e) break;
            }
            ::close(in);
            if (!e) {
                // The hook's failure is thrown, so the output must be closed here before the
                // exception passes on; the input is closed already.
                try {
                    steps.ask(Step::Sync, dst);
                } catch (...) {
                    ::close(out);
                    throw;
                }
                if (::fsync(out) != 0) e = errno;
            }
            // The mode is set once the content is in, because the file was created with its own
            // mode. The mask drops the file type bits: 0100644 becomes 0644. A failure to set mode
            // or times is ignored and does not fail the copy.
            if (!e) ::fchmod(out, st.st_mode & 07777);
            if (!e) {
                // Access time first, then modification time, as futimens expects. It has to follow
                // the last write, which would otherwise set the modification time to now.
                const timespec times[2] = {st.st_atim, st.st_mtim};
                ::futimens(out, times);
            }
            ::close(out);
            // Reported only after both descriptors are closed, because fail throws. A failed fsync
            // arrives here as well and is worded as a write failure.
            if (e) steps.fail(Step::WriteFile, dst, e);
        } else {
            throw Unkeepable{src};
        }
    }
    ::chmod(to.c_str(), top.st_mode & 07777);
    // The folder's mode and times come after its children: a source folder of mode 0555 would
    // refuse new entries if its mode were applied first, and each entry made inside would change
    // the modification time.
    const timespec times[2] = {top.st_atim, top.st_mtim};
    ::utimensat(AT_FDCWD, to.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// Milliseconds since the epoch, a dash and eight hex digits, such as "1700000000000-0a1b2c3d". The
// random tail separates two entries made in the same millisecond, and the leading digit keeps the
// id from being taken for a hidden name.
std::string newId() {
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
    std::random_device rd;
    char tail[16];
    std::snprintf(tail, sizeof tail, "%08x", static_cast<unsigned>(rd()));
    return std::to_string(ms) + "-" + tail;
}

std::int64_t nowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// lstat rather than stat, so a link whose target is gone still counts: its name is taken all the
// same.
bool present(const std::string& p) {
    struct stat st {};
    return ::lstat(p.c_str(), &st) == 0;
}

// An unknown or missing word falls back to Behavior instead of rejecting the entry. Restoring does
// not depend on the kind, since the destination comes from the recorded folder.
ItemKind kindOfWord(const std::string& w) {
    for (ItemKind k :
         {ItemKind::Behavior, ItemKind::Resource, ItemKind::Skin, ItemKind::WorldTemplate, ItemKind::World})
        if (w == itemKindWord(k)) return k;
    return ItemKind::Behavior;
}

// Reads one entry's record and tells whether it can be restored: it needs a JSON object with a
// usable folder, and the content beside it. On false, `out` may be partly filled and must not be
// used.
bool readEntry(const std::string& dir, const std::string& id, TrashEntry& out) {
    const std::string path = dir + "/" + id + "/" + kRecord;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st {};
    std::string text;
    // Anything but a regular file under 1 MiB, or a read that comes up short, leaves the text
    // empty. Empty text does not parse, so the entry is rejected below without a case of its own.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size < (1 << 20)) {
        text.resize(static_cast<std::size_t>(st.st_size));
        if (::read(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) text.clear();
    }
    ::close(fd);
    // With exceptions turned off, malformed JSON yields a discarded value, which is_object() then
    // refuses.
    const auto j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object() || !j.contains("folder") || !j["folder"].is_string()) return false;
    // A field that is missing or of another type reads as an empty string, so an incomplete record
    // can still be listed.
    auto str = [&](const char* k) { return j.contains(k) && j[k].is_string() ? j[k].get<std::string>() : ""; };
    out.id = id;
    out.gameFolder = str("gameFolder");
    out.folder = str("folder");
    out.kind = kindOfWord(str("kind"));
    out.name = safeText(str("name"), 400);
    out.version = safeText(str("version"), 60);
    out.uuid = safeText(str("uuid"), 60);
    auto number = [&](const char* k) {
        return j.contains(k) && j[k].is_number_integer() ? j[k].get<std::int64_t>() : std::int64_t{0};
    };
    out.removedAt = number("removedAt");
    // Clamped before the cast: a recorded size of -1 would otherwise turn into an enormous
    // unsigned number.
    out.size = static_cast<std::uint64_t>(std::max<std::int64_t>(0, number("size")));
    // The place it goes back to is one folder of one kind folder: a record cannot send it elsewhere.
    const fs::path f = out.folder;
    // "behavior_packs/Mobs" has two parts and passes. "behavior_packs/../x" has three,
    // "behavior_packs/" has an empty second part and ".hidden/x" starts with a dot, so these are
    // refused.
    std::vector<std::string> parts;
    for (const auto& e : f) parts.push_back(e.string());
    return parts.size() == 2 && !parts[0].empty() && parts[0][0] != '.' && !parts[1].empty() && parts[1][0] != '.' &&
           parts[1] != ".." && present(dir + "/" + id + "/" + kContent);
}

// The game folder, resolved, made when missing; or why not.
bool resolveGame(const std::string& gameFolder, fs::path& root, std::string& why) {
    // canonical fails for a path that does not exist, so a caller that wants the folder made must
    // do it first, as restoreFromTrash does.
    std::error_code ec;
    root = fs::canonical(gameFolder, ec);
    if (ec || !fs::is_directory(root, ec)) {
        why = "the game folder " + safeText(gameFolder, 200) + " cannot be read";
        return false;
    }
    return true;
}

}  // namespace

// A trash folder that cannot be opened, or was never made, gives an empty list, and entries that
// readEntry refuses are left out silently.
std::vector<TrashEntry> Trash::list() const {
    std::vector<TrashEntry> r;
    DIR* d = ::opendir(m_folder.c_str());
    if (!d) return r;
    std::vector<std::string> ids;
    while (const dirent* e = ::readdir(d)) {
        const std::string n = e->d_name;
        if (!n.empty() && n[0] != '.') ids.push_back(n);
    }
    ::closedir(d);
    for (const auto& id : ids) {
        TrashEntry t;
        if (readEntry(m_folder, id, t)) r.push_back(std::move(t));
    }
    // Newest first. Entries removed in the same second are ordered by id, which is unique within
    // the folder, so the order is always the same.
    std::sort(r.begin(), r.end(), [](const TrashEntry& a, const TrashEntry& b) {
        return a.removedAt != b.removedAt ? a.removedAt > b.removedAt : a.id > b.id;
    });
    return r;
}

// Trailing slashes are dropped, so "behavior_packs/Mobs/" finds "behavior_packs/Mobs". The first
// match is the latest removal because list() puts the newest first; `out` is untouched when
// nothing matches.
bool Trash::latestOf(const std::string& folder, TrashEntry& out) const {
    std::string f = folder;
    while (f.size() > 1 && f.back() == '/') f.pop_back();
    for (const TrashEntry& t : list())
        if (t.folder == f) {
            out = t;
            return true;
        }
    return false;
}

// The copy of the item in the trash, whole and synced, in its place there: the entry made, or the
// failing step's words in `why` with nothing left behind.
static bool keepInTrash(const fs::path& root, const GameItem* item, const std::string& dir, const Steps& steps,
                        TrashEntry& entry, std::string& why) {
    entry.id = newId();
    entry.gameFolder = root.string();
    entry.folder = item->folder;
    entry.kind = item->kind;
    entry.name = item->name;
    entry.version = item->version;
    entry.uuid = item->uuid;
    entry.removedAt = nowSeconds();
    entry.size = folderSize((root / item->folder).string());
    // Both names lie in the trash folder itself, so the later rename stays within one folder and
    // moves the entry into view in a single step.
    const std::string partial = dir + "/" + kPartial + entry.id;
    const std::string final = dir + "/" + entry.id;
    std::error_code ec;
    try {
        // The copy, whole and synced, before anything leaves the game folder.
        if (!fs::is_directory(dir, ec)) {
            // An error in making the parents is not checked here: makeFolder then fails on the
            // missing parent and reports it. The trash folder itself is open to its owner only.
            fs::create_directories(fs::path(dir).parent_path(), ec);
            makeFolder(steps, dir, 0700);
        }
        makeFolder(steps, partial, 0700);
        copyTree((root / item->folder).string(), partial + "/" + kContent, steps,
                 [&](const std::string& p) { makeFolder(steps, p); },
                 [&](const std::string& p) {
                     steps.ask(Step::WriteFile, p);
                     // O_EXCL refuses to write into a file that exists already. The mode stays
                     // private to the user until copyTree applies the source's.
                     const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
                     if (fd < 0) steps.fail(Step::WriteFile, p, errno);
                     return fd;
                 });
        const std::string text = nlohmann::json{
            {"format", 1},
            {"gameFolder", entry.gameFolder},
            {"folder", entry.folder},
            {"kind", itemKindWord(entry.kind)},
            {"name", entry.name},
            {"version", entry.version},
            {"uuid", entry.uuid},
            {"removedAt", entry.removedAt},
            {"size", entry.size}}.dump(1);
        const std::string record = partial + "/" + kRecord;
        steps.ask(Step::WriteFile, record);
        const int fd = ::open(record.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0) steps.fail(Step::WriteFile, record, errno);
        const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        // A short write need not set errno, so EIO stands in when it is zero; otherwise a
        // truncated record would pass as written.
        const int we = written ? 0 : (errno ? errno : EIO);
        int se = 0;
        if (written) {
            try {
                steps.ask(Step::Sync, record);
            } catch (...) {
                ::close(fd);
                throw;
            }
            se = syncFd(fd);
        }
        ::close(fd);
        if (we) steps.fail(Step::WriteFile, record, we);
        if (se) steps.fail(Step::Sync, record, se);
        // The order matters: the names in the partial folder are synced, then it is renamed, then
        // the trash folder is synced so that the new name lasts. An entry therefore appears under
        // its final name only with its content and record in place.
        syncFolder(steps, partial);
        steps.ask(Step::Rename, final);
        if (::rename(partial.c_str(), final.c_str()) != 0) steps.fail(Step::Rename, final, errno);
        try {
            syncFolder(steps, dir);
        } catch (...) {
            // After the rename the outer handlers would look for the partial name, which no longer
            // exists, so the entry has to be removed under its final name here.
            fs::remove_all(final, ec);
            throw;
        }
    } catch (const StepFailed& f) {
        fs::remove_all(partial, ec);
        why = f.detail;
        return false;
    } catch (const Unkeepable& u) {
        fs::remove_all(partial, ec);
        // The path is given relative to the game folder, such as "behavior_packs/Mobs/pipe".
        why = safeText(fs::path(u.path).lexically_relative(root).string(), 200) +
              " is no file or folder and cannot be kept in the trash";
        return false;
    }
    return true;
}

// The checks run from cheap to costly, and those before the lock change nothing on disk. Where
// only `detail` is filled in, the status keeps its initial value.
Change removeFromGame(const std::string& gameFolder, const std::string& folder, const Trash& trash,
                      const ChangeOptions& options) {
    Change c;
    fs::path root;
    if (!resolveGame(gameFolder, root, c.detail)) {
        c.status = Change::Status::NotFound;
        return c;
    }
    const Inventory inv = listGameFolder(root.string());
    const GameItem* item = findItem(inv, folder);
    if (!item) {
        c.status = Change::Status::NotFound;
        c.detail = safeText(folder, 200) + " is no pack or world of the game folder";
        return c;
    }
    // `force` does not override a running game; it only lifts the refusal for worlds that use the
    // item.
    if (options.gameRunning) {
        c.status = Change::Status::GameRunning;
        return c;
    }
    if (!item->usedBy.empty() && !options.force) {
        c.status = Change::Status::InUse;
        c.worlds = item->usedBy;
        return c;
    }
    // A pack folder that is a link (a developer's pack kept elsewhere) is not the app's to move.
    struct stat linkCheck {};
    // lstat looks at the link itself; stat would follow it and report an ordinary folder.
    if (::lstat((root / item->folder).c_str(), &linkCheck) == 0 && S_ISLNK(linkCheck.st_mode)) {
        c.detail = safeText(item->folder, 200) + " is a link to a folder elsewhere; remove the link yourself";
        return c;
    }
    const std::string dir = trash.folder();
    const Steps steps(options.hook, dir);
    Refusal locked;
    // Held until the function returns, which covers recovery, the copy and the commit. The
    // transaction below lives in an inner scope, so it ends before the lock is released.
    GameFolderLock lock(root, locked);
    if (locked) {
        c.detail = reasonWords(locked, "en");
        return c;
    }
    recoverGameFolder(root, options.hook);

    TrashEntry entry;
    // The copy is complete in the trash before the original moves. A kill between the two leaves
    // the item in both places, never in neither.
    if (!keepInTrash(root, item, dir, steps, entry, c.detail)) return c;
    const std::string final = dir + "/" + entry.id;
    std::error_code ec;

    // Then out of the game folder, all or nothing.
    try {
        Transaction tx(root, options.hook);
        tx.remove(item->folder);
        tx.commit();
    } catch (const Refusal& r) {
        // The game folder is as it was (or the journal is kept for the next recovery, which puts the
        // pack back): the copy in the trash goes.
        fs::remove_all(final, ec);
        c.detail = reasonWords(r, "en");
        return c;
    }
    c.status = Change::Status::Done;
    c.entry = entry;
    c.worlds = item->usedBy;
    return c;
}

// Puts one trash entry back under the folder it was removed from, refusing when that place is
// taken. The entry is left alone until the commit has succeeded, so a failed restore can be tried
// again.
Change restoreFromTrash(const std::string& gameFolder, const std::string& id, const Trash& trash,
                        const ChangeOptions& options) {
    Change c;
    TrashEntry entry;
    // The id becomes part of a path, so it must be a single visible name: "../x", "a/b" and
    // ".partial-1" are refused before the disk is read.
    if (id.empty() || id[0] == '.' || id.find('/') != std::string::npos || !readEntry(trash.folder(), id, entry)) {
        c.status = Change::Status::NotFound;
        c.detail = "the trash holds no such pack or world";
        return c;
    }
    c.entry = entry;
    std::error_code ec;
    // The error is not looked at, because resolveGame reports a folder that is still missing.
    fs::create_directories(gameFolder, ec);
    fs::path root;
    if (!resolveGame(gameFolder, root, c.detail)) {
        c.status = Change::Status::NotFound;
        return c;
    }
    Refusal locked;
    GameFolderLock lock(root, locked);
    if (locked) {
        c.detail = reasonWords(locked, "en");
        return c;
    }
    recoverGameFolder(root, options.hook);
    const std::string parent = fs::path(entry.folder).parent_path().string();
    const std::string name = fs::path(entry.folder).filename().string();
    // Checked under the lock and after recovery, since recovery may itself put a folder back at
    // this place.
    if (present((root / entry.folder).string())) {
        c.status = Change::Status::Taken;
        c.detail = entry.folder;
        return c;
    }
    const std::string dir = trash.folder();
    const Steps steps(options.hook, dir);
    try {
        Transaction tx(root, options.hook);
        const fs::path staged = tx.stage(parent, name);
        // The staged folder exists (empty): fill it from the kept copy.
        ::rmdir(staged.c_str());
        // Folders and files are made through the transaction, whose failures are Refusals, while
        // copyTree's own failures are StepFailed or Unkeepable; hence the three handlers. In each
        // case the transaction is destroyed before the handler runs, which removes what was
        // staged.
        copyTree(
            dir + "/" + id + "/" + kContent, staged.string(), steps, [&](const std::string& p) { tx.makeFolders(p); },
            [&](const std::string& p) { return tx.createFile(p); });
        tx.commit();
    } catch (const Refusal& r) {
        c.detail = reasonWords(r, "en");
        return c;
    } catch (const StepFailed& f) {
        c.detail = f.detail;
        return c;
    } catch (const Unkeepable& u) {
        c.detail = safeText(u.path, 200) + " is no file or folder";
        return c;
    }
    // In the game: the trash entry goes. Renamed first, so that a kill leaves no entry that would
    // put a second copy back.
    const std::string leaving = dir + "/" + kLeaving + id;
    // If the rename fails, the entry stays whole in the trash and the restore still counts as
    // done, because the item is already in the game folder.
    if (::rename((dir + "/" + id).c_str(), leaving.c_str()) == 0) fs::remove_all(leaving, ec);
    c.status = Change::Status::Done;
    return c;
}

// `restoring` changes only the wording of Done. A change that failed before its entry was filled
// has no folder to name, so "it" stands in.
std::string changeWords(const Change& change, bool restoring) {
    const std::string what = change.entry.folder.empty() ? std::string("it") : change.entry.folder;
    switch (change.status) {
        case Change::Status::Done:
            return restoring ? "restored " + what + " into the game folder"
                             : "removed " + what + " into the trash (restore it with --restore " + what + ")";
        case Change::Status::NotFound:
            return change.detail.empty() ? std::string("not found") : change.detail;
        case Change::Status::InUse: {
            std::string w;
            // Joins the names with commas: "A" and "B" give "A, B", with no separator before the
            // first.
            for (const auto& n : change.worlds) w += (w.empty() ? "" : ", ") + n;
            return "refused: worlds use it (" + w + "); they may stop working without it. --force removes it anyway";
        }
        case Change::Status::GameRunning:
            return "refused: the game is running; close the game first, then try again";
        case Change::Status::Taken:
            return "refused: " + change.detail + " is in the game folder again; remove that one first";
        case Change::Status::Failed:
            return "refused: " + change.detail + "; nothing was changed";
    }
    // Reached only for a value that no case names. Leaving out a default lets the compiler warn
    // when a new status has no words yet.
    return {};
}

}  // namespace packs
