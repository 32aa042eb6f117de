/*
 * Builds the list of packs and worlds a game folder holds, and reads which packs an archive file
 * offers. listGameFolder turns each pack or world folder into an item, then joins the items by
 * UUID to find duplicate copies, packs a world uses and packs it lacks. Sizes, icons and updates
 * are filled in by later passes over the same Inventory; markUpdates relies on the UUIDs and extra
 * flags that listGameFolder sets, and can take its list from packsInFolder. A folder whose
 * manifest or level.dat cannot be used still becomes an item, with the reason in its problem.
 */
#include "inventory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <set>

#include "archive.h"
#include "importer.h"
#include "text.h"
#include "world.h"

namespace packs {

namespace {

// Ties a kind of pack to its folder. The order of the table matters: packs are listed in it, so
// between equal versions of one UUID a copy in behavior_packs comes before one in resource_packs
// and is taken as the one in use.
struct KindPlace {
    ItemKind kind;
    const char* folder;
};
constexpr KindPlace kPackPlaces[] = {{ItemKind::Behavior, "behavior_packs"},
                                     {ItemKind::Resource, "resource_packs"},
                                     {ItemKind::Skin, "skin_packs"},
                                     {ItemKind::WorldTemplate, "world_templates"}};

// Reads a small file whole. Opened without waiting (a FIFO planted where a manifest should be would
// otherwise hold the list until someone writes to it) and read only when it is a regular file.
bool readSmall(const std::string& path, std::size_t cap, std::string& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return false;
    struct stat st {};
    // Asked of the open descriptor, not of the path, so the file checked is the file read even if
    // the name is replaced meanwhile. The size is held against the cap before the buffer is sized
    // by it; a file of exactly cap bytes still passes.
    const bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) <= cap;
    if (ok) {
        out.resize(static_cast<std::size_t>(st.st_size));
        std::size_t done = 0;
        while (done < out.size()) {
            const ssize_t n = ::read(fd, out.data() + done, out.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        // Cuts off what was not read, so a file that shrank after the size was taken leaves no
        // zero bytes at the end of the text.
        out.resize(done);
    }
    ::close(fd);
    return ok;
}

// stat follows links, so a link to a folder counts as a folder and a dangling link does not.
bool isFolder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool isRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The folders of `dir` the game would look at, sorted: not hidden, folders (or links to folders).
std::vector<std::string> subfolders(const std::string& dir) {
    std::vector<std::string> r;
    DIR* d = ::opendir(dir.c_str());
    if (!d) return r;
    while (const dirent* e = ::readdir(d)) {
        const std::string n = e->d_name;
        // The leading dot also rules out "." and "..", which would otherwise list the folder
        // itself and its parent as packs.
        if (n.empty() || n[0] == '.') continue;
        if (isFolder(dir + "/" + n)) r.push_back(n);
    }
    ::closedir(d);
    // readdir gives names in no fixed order; sorting keeps the list stable and decides which of
    // two equal versions counts as the first.
    std::sort(r.begin(), r.end());
    return r;
}

// Drops a UTF-8 byte order mark, then cuts at the first line break of either style: "My
// world\r\nmore" gives "My world". Without a line break find_first_of returns npos and substr
// keeps the whole text.
std::string firstLine(std::string text) {
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
    return text.substr(0, text.find_first_of("\r\n"));
}

// Tells a translation key from a plain name: "pack.name" is looked up in the language files, while
// "My pack" and "pack. one" are shown as they are.
bool looksLikeKey(const std::string& name) {
    return name.find('.') != std::string::npos && name.find(' ') == std::string::npos && name.rfind("pack.", 0) == 0;
}

// Reads one pack folder into an item. The UUID is set only when the manifest is accepted, and an
// empty UUID keeps the item out of the duplicate, world and update matching done later. The shown
// name falls back to the folder's name when nothing readable is left of the manifest's.
GameItem readPack(const std::string& base, ItemKind kind, const std::string& parent, const std::string& folder) {
    GameItem item;
    item.kind = kind;
    item.base = base;
    item.folder = parent + "/" + folder;
    const std::string full = base + "/" + item.folder;
    std::string text;
    Manifest m;
    if (!readSmall(full + "/manifest.json", kMaxManifestBytes, text)) {
        item.problem = "no manifest.json that can be read";
    } else if (Refusal r = readManifest(text, m)) {
        item.problem = "its manifest.json cannot be used";
        item.rawName = m.name;
    } else {
        item.uuid = m.uuid;
        item.parsed = m.version;
        item.version = m.version.text();
        item.rawName = m.name;
        if (looksLikeKey(m.name)) {
            // The game's own rule: the player's language, else en_US.
            item.names = langNamesInFolder(full, m.name);
            const auto en =
                std::find_if(item.names.begin(), item.names.end(), [](const auto& n) { return n.first == "en_US"; });
            if (en != item.names.end())
                item.rawName = en->second;
            else if (!item.names.empty())
                item.rawName = item.names.front().second;
        }
    }
    item.name = plainLevelName(item.rawName);
    if (item.name.empty()) item.name = plainLevelName(folder);
    return item;
}

// What a world needs until the packs are indexed: the references it names can be settled as used,
// carried or missing only once every pack folder has been read.
struct WorldRead {
    GameItem item;
    std::vector<WorldPackRef> named;
    std::set<std::string> carried;  // UUIDs of the packs inside the world
};

// Reads one world folder. A bad level.dat is noted but does not end the reading, so the world
// still gets a name and its pack lists. The name comes from levelname.txt, else from level.dat,
// else from the folder.
WorldRead readWorldFolder(const std::string& base, const std::string& folder) {
    WorldRead w;
    GameItem& item = w.item;
    item.kind = ItemKind::World;
    item.base = base;
    item.folder = std::string(kWorldsFolder) + "/" + folder;
    const std::string full = base + "/" + item.folder;
    std::string bytes;
    LevelDat level;
    if (!readSmall(full + "/level.dat", kMaxLevelDatBytes, bytes)) {
        item.problem = "no level.dat that can be read";
    } else if (Refusal r = readLevelDat(bytes, level)) {
        item.problem = "its level.dat cannot be read";
    }
    std::string txt;
    if (readSmall(full + "/levelname.txt", kMaxLevelNameBytes, txt)) {
        const std::string line = firstLine(txt);
        // A first line with nothing showable in it is passed over, which leaves rawName empty and
        // lets the name from level.dat step in.
        if (!plainLevelName(line).empty()) item.rawName = safeText(line, 400);
    }
    if (item.rawName.empty()) item.rawName = level.levelName;
    item.name = plainLevelName(item.rawName);
    if (item.name.empty()) item.name = plainLevelName(folder);
    item.minimumVersion = versionText(level.minimumVersion);
    item.version = versionText(level.lastOpened);
    item.lastPlayed = level.lastPlayed;
    for (const char* list : {"world_behavior_packs.json", "world_resource_packs.json"}) {
        std::string text, error;
        if (readSmall(full + "/" + list, kMaxPackListBytes, text)) readPackList(text, w.named, error);
    }
    for (const char* inside : {"behavior_packs", "resource_packs"})
        for (const auto& p : subfolders(full + "/" + inside)) {
            std::string text;
            Manifest m;
            if (readSmall(full + "/" + inside + "/" + p + "/manifest.json", kMaxManifestBytes, text) &&
                !readManifest(text, m))
                w.carried.insert(m.uuid);
        }
    return w;
}

bool isPack(ItemKind k) {
    return k != ItemKind::World;
}

// Adds up the sizes of regular files below path. lstat keeps links inside from being followed, so
// a link back to a parent cannot loop and files elsewhere are not counted; path itself may be a
// link, as opendir follows it. Each level keeps its directory open while deeper ones are walked,
// so the depth limit bounds open descriptors as well as the stack. What cannot be opened adds
// nothing.
void walkSize(const std::string& path, std::uint64_t& total, int depth) {
    if (depth > 64) return;
    DIR* d = ::opendir(path.c_str());
    if (!d) return;
    while (const dirent* e = ::readdir(d)) {
        const std::string n = e->d_name;
        if (n == "." || n == "..") continue;
        const std::string p = path + "/" + n;
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode))
            walkSize(p, total, depth + 1);
        else if (S_ISREG(st.st_mode))
            total += static_cast<std::uint64_t>(st.st_size);
    }
    ::closedir(d);
}

}  // namespace

const char* itemKindWord(ItemKind kind) {
    switch (kind) {
        case ItemKind::Behavior:
            return "behavior";
        case ItemKind::Resource:
            return "resource";
        case ItemKind::Skin:
            return "skin";
        case ItemKind::WorldTemplate:
            return "world_template";
        case ItemKind::World:
            return "world";
    }
    // Reached by a value that no case names; running off the end of the function would be
    // undefined behaviour.
    return "pack";
}

// Packs come from the game folder alone, worlds from it and from worldFolders. Duplicates are
// settled before the worlds are joined, so that a world is credited to the copy the game uses.
// Worlds are appended last, and the map holds indexes, which stay valid when the vector grows.
Inventory listGameFolder(const std::string& gameFolder, const std::vector<std::string>& worldFolders) {
    Inventory inv;
    inv.gameFolder = gameFolder;
    for (const KindPlace& place : kPackPlaces)
        for (const auto& f : subfolders(gameFolder + "/" + place.folder))
            inv.items.push_back(readPack(gameFolder, place.kind, place.folder, f));

    std::vector<WorldRead> worlds;
    std::vector<std::string> bases{gameFolder};
    // Keeps a folder given twice, or the game folder given again, from listing its worlds twice.
    for (const auto& w : worldFolders)
        if (std::find(bases.begin(), bases.end(), w) == bases.end()) bases.push_back(w);
    for (const auto& base : bases)
        for (const auto& f : subfolders(base + "/" + kWorldsFolder)) worlds.push_back(readWorldFolder(base, f));

    // One UUID in several folders: the game takes the highest version (the first folder of equal
    // ones); the others are extra. Behaviour and resource packs share one space of UUIDs.
    std::map<std::string, std::size_t> used;  // uuid -> the item the game uses
    for (std::size_t i = 0; i < inv.items.size(); ++i) {
        const GameItem& it = inv.items[i];
        if (it.uuid.empty()) continue;
        const auto [at, fresh] = used.emplace(it.uuid, i);
        // Only a strictly higher version takes over. With A at 1.0.0, B at 1.2.0 and C at 1.2.0
        // the index moves from A to B and stays there.
        if (!fresh && compare(it.parsed, inv.items[at->second].parsed) > 0) at->second = i;
    }
    for (std::size_t i = 0; i < inv.items.size(); ++i) {
        GameItem& it = inv.items[i];
        if (it.uuid.empty()) continue;
        const std::size_t u = used.at(it.uuid);
        // Every copy but the used one points to the used one, which in turn keeps the first extra
        // only: in the example above A and C name B, and B names A.
        if (u != i) {
            it.extra = true;
            it.duplicateOf = inv.items[u].folder;
            if (inv.items[u].duplicateOf.empty()) inv.items[u].duplicateOf = it.folder;
        }
    }
    for (WorldRead& w : worlds) {
        std::set<std::string> seen;
        for (const WorldPackRef& ref : w.named) {
            // A pack named in both of the world's lists counts once.
            if (!seen.insert(ref.uuid).second) continue;
            // References are matched by UUID alone. A pack in the game folder is credited even if
            // the world carries its own copy; only one found in neither place is missing.
            if (const auto u = used.find(ref.uuid); u != used.end()) {
                GameItem& pack = inv.items[u->second];
                pack.usedBy.push_back(w.item.name);
                pack.usedByFolders.push_back(w.item.folder);
            } else if (!w.carried.count(ref.uuid)) {
                w.item.missing.push_back(ref);
            }
        }
        inv.items.push_back(std::move(w.item));
    }
    return inv;
}

// Kept apart from the listing because it walks the whole folder. The icon is cleared first, so
// measuring again forgets a picture that has gone.
void measureItem(GameItem& item) {
    const std::string full = item.base + "/" + item.folder;
    item.size = folderSize(full);
    item.icon.clear();
    const std::string icon = full + (item.kind == ItemKind::World ? "/world_icon.jpeg" : "/pack_icon.png");
    if (isRegularFile(icon)) item.icon = icon;
    item.measured = true;
}

void measure(Inventory& inventory, const std::atomic<bool>* cancel) {
    for (GameItem& item : inventory.items) {
        // Checked between items, so a cancelled run leaves whole items: those done are marked
        // measured, the rest are as they were.
        if (cancel && cancel->load()) return;
        measureItem(item);
    }
}

void markUpdates(Inventory& inventory, const std::vector<ShippedPack>& shipped) {
    for (GameItem& item : inventory.items) {
        // An extra copy gets no update mark, since the game uses the other copy and that one is
        // marked instead.
        if (!isPack(item.kind) || item.uuid.empty() || item.extra) continue;
        for (const ShippedPack& s : shipped)
            if (s.uuid == item.uuid && compare(s.version, item.parsed) > 0) {
                item.update = s.version.text();
                item.updateFile = s.file;
            }
    }
}

// Takes a path relative to the base or the full one, with or without trailing slashes. Worlds
// under different bases can share a relative path; the first listed is then returned, and the full
// path tells them apart. The pointer goes into inventory.items and lasts only until that vector
// changes.
const GameItem* findItem(const Inventory& inventory, const std::string& folder) {
    std::string f = folder;
    while (f.size() > 1 && f.back() == '/') f.pop_back();
    for (const GameItem& item : inventory.items)
        if (item.folder == f || item.base + "/" + item.folder == f) return &item;
    return nullptr;
}

// Joins the remarks that apply with "; ", as in "the game uses this copy; behavior_packs/A is
// extra; the app has version 1.3.0 (Update)". With no remark the text is empty.
std::string noteText(const GameItem& item) {
    std::vector<std::string> parts;
    if (!item.duplicateOf.empty())
        parts.push_back(item.extra ? "duplicate of " + item.duplicateOf + " (the game uses that one)"
                                   : "the game uses this copy; " + item.duplicateOf + " is extra");
    if (!item.missing.empty()) {
        std::string needs = "needs";
        for (std::size_t i = 0; i < item.missing.size(); ++i)
            needs += (i ? ", " : " ") + item.missing[i].uuid +
                     (item.missing[i].version.empty() ? "" : " " + item.missing[i].version);
        parts.push_back(needs);
    }
    if (!item.update.empty()) parts.push_back("the app has version " + item.update + " (Update)");
    if (!item.problem.empty()) parts.push_back(item.problem);
    std::string r;
    for (const auto& p : parts) r += (r.empty() ? "" : "; ") + p;
    return r;
}

// Makes text fit for one line of output: malformed bytes, control characters and marks that break
// lines or turn the writing direction are dropped, the rest is copied a whole character at a time.
std::string lineSafe(const std::string& text, std::size_t maxBytes) {
    std::string r;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n = utf8Length(text, i);
        if (n == 0) {
            ++i;
            continue;
        }
        const std::string_view c(text.data() + i, n);
        i += n;
        // char may be signed, and bytes from 0x80 up would then be negative and compare wrongly
        // with the constants below.
        const auto b = static_cast<unsigned char>(c[0]);
        if (n == 1 && (b < 0x20 || b == 0x7F)) continue;
        if (n == 2 && b == 0xC2 && static_cast<unsigned char>(c[1]) < 0xA0) continue;  // C1 controls
        // E2 80 starts U+2000 to U+203F, and the third byte less 0x80 is the offset: A8 gives
        // 0x28, so U+2028.
        if (n == 3 && b == 0xE2 && static_cast<unsigned char>(c[1]) == 0x80) {
            const auto t = static_cast<unsigned char>(c[2]);
            // U+2028, U+2029 (line and paragraph separators), U+200E/F and U+202A-E (marks and
            // embeddings)
            if (t == 0xA8 || t == 0xA9 || t == 0x8E || t == 0x8F || (t >= 0xAA && t <= 0xAE)) continue;
        }
        if (n == 3 && b == 0xE2 && static_cast<unsigned char>(c[1]) == 0x81) {
            const auto t = static_cast<unsigned char>(c[2]);
            if (t >= 0xA6 && t <= 0xA9) continue;  // U+2066-2069: isolates
        }
        if (n == 2 && b == 0xD8 && static_cast<unsigned char>(c[1]) == 0x9C) continue;  // U+061C
        if (n == 2 && b == 0xC2 && static_cast<unsigned char>(c[1]) == 0x85) continue;  // NEL
        // Only kept characters count, and the cut falls between characters. The ellipsis comes on
        // top of maxBytes: "abcde" with a limit of 4 gives "abcd" and three bytes more.
        if (r.size() + n > maxBytes) return r + "\xE2\x80\xA6";
        r.append(c);
    }
    return r;
}

std::uint64_t folderSize(const std::string& path) {
    std::uint64_t total = 0;
    walkSize(path, total, 0);
    return total;
}

}  // namespace packs

namespace packs {

// Collects the manifests that can be used. `whole` tells two empty results apart: it is false when
// the archive cannot be opened or a manifest looked at fails, true when there was simply none to
// find.
std::vector<Manifest> manifestsInFile(const std::string& path, bool* whole) {
    std::vector<Manifest> out;
    if (whole) *whole = false;
    Archive::Opened why = Archive::Opened::Ok;
    Defect error;
    const auto archive = Archive::open(path, Limits{}.maxEntries, why, error);
    if (!archive) return out;
    bool all = true;
    const auto& entries = archive->entries();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const std::string& name = entries[i].name;
        if (entries[i].folder || !(name == "manifest.json" || name.ends_with("/manifest.json"))) continue;
        // At most two folders deep: "a/b/manifest.json" is read, "a/b/c/manifest.json" is not.
        if (std::count(name.begin(), name.end(), '/') > 2) continue;
        std::string text;
        Manifest m;
        if (archive->readText(i, kMaxManifestBytes, text, error) != Archive::Read::Ok || readManifest(text, m)) {
            all = false;
            continue;
        }
        out.push_back(std::move(m));
    }
    if (whole) *whole = all;
    return out;
}

std::vector<ShippedPack> packsInFile(const std::string& path) {
    std::vector<ShippedPack> out;
    // Without a slash rfind gives npos, and adding 1 wraps to 0, so the whole path is taken as the
    // file name.
    for (const Manifest& m : manifestsInFile(path))
        out.push_back({m.uuid, m.version, path.substr(path.rfind('/') + 1)});
    return out;
}

std::vector<ShippedPack> packsInFolder(const std::string& folder) {
    std::vector<ShippedPack> out;
    DIR* d = ::opendir(folder.c_str());
    if (!d) return out;
    std::vector<std::string> files;
    while (const dirent* e = ::readdir(d)) {
        // Lower case is for matching the ending only, so "Mobs.MCPACK" is found; the name is kept
        // as spelled, as the file system may tell cases apart.
        const std::string n = lower(e->d_name);
        if (endsWith(n, ".mcaddon") || endsWith(n, ".mcpack")) files.push_back(e->d_name);
    }
    ::closedir(d);
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        // Leaves out folders and devices that merely carry such a name before anything tries to
        // open them as archives.
        if (!isRegularFile(folder + "/" + f)) continue;
        const auto more = packsInFile(folder + "/" + f);
        out.insert(out.end(), more.begin(), more.end());
    }
    return out;
}

}  // namespace packs
