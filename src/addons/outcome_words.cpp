#include "addons/outcome_words.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <utility>
#include <vector>

#include "catalogue/texts.h"
#include "platform/text_forms.h"

namespace outcome {

namespace {

using Fill = std::initializer_list<std::pair<const char*, std::string>>;

// In right-to-left words every part is held apart by bidi isolates, so that a name, a version or a
// path keeps its own order and the quotes and colons around it stay in place: the app's own words (the
// kind, the reason) and names, which may be in any script, take the direction of their first letter;
// versions, folders, paths, numbers and details always read left to right. Parts from the pack file
// lose any bidi control they held, in every language.
std::string held(std::string_view key, const std::string& value) {
    // The app's own words keep the isolates they hold.
    if (key == "kind" || key == "reason")
        return texts::rightToLeft() && !value.empty() ? "\u2068" + value + "\u2069" : value;
    if (key == "name") return texts::isolate(value);
    return texts::isolateLeftToRight(value);
}

// The outcome texts name their parts ({name}, {reason}, ...); " ({detail})" goes when there is none.
// Every reason has a key: a reason the importer learns and this table lacks does not compile.
std::string fill(std::string t, Fill values) {
    std::vector<std::pair<std::string_view, std::string>> held_values;
    for (const auto& [key, raw] : values) held_values.emplace_back(key, held(key, raw));
    return fillPlaceholders(std::move(t), held_values);
}

const char* whyKey(packs::Why why) {
    using packs::Why;
    switch (why) {
        case Why::None:
            break;
        case Why::NoFile:
            return "outcome.why.nofile";
        case Why::NotAFile:
            return "outcome.why.notafile";
        case Why::NotInStorage:
            return "outcome.why.notinstorage";
        case Why::WrongExtension:
            return "outcome.why.wrongextension";
        case Why::TooLarge:
            return "outcome.why.toolarge";
        case Why::NotZip:
            return "outcome.why.notzip";
        case Why::OtherArchive:
            return "outcome.why.otherarchive";
        case Why::JavaEdition:
            return "outcome.why.java";
        case Why::NotAPackWorld:
            return "outcome.why.world";
        case Why::NotAPackPictures:
            return "outcome.why.pictures";
        case Why::NotAPackFiles:
            return "outcome.why.files";
        case Why::NestedFolder:
            return "outcome.why.nestedfolder";
        case Why::UnsafeName:
            return "outcome.why.unsafename";
        case Why::DuplicateName:
            return "outcome.why.duplicatename";
        case Why::TooManyEntries:
            return "outcome.why.toomanyentries";
        case Why::UnpacksTooLarge:
            return "outcome.why.unpackstoolarge";
        case Why::NestedTooDeep:
            return "outcome.why.nestedtoodeep";
        case Why::Damaged:
            return "outcome.why.damaged";
        case Why::ManifestUnreadable:
            return "outcome.why.manifestunreadable";
        case Why::ManifestField:
            return "outcome.why.manifestfield";
        case Why::FormatVersion:
            return "outcome.why.formatversion";
        case Why::ModuleType:
            return "outcome.why.moduletype";
        case Why::SkinFormat:
            return "outcome.why.skinformat";
        case Why::GameFolderOutside:
            return "outcome.why.gamefolderoutside";
        case Why::WriteFailed:
            return "outcome.why.writefailed";
        case Why::Cancelled:
            return "outcome.why.cancelled";
        case Why::NoZipLibrary:
            return "outcome.why.noziplibrary";
        case Why::FileAndFolder:
            return "outcome.why.fileandfolder";
        case Why::SameUuidTwice:
            return "outcome.why.sameuuidtwice";
        case Why::LockUnusable:
            return "outcome.why.lockunusable";
        case Why::UndoFailed:
            return "outcome.why.undofailed";
        case Why::UndoFailedNew:
            return "outcome.why.undofailednew";
        case Why::JavaWorld:
            return "outcome.why.javaworld";
        case Why::WorldInFolder:
            return "outcome.why.worldinfolder";
        case Why::NoLevelDat:
            return "outcome.why.noleveldat";
        case Why::LevelDatDamaged:
            return "outcome.why.leveldatdamaged";
        case Why::LevelDatPointer:
            return "outcome.why.leveldatpointer";
        case Why::ZipEnding:
            return "outcome.why.zipending";
        case Why::PackNotWorld:
            return "outcome.why.packnotworld";
        case Why::InstalledUnreadable:
            return "outcome.why.installedunreadable";
    }
    return nullptr;
}

const char* kindKey(packs::PackKind kind) {
    switch (kind) {
        case packs::PackKind::Behavior:
            return "outcome.kind.behavior";
        case packs::PackKind::Resource:
            return "outcome.kind.resource";
        case packs::PackKind::Skin:
            return "outcome.kind.skin";
        case packs::PackKind::WorldTemplate:
            break;
    }
    return "outcome.kind.template";
}

std::string need(const packs::Need& n) {
    return fill(texts::get(n.version.empty() ? "outcome.need.unversioned" : "outcome.need"),
                {{"uuid", n.uuid}, {"version", n.version}});
}

}  // namespace

std::string sizeText(std::uint64_t bytes) {
    if (bytes >= (1ull << 30) && bytes % (1ull << 30) == 0) return std::to_string(bytes >> 30) + " GiB";
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}

std::string reason(const packs::Refusal& r) {
    const char* key = whyKey(r.why);
    if (!key) return {};
    return fill(
        texts::get(key),
        {{"detail", r.detail}, {"count", std::to_string(r.count)}, {"size", sizeText(r.count)}, {"kept", r.kept}});
}

std::string pack(const packs::PackItem& p) {
    const std::string kind = texts::get(kindKey(p.kind));
    std::string s;
    switch (p.result) {
        case packs::Result::Imported:
            s = fill(texts::get("outcome.imported"),
                     {{"kind", kind}, {"name", p.name}, {"version", p.version}, {"folder", p.folder}});
            break;
        case packs::Result::Replaced:
            s = fill(texts::get("outcome.replaced"), {{"kind", kind},
                                                      {"name", p.name},
                                                      {"previous", p.previous},
                                                      {"version", p.version},
                                                      {"folder", p.folder}});
            break;
        case packs::Result::AlreadyThere:
            s = fill(texts::get("outcome.already"), {{"kind", kind}, {"name", p.name}, {"version", p.version}});
            break;
        case packs::Result::Refused:
            s = p.name.empty()
                    ? fill(texts::get("outcome.refused.unnamed"), {{"where", p.where}, {"reason", reason(p.refusal)}})
                    : fill(texts::get("outcome.refused"), {{"name", p.name}, {"reason", reason(p.refusal)}});
            break;
    }
    for (const packs::Need& n : p.needs) s += "; " + need(n);
    return s;
}

std::vector<std::string> world(const packs::WorldItem& w) {
    std::vector<std::string> r;
    if (w.result == packs::Result::Refused) {
        r.push_back(
            w.name.empty()
                ? fill(texts::get("outcome.world.refused.unnamed"), {{"where", w.where}, {"reason", reason(w.refusal)}})
                : fill(texts::get("outcome.world.refused"), {{"name", w.name}, {"reason", reason(w.refusal)}}));
        return r;
    }
    r.push_back(w.name.empty() ? fill(texts::get("outcome.world.imported.unnamed"), {{"folder", w.folder}})
                               : fill(texts::get("outcome.world.imported"), {{"name", w.name}, {"folder", w.folder}}));
    if (!w.minimumVersion.empty())
        r.push_back(fill(texts::get("outcome.world.needsversion"), {{"version", w.minimumVersion}}));
    if (!w.lastPlayed.empty()) r.push_back(fill(texts::get("outcome.world.lastplayed"), {{"version", w.lastPlayed}}));
    if (w.noTerrain) r.push_back(texts::get("outcome.world.noterrain"));
    if (w.education) r.push_back(texts::get("outcome.world.education"));
    for (const packs::WorldPack& p : w.packs) {
        const char* key = p.carried  ? "outcome.world.carries"
                          : p.inGame ? "outcome.world.usesingame"
                                     : "outcome.world.uses";
        const std::string name = p.name.empty() ? p.uuid : p.name;
        r.push_back(
            fill(texts::get(key),
                 {{"kind", texts::get(kindKey(p.kind))}, {"name", name}, {"uuid", p.uuid}, {"version", p.version}}));
    }
    return r;
}

std::string headline(const packs::FileOutcome& o) {
    if (o.refusal || (o.packs.empty() && o.worlds.empty())) return texts::get("outcome.head.refused");
    const auto refused = std::count_if(o.packs.begin(), o.packs.end(),
                                       [](const packs::PackItem& p) { return p.result == packs::Result::Refused; }) +
                         std::count_if(o.worlds.begin(), o.worlds.end(),
                                       [](const packs::WorldItem& w) { return w.result == packs::Result::Refused; });
    if (refused == static_cast<long>(o.packs.size() + o.worlds.size())) return texts::get("outcome.head.refused");
    if (refused > 0) return texts::get("outcome.head.partly");
    const bool needs =
        std::any_of(o.packs.begin(), o.packs.end(), [](const packs::PackItem& p) { return !p.needs.empty(); }) ||
        std::any_of(o.worlds.begin(), o.worlds.end(), [](const packs::WorldItem& w) {
            return std::any_of(w.packs.begin(), w.packs.end(),
                               [](const packs::WorldPack& p) { return !p.carried && !p.inGame; });
        });
    if (needs) return texts::get("outcome.head.needs");
    if (o.packs.empty()) return texts::get("outcome.head.world");
    return texts::get(o.changedGame() ? "outcome.head.imported" : "outcome.head.already");
}

std::vector<std::string> lines(const packs::FileOutcome& o) {
    std::vector<std::string> out;
    if (o.refusal) out.push_back(reason(o.refusal));
    for (const packs::PackItem& p : o.packs) out.push_back(pack(p));
    for (const packs::WorldItem& w : o.worlds)
        for (std::string& line : world(w)) out.push_back(std::move(line));
    if (o.worldsLeft) out.push_back(fill(texts::get("outcome.world.left"), {{"count", std::to_string(o.worldsLeft)}}));
    return out;
}

std::string text(const packs::FileOutcome& o, const std::string& bullet) {
    std::string out;
    for (const std::string& line : lines(o)) out += (out.empty() ? "" : "\n") + bullet + line;
    return out;
}

}  // namespace outcome
