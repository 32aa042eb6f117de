#include "world_scan.h"

#include <cctype>
#include <set>
#include <string_view>

#include "manifest.h"
#include "text.h"
#include "world.h"

namespace packs {

namespace {

bool startsWith(std::string_view s, std::string_view head) {
    return s.substr(0, head.size()) == head;
}

std::optional<std::size_t> entryAt(const Archive& a, const std::string& name) {
    const auto& entries = a.entries();
    std::optional<std::size_t> found;
    const std::string l = lower(name);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].folder) continue;
        if (entries[i].name == name) return i;
        if (!found && lower(entries[i].name) == l) found = i;
    }
    return found;
}

// Whether some entry lies in the folder, its name in any case ("Db/" as well as "db/"), as the
// game's own files are found.
bool hasFolder(const Archive& a, const std::string& prefix) {
    const std::string l = lower(prefix);
    for (const Entry& e : a.entries())
        if (startsWith(lower(e.name), l)) return true;
    return false;
}

// A world of the other edition: region files, and no db/.
bool otherEdition(const Archive& a, const std::string& prefix) {
    bool region = false, db = false;
    for (const Entry& e : a.entries()) {
        if (!startsWith(e.name, prefix)) continue;
        const std::string rest = e.name.substr(prefix.size());
        if (startsWith(lower(rest), "db/")) db = true;
        if (startsWith(rest, "region/") && endsWith(lower(rest), ".mca")) region = true;
    }
    return region && !db;
}

Refusal readSmall(const Archive& a, std::size_t index, std::size_t limit, std::string& out) {
    Defect error;
    switch (a.readText(index, limit, out, error)) {
        case Archive::Read::Ok:
            return {};
        case Archive::Read::TooLarge:
            return Refusal::of(Why::LevelDatDamaged, Fault::LargerThan, {}, 0, limit);
        case Archive::Read::Unreadable:
            return Refusal::of(Why::CopyUnreadable, Fault::ReadCopy, {}, error.error);
        case Archive::Read::Damaged:
        case Archive::Read::WriteFailed:
            break;
    }
    return Refusal::of(Why::Damaged, error.fault, safeText(a.entries()[index].name, 80));
}

// The packs a world carries: each folder of its behavior_packs/ and resource_packs/ with a manifest.
void carried(const WorldFound& w, WorldItem& item) {
    const std::pair<const char*, PackKind> kinds[] = {{"behavior_packs/", PackKind::Behavior},
                                                      {"resource_packs/", PackKind::Resource}};
    const auto& entries = w.archive->entries();
    for (const auto& [folder, kind] : kinds) {
        const std::string base = w.prefix + folder;
        std::set<std::string> seen;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const std::string& n = entries[i].name;
            if (!startsWith(n, base) || entries[i].folder) continue;
            const std::string rest = n.substr(base.size());
            const auto slash = rest.find('/');
            if (slash == std::string::npos || lower(rest.substr(slash + 1)) != "manifest.json") continue;
            const std::string packFolder = rest.substr(0, slash);
            if (!seen.insert(packFolder).second || item.packs.size() >= 200) continue;
            WorldPack p;
            p.kind = kind;
            p.carried = true;
            p.name = safeText(packFolder, 80);
            std::string text;
            Manifest m;
            if (!readSmall(*w.archive, i, kMaxManifestBytes, text) && !readManifest(text, m)) {
                p.name = m.name.empty() ? p.name : m.name;
                if (!m.name.empty()) {
                    p.localNames = langNames(*w.archive, base + packFolder + "/", m.name);
                    for (const auto& [code, shown] : p.localNames)
                        if (code == "en_US") p.name = shown;
                }
                p.uuid = m.uuid;
                p.version = m.version.text();
            }
            item.packs.push_back(std::move(p));
        }
    }
}

// The packs its lists name that it does not carry.
void named(const WorldFound& w, const std::vector<InstalledPack>& held, WorldItem& item) {
    const std::pair<const char*, PackKind> lists[] = {{"world_behavior_packs.json", PackKind::Behavior},
                                                      {"world_resource_packs.json", PackKind::Resource}};
    std::set<std::string> known;
    for (const WorldPack& p : item.packs)
        if (!p.uuid.empty()) known.insert(p.uuid);
    for (const auto& [file, kind] : lists) {
        const auto at = entryAt(*w.archive, w.prefix + file);
        if (!at) continue;
        std::string text, error;
        std::vector<WorldPackRef> refs;
        // A list the game cannot read names nothing; it is read only when the world is opened.
        if (readSmall(*w.archive, *at, kMaxPackListBytes, text) || !readPackList(text, refs, error)) continue;
        for (const WorldPackRef& r : refs) {
            if (!known.insert(r.uuid).second || item.packs.size() >= 400) continue;
            WorldPack p;
            p.kind = kind;
            p.uuid = r.uuid;
            p.version = r.version;
            for (const InstalledPack& h : held)
                if (h.uuid == r.uuid) {
                    p.inGame = true;
                    p.kind = h.kind;
                }
            item.packs.push_back(std::move(p));
        }
    }
}

}  // namespace

std::optional<std::size_t> levelDatAt(const Archive& a, const std::string& prefix) {
    return entryAt(a, prefix + "level.dat");
}

Refusal whyNoWorld(const Archive& a) {
    std::optional<std::string> wrapped;
    bool manifest = false, levelDatDeeper = false;
    for (const Entry& e : a.entries()) {
        if (startsWith(e.name, "__MACOSX/")) continue;
        const auto slash = e.name.find('/');
        if (slash == std::string::npos) {
            if (lower(e.name) == "manifest.json") manifest = true;
            continue;
        }
        const std::string top = e.name.substr(0, slash + 1);
        if (lower(e.name.substr(slash + 1)) == "level.dat" && !wrapped) wrapped = top;
        if (lower(e.name).size() >= 10 && endsWith(lower(e.name), "/level.dat")) levelDatDeeper = true;
    }
    if (wrapped) {
        if (otherEdition(a, *wrapped)) return {Why::JavaWorld, {}, 0};
        return {Why::WorldInFolder, safeText(wrapped->substr(0, wrapped->size() - 1), 80), 0};
    }
    if (otherEdition(a, "")) return {Why::JavaWorld, {}, 0};
    if (manifest) return {Why::PackNotWorld, ".mcpack", 0};
    if (levelDatDeeper) return {Why::WorldInFolder, {}, 0};
    return {Why::NoLevelDat, {}, 0};
}

std::vector<std::pair<std::string, std::string>> langNames(const Archive& a, const std::string& prefix,
                                                           const std::string& key) {
    std::vector<std::pair<std::string, std::string>> out;
    const std::string folder = lower(prefix + "texts/");
    const auto& entries = a.entries();
    for (std::size_t i = 0; i < entries.size() && out.size() < 40; ++i) {
        const std::string n = lower(entries[i].name);
        if (entries[i].folder || !startsWith(n, folder) || !endsWith(n, ".lang")) continue;
        const std::string code = entries[i].name.substr(folder.size(), n.size() - folder.size() - 5);
        if (code.empty() || code.find('/') != std::string::npos || code.size() > 8) continue;
        std::string text;
        if (readSmall(a, i, kMaxManifestBytes, text)) continue;
        if (std::string value = langValue(text, key); !value.empty())
            out.emplace_back(languageCode(code), std::move(value));
    }
    return out;
}

WorldItem readWorld(const WorldFound& w, const std::vector<InstalledPack>& held) {
    WorldItem item;
    item.where = safeText(w.where, 160);
    const auto at = levelDatAt(*w.archive, w.prefix);
    if (!at) {
        item.refusal = {Why::NoLevelDat, {}, 0};
        return item;
    }
    std::string bytes;
    LevelDat level;
    if (Refusal r = readSmall(*w.archive, *at, kMaxLevelDatBytes, bytes)) {
        item.refusal = r;
        return item;
    }
    if (Refusal r = readLevelDat(bytes, level)) {
        // Unreadable beside the other edition's region files: that edition's world.
        item.refusal =
            r.why == Why::LevelDatDamaged && otherEdition(*w.archive, w.prefix) ? Refusal{Why::JavaWorld, {}, 0} : r;
        return item;
    }
    // The name: levelname.txt first, as the game's own tools take it, then level.dat's LevelName.
    if (const auto txt = entryAt(*w.archive, w.prefix + "levelname.txt")) {
        std::string text;
        if (!readSmall(*w.archive, *txt, kMaxLevelNameBytes, text)) {
            if (startsWith(text, "\xEF\xBB\xBF")) text.erase(0, 3);
            const std::string line = text.substr(0, text.find_first_of("\r\n"));
            if (!plainLevelName(line).empty()) item.rawName = safeText(line, 400);
        }
    }
    if (item.rawName.empty()) item.rawName = level.levelName;
    item.name = plainLevelName(item.rawName);
    item.minimumVersion = versionText(level.minimumVersion);
    item.lastPlayed = versionText(level.lastOpened);
    item.education = level.education;
    item.noTerrain = !hasFolder(*w.archive, w.prefix + "db/");
    if (const auto icon = entryAt(*w.archive, w.prefix + "world_icon.jpeg"))
        item.icon = w.archive->entries()[*icon].name.substr(w.prefix.size());
    carried(w, item);
    named(w, held, item);
    return item;
}

}  // namespace packs
