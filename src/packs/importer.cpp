#include "importer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "../platform/incoming.h"
#include "archive.h"
#include "text.h"
#include "transaction.h"
#include "words.h"
#include "world.h"
#include "world_scan.h"

namespace fs = std::filesystem;

namespace packs {

namespace {

constexpr PackKind kKinds[] = {PackKind::Behavior, PackKind::Resource, PackKind::Skin, PackKind::WorldTemplate};
bool startsWith(std::string_view s, std::string_view head) {
    return s.substr(0, head.size()) == head;
}

std::string baseName(std::string_view path) {
    const auto slash = path.find_last_of('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string stem(std::string_view name) {
    std::string b = baseName(name);
    const auto dot = b.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? b : b.substr(0, dot);
}

bool isPackExtension(std::string_view name) {
    const std::string l = lower(name);
    return endsWith(l, ".mcpack") || endsWith(l, ".mcaddon") || endsWith(l, ".mctemplate") || endsWith(l, ".mcworld");
}

bool isWorldExtension(std::string_view name) {
    return endsWith(lower(name), ".mcworld");
}

// A name the game folder can take: letters, digits, space, '_', '-', '.'; never hidden or empty.
std::string safeFolderName(std::string_view s) {
    std::string r;
    for (const unsigned char c : s) {
        if (r.size() >= 64) break;
        r += (std::isalnum(c) || c == ' ' || c == '_' || c == '-' || c == '.') ? static_cast<char>(c) : '_';
    }
    while (!r.empty() && (r.front() == '.' || r.front() == ' ')) r.erase(r.begin());
    while (!r.empty() && (r.back() == '.' || r.back() == ' ')) r.pop_back();
    return r.empty() ? "pack" : r;
}

bool isManifestName(std::string_view name) {
    return lower(name) == "manifest.json";
}

bool ignored(const std::string& name) {
    return startsWith(name, "__MACOSX/") || baseName(name) == ".DS_Store";
}

// Reads a small file of the game folder whole, without blocking: a FIFO or device named like it is
// never read. Missing: nothing is there; Unreadable: something is, and it cannot be read.
enum class SmallFile { Ok, Missing, TooLarge, Unreadable };
SmallFile readSmallFile(const fs::path& path, std::size_t cap, std::string& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? SmallFile::Missing : SmallFile::Unreadable;
    struct stat st {};
    SmallFile r = SmallFile::Unreadable;
    const bool known = ::fstat(fd, &st) == 0;
    if (known && S_ISDIR(st.st_mode)) {
        r = SmallFile::Missing;  // a folder of that name: no manifest
    } else if (known && S_ISREG(st.st_mode)) {
        if (static_cast<std::uint64_t>(st.st_size) > cap) {
            r = SmallFile::TooLarge;
        } else {
            out.resize(static_cast<std::size_t>(st.st_size));
            std::size_t done = 0;
            while (done < out.size()) {
                const ssize_t n = ::read(fd, out.data() + done, out.size() - done);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) break;
                done += static_cast<std::size_t>(n);
            }
            r = done == out.size() ? SmallFile::Ok : SmallFile::Unreadable;
        }
    }
    ::close(fd);
    return r;
}

// A pack found in the file, before its manifest is read.
struct Candidate {
    const Archive* archive = nullptr;
    std::size_t manifest = 0;  // index of its manifest entry
    std::string prefix;        // its folder inside that archive: "" or "Folder/"
    std::string where;
    std::string folderName;
    std::size_t item = 0;  // its place in the outcome
};

// What a failed read of an entry means for the file. A read past the limit is the whole file
// unpacking too large; the callers that mean another limit say so before asking.
Refusal refusalOf(Archive::Read r, const std::string& entry, const Defect& error, const Limits& limits) {
    switch (r) {
        case Archive::Read::Ok:
            return {};
        case Archive::Read::TooLarge:
            return {Why::UnpacksTooLarge, {}, limits.maxTotalBytes};
        case Archive::Read::WriteFailed:
            return Refusal::of(Why::WriteFailed, Fault::WriteFile, safeText(entry, 80), error.error);
        case Archive::Read::Unreadable:
            return Refusal::of(Why::CopyUnreadable, Fault::ReadCopy, {}, error.error);
        case Archive::Read::Damaged:
            return Refusal::of(Why::Damaged, error.fault, safeText(entry, 80));
    }
    return {Why::Damaged, safeText(entry, 80), 0};
}

// What a failed open of an archive means for the file.
Refusal refusalOf(Archive::Opened o, const Defect& error, const Limits& limits) {
    switch (o) {
        case Archive::Opened::Ok:
            return {};
        case Archive::Opened::NotZip:
            return {Why::NotZip, {}, 0};
        case Archive::Opened::CutShort:
            return {Why::CutShort, {}, 0};
        case Archive::Opened::Damaged:
            return Refusal::of(Why::Damaged, error.fault);
        case Archive::Opened::Unreadable:
            return Refusal::of(Why::CopyUnreadable, Fault::ReadCopy, {}, error.error);
        case Archive::Opened::TooManyEntries:
            return {Why::TooManyEntries, {}, limits.maxEntries};
        case Archive::Opened::NoLibrary:
            return Refusal::of(Why::NoZipLibrary, error.fault, BREVOX_LIBZIP_NAME);
    }
    return {Why::Damaged, {}, 0};
}

// Why a ZIP that holds no pack is none: what it holds instead.
Refusal whatElse(const Archive& a) {
    std::size_t files = 0, pictures = 0;
    for (const Entry& e : a.entries()) {
        if (e.folder || ignored(e.name)) continue;
        ++files;
        const std::string n = lower(baseName(e.name));
        if (n == "pack.mcmeta" || n == "fabric.mod.json" || n == "quilt.mod.json" || n == "mcmod.info" ||
            n == "mods.toml" || endsWith(n, ".class"))
            return {Why::JavaEdition, {}, 0};
        if (n == "level.dat") return {Why::NotAPackWorld, {}, 0};
        for (const char* ext : {".png", ".jpg", ".jpeg", ".gif", ".webp", ".tga", ".bmp"})
            if (endsWith(n, ext)) ++pictures;
    }
    if (files > 0 && pictures == files) return {Why::NotAPackPictures, {}, 0};
    return {Why::NotAPackFiles, {}, files};
}

void checkShape(const Archive& a, std::uint64_t fileBytes, const Limits& limits);

// One import of one file, as its steps: sniff, findPacks, readManifests, decide, stage, commit. Each
// step throws a Refusal for the whole file; a pack refused on its own is refused in its item. A world
// goes the same way: found with the packs, read and decided beside them, staged into minecraftWorlds/
// by the same transaction.
class Run {
public:
    Run(const fs::path& root, const Limits& limits, const std::atomic<bool>* cancel, const StepHook& hook,
        std::string running, Progress* progress)
        : m_root(root),
          m_limits(limits),
          m_cancel(cancel),
          m_tx(root, hook),
          m_running(std::move(running)),
          m_progress(progress) {}

    FileOutcome go(const std::string& path, const std::string& name);

private:
    void sniff(const std::string& path);
    void findPacks(const std::string& name);
    void readManifests();
    void decide();
    void stage();
    void commit();

    void walk(const Archive& a, const std::string& label, const std::string& folderName, int depth);
    void openNested(const Archive& a, std::size_t index, const std::string& label, int depth);
    void checkEntries(const Archive& a);
    void checkShape(const Archive& a, std::uint64_t fileBytes) const { packs::checkShape(a, fileBytes, m_limits); }
    void localNames(const Candidate& c, PackItem& item) const;
    void unpack(const Candidate& c, const fs::path& target) {
        unpack(*c.archive, c.prefix, c.manifest, "manifest.json", target);
    }
    // The entries under `prefix` into `target`; entry `named` under the name the game looks for.
    void unpack(const Archive& a, const std::string& prefix, std::size_t named, const char* name,
                const fs::path& target);
    void decideWorlds();
    void broughtBySameFile(WorldItem& world) const;
    void count(std::uint64_t bytes) {
        if (m_written + bytes < m_written || m_written + bytes > m_limits.maxTotalBytes)
            throw Refusal{Why::UnpacksTooLarge, {}, m_limits.maxTotalBytes};
        m_written += bytes;
        if (m_progress) m_progress->done = m_written;
    }
    void checkRoom(std::uint64_t unpacked) const;
    void checkCancel() const {
        if (m_cancel && m_cancel->load()) throw Refusal{Why::Cancelled, {}, 0};
    }
    std::uint64_t entriesLeft() const { return m_entries >= m_limits.maxEntries ? 0 : m_limits.maxEntries - m_entries; }

    fs::path m_root;
    const Limits& m_limits;
    const std::atomic<bool>* m_cancel;
    Transaction m_tx;
    FileOutcome m_out;
    std::size_t m_entries = 0;
    std::uint64_t m_declared = 0, m_written = 0;
    std::vector<std::unique_ptr<Archive>> m_archives;
    std::vector<Candidate> m_candidates;
    std::vector<WorldFound> m_worlds;
    std::optional<std::size_t> m_world, m_worldFound;  // the world imported: in m_out.worlds, in m_worlds
    std::vector<std::optional<Manifest>> m_manifests;  // by item
    std::vector<InstalledPack> m_held;
    std::vector<const InstalledPack*> m_replaces;  // by item
    std::string m_running;                         // the game's program while it runs
    Progress* m_progress;
};

// Before anything is written: the bytes to unpack, with a margin, fit what is free on the disk.
void Run::checkRoom(std::uint64_t unpacked) const {
    if (!m_limits.checkRoom) return;
    const std::uint64_t needed = roomNeeded(unpacked);
    struct statvfs st {};
    if (::statvfs(m_root.c_str(), &st) != 0) return;  // cannot be told: the writes themselves will say
    const std::uint64_t free = std::uint64_t(st.f_bavail) * st.f_frsize;
    if (needed > free) throw Refusal{Why::NoRoom, sizeText(free), needed};
}

FileOutcome Run::go(const std::string& path, const std::string& name) {
    m_out.file = safeText(name, 200);
    try {
        sniff(path);
        findPacks(name);
        readManifests();
        decide();
        stage();
        commit();
    } catch (const Refusal& r) {
        m_out.refusal = r;
    } catch (const fs::filesystem_error& e) {
        m_out.refusal =
            Refusal::of(Why::WriteFailed, Fault::None, {}, e.code().value());  // without this device's paths
    } catch (const std::bad_alloc&) {
        m_out.refusal = Refusal::of(Why::WriteFailed, Fault::None, {}, ENOMEM);
    } catch (const std::exception&) {
        m_out.refusal = Refusal::of(Why::WriteFailed, Fault::None);  // nothing known to say of it
    }
    // Refused as a whole: nothing was moved, and the outcome says nothing of single packs or worlds.
    if (m_out.refusal) {
        m_out.packs.clear();
        m_out.worlds.clear();
        m_out.worldsLeft = 0;
    }
    return std::move(m_out);
}

// The file itself: there, within the size limit, a ZIP that opens.
void Run::sniff(const std::string& path) {
    std::error_code ec;
    const auto size = fs::file_size(path, ec);
    if (ec) throw Refusal{Why::NoFile, {}, 0};
    if (size > m_limits.maxFileBytes) throw Refusal{Why::TooLarge, {}, m_limits.maxFileBytes};
    int readError = 0;
    const std::string kind = archiveKind(path, &readError);
    if (readError) throw Refusal::of(Why::CopyUnreadable, Fault::ReadCopy, {}, readError);
    if (kind.empty()) throw Refusal{Why::NotZip, {}, 0};
    if (kind != "zip") throw Refusal{Why::OtherArchive, kind, 0};
    Archive::Opened why{};
    Defect error;
    auto archive = Archive::open(path, m_limits.maxEntries, why, error);
    if (!archive) throw refusalOf(why, error, m_limits);
    checkShape(*archive, size);
    std::uint64_t unpacked = 0;
    for (const Entry& e : archive->entries()) unpacked = unpacked + e.size < unpacked ? kNoLimit : unpacked + e.size;
    if (m_progress) m_progress->total = unpacked;
    checkRoom(unpacked);
    m_archives.push_back(std::move(archive));
}

// What no real archive shows, whatever its size: entries whose packed bytes add up to more than the
// file holds (they overlap, so one stretch of bytes unpacks many times), a deflated entry unpacking
// to more than deflate can reach, a stored one whose sizes differ.
void checkShape(const Archive& a, std::uint64_t fileBytes, const Limits& limits) {
    std::uint64_t packed = 0;
    for (const Entry& e : a.entries()) {
        if (e.folder) continue;
        packed += e.packed;
        const std::string name = safeText(e.name, 80);
        if (e.method == 0 && e.sizeDeclared && e.size != e.packed)
            throw Refusal::of(Why::Damaged, Fault::StoredSizes, name);
        if (e.method == 8 && e.size > 0 && (e.packed == 0 || e.size / e.packed >= limits.maxRatio))
            throw Refusal::of(Why::Bomb, Fault::RatioTooHigh, name, 0, e.packed ? e.size / e.packed : e.size);
    }
    if (packed > fileBytes) throw Refusal::of(Why::Bomb, Fault::EntriesOverlap);
}

// Which packs and worlds the file holds, nested archives opened.
void Run::findPacks(const std::string& name) {
    const Archive& outer = *m_archives.front();
    const bool zipEnding = endsWith(lower(name), ".zip");
    if (isWorldExtension(name)) {
        // A world file is one world folder zipped: its packs stay inside it.
        checkEntries(outer);
        if (!levelDatAt(outer, "")) throw whyNoWorld(outer);
        m_worlds.push_back({&outer, "", "", {}});
        return;
    }
    const bool rootManifest = std::any_of(outer.entries().begin(), outer.entries().end(),
                                          [](const Entry& e) { return isManifestName(e.name); });
    if (!rootManifest && levelDatAt(outer, "")) {
        checkEntries(outer);
        throw zipEnding ? Refusal{Why::ZipEnding, ".mcworld", 0} : Refusal{Why::NotAPackWorld, {}, 0};
    }
    // A pack that is the file itself is named after the user's file, not the numbered copy of it.
    walk(outer, "", safeFolderName(stem(unnumberedName(baseName(name)))), 0);
    if (m_out.packs.empty() && m_worlds.empty()) throw whatElse(outer);
    // The game opens files by their ending: say which one this file should have.
    if (zipEnding)
        throw Refusal{Why::ZipEnding, m_out.packs.size() == 1 && m_worlds.empty() ? ".mcpack" : ".mcaddon", 0};
    if (!isPackExtension(name)) throw Refusal{Why::WrongExtension, safeText(name, 80), 0};
}

void Run::checkEntries(const Archive& a) {
    std::set<std::string_view> names;
    std::set<std::string_view> folders;  // every folder some entry lies in, or is
    for (const Entry& e : a.entries()) {
        if (const Fault why = unsafeEntryName(e.name); why != Fault::None)
            throw Refusal::of(Why::UnsafeName, why, safeText(e.name, 80));
        if (!names.insert(e.name).second) throw Refusal{Why::DuplicateName, safeText(e.name, 80), 0};
        if (++m_entries > m_limits.maxEntries) throw Refusal{Why::TooManyEntries, {}, m_limits.maxEntries};
        if (m_declared + e.size < m_declared || m_declared + e.size > m_limits.maxTotalBytes)
            throw Refusal{Why::UnpacksTooLarge, {}, m_limits.maxTotalBytes};
        m_declared += e.size;
        const std::string_view n = e.name;
        for (auto slash = n.find('/'); slash != std::string_view::npos; slash = n.find('/', slash + 1))
            folders.insert(n.substr(0, slash));
    }
    for (const Entry& e : a.entries())
        if (!e.folder && folders.count(e.name)) throw Refusal{Why::FileAndFolder, safeText(e.name, 80), 0};
}

// Which packs an archive holds, as the game looks for them: the archive itself is a pack when a
// manifest.json is at its root; otherwise each top-level folder with a manifest.json of its own is
// a pack, and each archive at the top level is opened and looked into the same way.
void Run::walk(const Archive& a, const std::string& label, const std::string& folderName, int depth) {
    checkEntries(a);
    auto& packs = m_out.packs;
    const auto& entries = a.entries();
    // The exact name first; one that differs only in case is taken when there is no exact one.
    std::optional<std::size_t> root;
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].name == "manifest.json" || (!root && isManifestName(entries[i].name))) root = i;
    if (root) {
        m_candidates.push_back({&a, *root, "", label + entries[*root].name, folderName, packs.size()});
        packs.emplace_back();
        return;
    }
    std::map<std::string, std::optional<std::size_t>> folders;  // top folder -> its manifest
    std::map<std::string, std::string> deeper;                  // top folder -> a manifest below it
    std::set<std::string> worldFolders;                         // top folders with a level.dat
    std::vector<std::size_t> nested;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string& n = entries[i].name;
        if (ignored(n)) continue;
        const auto slash = n.find('/');
        if (slash == std::string::npos) {
            if (isPackExtension(n)) nested.push_back(i);
            continue;
        }
        const std::string top = n.substr(0, slash + 1);
        auto& manifest = folders[top];
        if (entries[i].folder) continue;
        const std::string rest = n.substr(slash + 1);
        if (lower(rest) == "level.dat") worldFolders.insert(top);
        if (isManifestName(rest) && (!manifest || rest == "manifest.json"))
            manifest = i;
        else if (isManifestName(baseName(rest)) && !deeper.count(top))
            deeper[top] = n;
    }
    for (const auto& [top, manifest] : folders) {
        if (worldFolders.count(top) && !manifest) {
            // A world given as its folder: taken as the game takes a .mcworld inside the add-on. (With
            // a manifest of its own it is a world template, a pack.)
            m_worlds.push_back({&a, top, label + top, {}});
        } else if (manifest) {
            m_candidates.push_back({&a, *manifest, top, label + entries[*manifest].name,
                                    safeFolderName(top.substr(0, top.size() - 1)), packs.size()});
            packs.emplace_back();
        } else if (auto d = deeper.find(top); d != deeper.end()) {
            // The game reads pack folders at the top only: this is a folder of pack folders.
            PackItem item;
            item.where = label + safeText(top, 120);
            item.refusal = {Why::NestedFolder, safeText(d->second, 120), 0};
            packs.push_back(std::move(item));
        }
    }
    for (const std::size_t i : nested) openNested(a, i, label, depth);
}

// A .mcpack inside the file: unpacked to a scratch file, then read as an archive of its own.
void Run::openNested(const Archive& a, std::size_t i, const std::string& label, int depth) {
    checkCancel();
    const auto& entries = a.entries();
    const std::string& n = entries[i].name;
    if (depth >= m_limits.maxNesting)
        throw Refusal{Why::NestedTooDeep, {}, static_cast<std::uint64_t>(m_limits.maxNesting)};
    const fs::path file = m_tx.scratch() / std::to_string(m_archives.size());
    const int fd = m_tx.createFile(file);
    std::uint64_t done = 0;
    Defect error;
    const auto r = a.extract(i, fd, std::min(m_limits.maxFileBytes, m_limits.maxTotalBytes - m_written), done, error);
    ::close(fd);
    if (r == Archive::Read::TooLarge && (entries[i].size > m_limits.maxFileBytes || done > m_limits.maxFileBytes))
        throw Refusal{Why::TooLarge, safeText(n, 80), m_limits.maxFileBytes};
    if (r != Archive::Read::Ok) throw refusalOf(r, n, error, m_limits);
    count(done);
    Archive::Opened why{};
    auto archive = Archive::open(file.string(), entriesLeft(), why, error);
    if (!archive) {
        const Refusal refusal = refusalOf(why, error, m_limits);
        if (why != Archive::Opened::NotZip && why != Archive::Opened::CutShort && why != Archive::Opened::Damaged)
            throw refusal;
        PackItem item;
        item.where = safeText(n, 80);
        item.refusal = refusal;
        m_out.packs.push_back(std::move(item));
        return;
    }
    checkShape(*archive, done);
    const Archive& held = *archive;
    m_archives.push_back(std::move(archive));
    if (isWorldExtension(n)) {
        checkEntries(held);
        m_worlds.push_back({&held, "", label + safeText(n, 80), levelDatAt(held, "") ? Refusal{} : whyNoWorld(held)});
        return;
    }
    const std::size_t before = m_out.packs.size();
    walk(held, label + safeText(n, 80) + " > ", safeFolderName(stem(n)), depth + 1);
    if (m_out.packs.size() == before) {
        PackItem item;
        item.where = safeText(n, 80);
        item.refusal = {Why::NotAPackFiles, {}, held.entries().size()};
        m_out.packs.push_back(std::move(item));
    }
}

// A header.name the pack's texts/*.lang files define (a key such as "pack.name") is shown as the game
// shows it: the display language's text, else en_US's.
void Run::localNames(const Candidate& c, PackItem& item) const {
    if (item.name.empty()) return;
    item.localNames = langNames(*c.archive, c.prefix, item.name);
    for (const auto& [code, text] : item.localNames)
        if (code == "en_US") item.name = text;
}

void Run::readManifests() {
    m_manifests.assign(m_out.packs.size(), std::nullopt);
    for (const Candidate& c : m_candidates) {
        PackItem& item = m_out.packs[c.item];
        item.where = safeText(c.where, 160);
        std::string text;
        Defect error;
        const auto r = c.archive->readText(c.manifest, kMaxManifestBytes, text, error);
        if (r == Archive::Read::TooLarge) {
            item.refusal = Refusal::of(Why::ManifestUnreadable, Fault::LargerThan, {}, 0, kMaxManifestBytes);
            continue;
        }
        if (r != Archive::Read::Ok) throw refusalOf(r, item.where, error, m_limits);
        Manifest m;
        item.refusal = readManifest(text, m);
        item.name = m.name;
        localNames(c, item);
        if (item.refusal) continue;
        item.uuid = m.uuid;
        item.version = m.version.text();
        item.kind = m.kind;
        m_manifests[c.item] = std::move(m);
    }
}

// What the game holds decides import, replace or keep. Behaviour and resource packs (and every other
// kind) share one space of UUIDs, in the game and in the file: of two copies of one UUID in the file
// the higher version is taken (the first of equal ones) and the other refused.
void Run::decide() {
    auto& packs = m_out.packs;
    std::vector<std::string> unreadable;
    {
        Importer scanner(m_root.string(), m_limits);
        m_held = scanner.installed(&unreadable);
    }
    auto heldOf = [&](const std::string& uuid) -> const InstalledPack* {
        for (const auto& h : m_held)
            if (h.uuid == uuid) return &h;
        return nullptr;
    };
    std::map<std::string, std::size_t> taken;  // uuid -> the item taken
    for (std::size_t i = 0; i < packs.size(); ++i) {
        if (!m_manifests[i]) continue;
        const auto [it, fresh] = taken.emplace(m_manifests[i]->uuid, i);
        if (!fresh && compare(m_manifests[i]->version, m_manifests[it->second]->version) > 0) it->second = i;
    }
    m_replaces.assign(packs.size(), nullptr);
    for (std::size_t i = 0; i < packs.size(); ++i) {
        if (!m_manifests[i]) continue;
        PackItem& item = packs[i];
        const Manifest& m = *m_manifests[i];
        if (const std::size_t keep = taken.at(m.uuid); keep != i) {
            item.result = Result::Refused;
            item.refusal = {Why::SameUuidTwice, packs[keep].where, 0};
            continue;
        }
        const InstalledPack* h = heldOf(m.uuid);
        if (!unreadable.empty() && (!h || compare(h->version, m.version) < 0)) {
            // What such a folder holds may be this very pack: a second copy is not put beside it.
            item.result = Result::Refused;
            item.refusal = {Why::InstalledUnreadable, safeText(unreadable.front(), 160), 0};
            continue;
        }
        if (!h) {
            item.result = Result::Imported;
        } else if (compare(h->version, m.version) >= 0) {
            item.result = Result::AlreadyThere;
            item.previous = h->version.text();
            item.folder = h->folder;
        } else {
            item.result = Result::Replaced;
            item.previous = h->version.text();
            m_replaces[i] = h;
        }
    }
    // While the game runs it keeps what its folder holds open: nothing there is replaced.
    if (!m_running.empty()) {
        if (std::any_of(packs.begin(), packs.end(), [](const PackItem& p) { return p.result == Result::Replaced; }))
            throw Refusal{Why::GameRunning, m_running, 0};
        m_out.gameRunning = true;
    }
    for (std::size_t i = 0; i < packs.size(); ++i) {
        if (!m_manifests[i] || packs[i].result == Result::Refused) continue;
        for (const Dependency& d : m_manifests[i]->dependencies)
            if (!d.uuid.empty() && !builtInModule(d.uuid) && !taken.count(d.uuid) && !heldOf(d.uuid))
                packs[i].needs.push_back({d.uuid, d.version});
    }
    decideWorlds();
}

// The first world the game would take is imported; an add-on's further ones are left, as the game
// imports one world from a file. A world file whose world is refused is refused as a whole.
void Run::decideWorlds() {
    for (std::size_t i = 0; i < m_worlds.size(); ++i) {
        const WorldFound& found = m_worlds[i];
        if (m_world) {
            ++m_out.worldsLeft;
            continue;
        }
        WorldItem item;
        if (found.refusal) {
            item.where = safeText(found.where, 160);
            item.refusal = found.refusal;
        } else {
            item = readWorld(found, m_held);
            broughtBySameFile(item);
        }
        if (!item.refusal) {
            item.result = Result::Imported;
            m_world = m_out.worlds.size();
            m_worldFound = i;
        } else if (found.where.empty()) {
            throw item.refusal;
        }
        m_out.worlds.push_back(std::move(item));
    }
}

// A pack the world names that the same file brings into the game (an add-on of a world and the
// packs it uses) is not one the user has to find: it is there once the file is in.
void Run::broughtBySameFile(WorldItem& world) const {
    for (WorldPack& p : world.packs) {
        if (p.carried || p.inGame) continue;
        for (std::size_t k = 0; k < m_out.packs.size(); ++k) {
            const PackItem& item = m_out.packs[k];
            if (!m_manifests[k] || m_manifests[k]->uuid != p.uuid || item.result == Result::Refused) continue;
            p.fromFile = true;
            p.kind = item.kind;
            p.name = item.name;
            p.localNames = item.localNames;
        }
    }
}

// Unpacks each pack to go in into a hidden folder beside its place.
void Run::stage() {
    // Every archive's entries are known now, those inside the file's own archives included.
    if (m_archives.size() > 1) {
        if (m_progress) m_progress->total = m_declared;
        checkRoom(m_declared);
    }
    std::set<std::string> names;  // places chosen so far: "behavior_packs/Mobs"
    for (const Candidate& c : m_candidates) {
        PackItem& item = m_out.packs[c.item];
        if (item.result != Result::Imported && item.result != Result::Replaced) continue;
        const std::string parent = kindFolder(item.kind);
        std::string name, replaces;
        if (const InstalledPack* h = m_replaces[c.item]) {
            replaces = h->folder;
            if (fs::path(h->folder).parent_path() == parent) name = fs::path(h->folder).filename().string();
        }
        if (name.empty()) {
            std::error_code ec;
            name = c.folderName;
            for (int n = 2;
                 fs::exists(fs::symlink_status(m_root / parent / name, ec)) || names.count(parent + "/" + name); ++n)
                name = c.folderName + "_" + std::to_string(n);
        }
        names.insert(parent + "/" + name);
        unpack(c, m_tx.stage(parent, name, replaces));
        item.folder = parent + "/" + name;
    }
    if (m_world) {
        // A new folder of its own, whatever the file is called: the same file twice is two worlds.
        WorldItem& item = m_out.worlds[*m_world];
        const WorldFound& found = m_worlds[*m_worldFound];
        std::error_code ec;
        std::string name = newWorldFolderName();
        while (fs::exists(fs::symlink_status(m_root / kWorldsFolder / name, ec))) name = newWorldFolderName();
        const std::size_t levelDat = levelDatAt(*found.archive, found.prefix).value_or(static_cast<std::size_t>(-1));
        unpack(*found.archive, found.prefix, levelDat, "level.dat", m_tx.stage(kWorldsFolder, name));
        item.folder = std::string(kWorldsFolder) + "/" + name;
        if (!item.icon.empty()) item.icon = item.folder + "/" + item.icon;
    }
    checkCancel();
}

void Run::unpack(const Archive& a, const std::string& prefix, std::size_t named, const char* name,
                 const fs::path& target) {
    const auto& entries = a.entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        if (!startsWith(e.name, prefix) || e.name.size() == prefix.size() || ignored(e.name)) continue;
        checkCancel();
        // The manifest (a world's level.dat) is written under the name the game looks for.
        std::string rel = i == named ? std::string(name) : e.name.substr(prefix.size());
        // A world's land goes where the game looks for it, whatever the case of its folder ("Db/").
        if (std::string_view(name) == "level.dat" && lower(rel.substr(0, 3)) == "db/") rel.replace(0, 3, "db/");
        const fs::path out = target / rel;
        std::error_code ec;
        const auto type = fs::symlink_status(out, ec).type();
        if (e.folder) {
            if (type != fs::file_type::not_found && type != fs::file_type::directory)
                throw Refusal{Why::FileAndFolder, safeText(e.name, 80), 0};
            m_tx.makeFolders(out);
            continue;
        }
        if (type == fs::file_type::directory) throw Refusal{Why::FileAndFolder, safeText(e.name, 80), 0};
        if (type != fs::file_type::not_found) throw Refusal{Why::DuplicateName, safeText(e.name, 80), 0};
        m_tx.makeFolders(out.parent_path());
        const int fd = m_tx.createFile(out);
        std::uint64_t done = 0;
        Defect error;
        const auto r = a.extract(i, fd, m_limits.maxTotalBytes - m_written, done, error);
        ::close(fd);
        if (r != Archive::Read::Ok) throw refusalOf(r, e.name, error, m_limits);
        count(done);
    }
}

// Into place together, or the game folder as it was.
void Run::commit() {
    m_tx.commit();
}

}  // namespace

Importer::Importer(std::string gameFolder, Limits limits) : m_game(std::move(gameFolder)), m_limits(limits) {}

std::vector<InstalledPack> Importer::installed(std::vector<std::string>* unreadable) const {
    std::vector<InstalledPack> r;
    for (const PackKind kind : kKinds) {
        std::error_code ec;
        const fs::path dir = fs::path(m_game) / kindFolder(kind);
        const auto type = fs::status(dir, ec).type();
        if (type == fs::file_type::not_found) continue;
        if (type != fs::file_type::directory) {
            if (unreadable && type != fs::file_type::regular) unreadable->push_back(kindFolder(kind));
            continue;
        }
        std::vector<fs::path> folders;
        auto it = fs::directory_iterator(dir, ec);
        for (; !ec && it != fs::directory_iterator(); it.increment(ec))
            if (std::error_code e; it->path().filename().string()[0] != '.' && it->is_directory(e))
                folders.push_back(it->path());
        if (ec && unreadable) unreadable->push_back(kindFolder(kind));
        std::sort(folders.begin(), folders.end());
        for (const auto& f : folders) {
            std::string text;
            const std::string folder = std::string(kindFolder(kind)) + "/" + f.filename().string();
            const SmallFile read = readSmallFile(f / "manifest.json", kMaxManifestBytes, text);
            if (read == SmallFile::Unreadable && unreadable) unreadable->push_back(folder);
            if (read != SmallFile::Ok) continue;
            Manifest m;
            if (readManifest(text, m)) continue;
            r.push_back({m.uuid, m.version, kind, folder});
        }
    }
    return r;
}

std::vector<std::string> Importer::recover() {
    std::error_code ec;
    if (!fs::is_directory(m_game, ec)) return {};
    const fs::path root = fs::canonical(m_game, ec);
    if (ec) return {};
    Refusal why;
    GameFolderLock lock(root, why);
    if (why) return {"the game folder is not recovered: " + reasonWords(why, "en")};
    return recoverGameFolder(root);
}

std::uint64_t roomNeeded(std::uint64_t unpacked) {
    const std::uint64_t extra = unpacked / 32 + (8ull << 20);
    return unpacked > kNoLimit - extra ? kNoLimit : unpacked + extra;
}

std::uint64_t freeBytes(const std::string& folder) {
    struct statvfs st {};
    if (::statvfs(folder.c_str(), &st) != 0) return 0;
    return std::uint64_t(st.f_bavail) * st.f_frsize;
}

FileOutcome Importer::importFile(const std::string& path, const std::string& name, const std::atomic<bool>* cancel,
                                 Progress* progress) {
    const std::string shown = name.empty() ? fs::path(path).filename().string() : name;
    FileOutcome out;
    out.file = safeText(shown, 200);
    std::error_code ec;
    fs::create_directories(m_game, ec);
    const fs::path root = fs::canonical(m_game, ec);
    if (ec) {
        out.refusal = Refusal::of(Why::WriteFailed, Fault::GameFolderUnmade, {}, ec.value());
        return out;
    }
    GameFolderLock lock(root, out.refusal);
    if (out.refusal) return out;
    m_recovered = recoverGameFolder(root);
    return Run(root, m_limits, cancel, m_hook, m_running, progress).go(path, shown);
}

std::vector<std::string> logLines(const FileOutcome& o) {
    std::vector<std::string> r;
    auto add = [&](const std::string& line) { r.push_back(safeText(line, 600)); };
    if (o.refusal) {
        add("refused " + o.file + ": " + reasonWords(o.refusal, "en"));
        return r;
    }
    for (const PackItem& p : o.packs) {
        const std::string label = kindWords(p.kind, "en") + " \"" + p.name + "\" ";
        switch (p.result) {
            case Result::Imported:
                add("imported " + label + p.version + " from " + o.file + " into " + p.folder);
                break;
            case Result::Replaced:
                add("replaced " + label + p.previous + " with " + p.version + " from " + o.file + " in " + p.folder);
                break;
            case Result::AlreadyThere:
                add("skipped " + label + p.version + " from " + o.file + ": the game already holds version " +
                    p.previous);
                break;
            case Result::Refused:
                add("refused " + (p.name.empty() ? std::string() : "\"" + p.name + "\" at ") + p.where + " from " +
                    o.file + ": " + reasonWords(p.refusal, "en"));
                break;
        }
        for (const Need& n : p.needs) add(label + "from " + o.file + " " + needWords(n, "en"));
    }
    for (const WorldItem& w : o.worlds) {
        const std::string label = "world \"" + w.name + "\"";
        if (w.result == Result::Imported) {
            add("imported " + label + " from " + o.file + " into " + w.folder);
            for (const WorldPack& p : w.packs)
                if (!p.carried && !p.inGame && !p.fromFile)
                    add(label + " from " + o.file + " uses " + kindWords(p.kind, "en") + " " + p.uuid + " " +
                        p.version + ", which it does not carry");
        } else {
            add("refused " + label + (w.where.empty() ? "" : " at " + w.where) + " from " + o.file + ": " +
                reasonWords(w.refusal, "en"));
        }
    }
    if (o.worldsLeft) add("left " + std::to_string(o.worldsLeft) + " further worlds of " + o.file);
    return r;
}

}  // namespace packs
