#include "outcome_text.h"

#include <algorithm>
#include <cerrno>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "text_forms.h"

namespace packs {

namespace {

constexpr const char* kFirstStrong = "\u2068";
constexpr const char* kLeftToRight = "\u2066";
constexpr const char* kPop = "\u2069";

// How a part goes into the words.
enum class Part {
    Ours,  // the app's own words (a kind, a reason, a worded detail): they keep their isolates
    Name,  // a name from outside, in any script: it takes the direction of its first letter
    Data,  // a version, a folder, a path, a number, an entry name: always left to right
};

struct Value {
    const char* key;
    Part part;
    std::string value;
};

struct Composer {
    const Words& w;
    std::string language;
    bool isolates;

    std::string hold(Part part, const std::string& value) const {
        if (part == Part::Ours) return isolates && !value.empty() ? kFirstStrong + value + kPop : value;
        std::string clean = withoutBidiControls(value);
        if (!isolates || clean.empty()) return clean;
        return (part == Part::Name ? kFirstStrong : kLeftToRight) + clean + kPop;
    }

    // "{plural:FORM|FORM|...}" by the count; "#" in the form taken is the number.
    std::string plurals(std::string t, std::uint64_t count) const {
        static constexpr std::string_view open = "{plural:";
        for (auto at = t.find(open); at != std::string::npos; at = t.find(open, at)) {
            const auto end = t.find('}', at);
            if (end == std::string::npos) break;
            const std::string body = t.substr(at + open.size(), end - at - open.size());
            std::vector<std::string> forms;
            for (std::size_t s = 0;;) {
                const auto bar = body.find('|', s);
                forms.push_back(body.substr(s, bar == std::string::npos ? std::string::npos : bar - s));
                if (bar == std::string::npos) break;
                s = bar + 1;
            }
            std::string form = forms[std::min(pluralForm(language, count), forms.size() - 1)];
            for (auto h = form.find('#'); h != std::string::npos; h = form.find('#', h + 1)) {
                const std::string n = hold(Part::Data, std::to_string(count));
                form.replace(h, 1, n);
                h += n.size() - 1;
            }
            t.replace(at, end + 1 - at, form);
            at += form.size();
        }
        return t;
    }

    std::string fill(std::string t, std::initializer_list<Value> values, std::uint64_t count = 0) const {
        t = plurals(std::move(t), count);
        std::vector<std::pair<std::string_view, std::string>> held;
        for (const Value& v : values) held.emplace_back(v.key, hold(v.part, v.value));
        std::string out = fillPlaceholders(std::move(t), held);
        // Without isolates, none of those the tables hold either.
        return isolates ? out : withoutBidiControls(out);
    }

    std::string kind(PackKind k) const { return w.kinds[static_cast<std::size_t>(k)]; }

    // The refusal's detail as the user reads it: the fault in this language with the detail in it
    // (or before it), then what the system said; or, when there is no fault, the detail as it is.
    std::pair<Part, std::string> detail(const Refusal& r) const {
        if (r.fault == Fault::None && r.error == 0) return {Part::Data, r.detail};
        std::string d;
        if (r.fault != Fault::None) {
            const std::string words = w.faults[static_cast<std::size_t>(r.fault)];
            d = fill(words,
                     {{"path", Part::Data, r.detail},
                      {"count", Part::Data, std::to_string(r.count)},
                      {"size", Part::Data, sizeText(r.count)}},
                     r.count);
            if (words.find("{path}") == std::string::npos && !r.detail.empty())
                d = hold(Part::Data, r.detail) + ": " + d;
        } else if (!r.detail.empty()) {
            d = hold(Part::Data, r.detail);
        }
        if (r.error != 0) {
            const std::string sys =
                fill(w.system[systemErrorClass(r.error)], {{"code", Part::Data, std::to_string(r.error)}});
            d += (d.empty() ? "" : ": ") + sys;
        }
        return {Part::Ours, d};
    }

    std::string reason(const Refusal& r) const {
        const auto [part, d] = detail(r);
        return fill(w.reasons[static_cast<std::size_t>(r.why)],
                    {{"detail", part, d},
                     {"count", Part::Data, std::to_string(r.count)},
                     {"size", Part::Data, sizeText(r.count)},
                     {"kept", Part::Data, r.kept}},
                    r.count);
    }

    std::string need(const Need& n) const {
        return fill(n.version.empty() ? w.needUnversioned : w.need,
                    {{"uuid", Part::Data, n.uuid}, {"version", Part::Data, n.version}});
    }

    std::string pack(const PackItem& p) const {
        std::string s;
        switch (p.result) {
            case Result::Imported:
                s = fill(w.imported, {{"kind", Part::Ours, kind(p.kind)},
                                      {"name", Part::Name, packName(p, language)},
                                      {"version", Part::Data, p.version},
                                      {"folder", Part::Data, p.folder}});
                break;
            case Result::Replaced:
                s = fill(w.replaced, {{"kind", Part::Ours, kind(p.kind)},
                                      {"name", Part::Name, packName(p, language)},
                                      {"previous", Part::Data, p.previous},
                                      {"version", Part::Data, p.version},
                                      {"folder", Part::Data, p.folder}});
                break;
            case Result::AlreadyThere:
                s = fill(w.already, {{"kind", Part::Ours, kind(p.kind)},
                                     {"name", Part::Name, packName(p, language)},
                                     {"version", Part::Data, p.version}});
                break;
            case Result::Refused:
                s = packName(p, language).empty() ? fill(w.refusedUnnamed, {{"where", Part::Data, p.where},
                                                                            {"reason", Part::Ours, reason(p.refusal)}})
                                                  : fill(w.refused, {{"name", Part::Name, packName(p, language)},
                                                                     {"reason", Part::Ours, reason(p.refusal)}});
                break;
        }
        for (const Need& n : p.needs) s += "; " + need(n);
        return s;
    }

    std::vector<std::string> world(const WorldItem& x) const {
        std::vector<std::string> r;
        if (x.result == Result::Refused) {
            const std::string why = reason(x.refusal);
            r.push_back(x.name.empty()
                            ? fill(w.worldRefusedUnnamed, {{"where", Part::Data, x.where}, {"reason", Part::Ours, why}})
                            : fill(w.worldRefused, {{"name", Part::Name, x.name}, {"reason", Part::Ours, why}}));
            return r;
        }
        r.push_back(x.name.empty()
                        ? fill(w.worldImportedUnnamed, {{"folder", Part::Data, x.folder}})
                        : fill(w.worldImported, {{"name", Part::Name, x.name}, {"folder", Part::Data, x.folder}}));
        if (!x.minimumVersion.empty())
            r.push_back(fill(x.gameOlder ? w.worldNeedsUpdate : w.worldNeedsVersion,
                             {{"version", Part::Data, x.minimumVersion}}));
        if (!x.lastPlayed.empty()) r.push_back(fill(w.worldLastPlayed, {{"version", Part::Data, x.lastPlayed}}));
        if (x.noTerrain) r.push_back(fill(w.worldNoTerrain, {}));
        if (x.education) r.push_back(fill(w.worldEducation, {}));
        for (const WorldPack& p : x.packs) {
            const char* t = p.carried    ? w.worldCarries
                            : p.fromFile ? w.worldUsesFromFile
                            : p.inGame   ? w.worldUsesInGame
                                         : w.worldUses;
            const std::string shown = packName(p, language);
            const std::string name = shown.empty() ? p.uuid : shown;
            r.push_back(fill(t, {{"kind", Part::Ours, kind(p.kind)},
                                 {"name", Part::Name, name},
                                 {"uuid", Part::Data, p.uuid},
                                 {"version", Part::Data, p.version}}));
        }
        return r;
    }

    std::string worldsLeft(std::size_t count) const {
        if (count == 0) return {};
        return fill(w.worldsLeft, {{"count", Part::Data, std::to_string(count)}}, count);
    }
};

Composer composer(const std::string& language, bool isolates) {
    return {wordsFor(language), language, isolates};
}

}  // namespace

const Words& wordsFor(const std::string& language) {
    if (language == "ru") return wordsRu();
    if (language == "es") return wordsEs();
    if (language == "pt") return wordsPt();
    if (language == "ar") return wordsAr();
    return wordsEn();
}

std::size_t pluralForm(const std::string& language, std::uint64_t n) {
    if (language == "ru") {
        if (n % 10 == 1 && n % 100 != 11) return 0;
        if (n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 12 || n % 100 > 14)) return 1;
        return 2;
    }
    if (language == "ar") {
        if (n <= 2) return static_cast<std::size_t>(n);
        if (n % 100 >= 3 && n % 100 <= 10) return 3;
        if (n % 100 >= 11) return 4;
        return 5;
    }
    if (language == "pt") return n <= 1 ? 0 : 1;
    return n == 1 ? 0 : 1;
}

std::size_t systemErrorClass(int error) {
    switch (error) {
        case ENOSPC:
            return 1;
        case EDQUOT:
            return 2;
        case EACCES:
        case EPERM:
            return 3;
        case EROFS:
            return 4;
        case EIO:
            return 5;
        case EMFILE:
        case ENFILE:
            return 6;
        case ENAMETOOLONG:
            return 7;
        case ENOENT:
            return 8;
        case EEXIST:
        case ENOTEMPTY:
            return 9;
        case ENOTDIR:
        case EISDIR:
        case ELOOP:
            return 10;
        default:
            return 0;
    }
}

std::string sizeText(std::uint64_t bytes) {
    if (bytes >= (1ull << 30) && bytes % (1ull << 30) == 0) return std::to_string(bytes >> 30) + " GiB";
    // Other sizes to a tenth of the largest unit that holds them: "1.3 GiB", "200.5 MiB".
    auto tenths = [&](int shift, const char* unit) {
        const std::uint64_t t = (bytes * 10 + (1ull << shift) / 2) >> shift;
        return std::to_string(t / 10) + "." + std::to_string(t % 10) + " " + unit;
    };
    if (bytes >= (1ull << 60)) return std::to_string(bytes >> 30) + " GiB";
    if (bytes >= (1ull << 30)) return tenths(30, "GiB");
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    if (bytes >= (1u << 20)) return tenths(20, "MiB");
    return std::to_string(bytes) + " bytes";
}

std::string nameIn(const std::vector<std::pair<std::string, std::string>>& localNames, const std::string& name,
                   const std::string& language) {
    static const std::pair<const char*, const char*> kGameLanguages[] = {
        {"en", "en_US"}, {"en", "en_GB"}, {"ru", "ru_RU"}, {"es", "es_ES"},
        {"es", "es_MX"}, {"pt", "pt_BR"}, {"pt", "pt_PT"},
    };
    for (const auto& [app, game] : kGameLanguages) {
        if (language != app) continue;
        for (const auto& [code, text] : localNames)
            if (code == game && !text.empty()) return text;
    }
    // Else en_US's, as the game falls back.
    for (const auto& [code, text] : localNames)
        if (code == "en_US" && !text.empty()) return text;
    return name;
}

std::string packName(const PackItem& p, const std::string& language) {
    return nameIn(p.localNames, p.name, language);
}

std::string packName(const WorldPack& p, const std::string& language) {
    return nameIn(p.localNames, p.name, language);
}

std::string kindWords(PackKind kind, const std::string& language) {
    return wordsFor(language).kinds[static_cast<std::size_t>(kind)];
}

std::string reasonWords(const Refusal& r, const std::string& language, bool isolates) {
    if (!r) return {};
    return composer(language, isolates).reason(r);
}

std::string detailWords(const Refusal& r, const std::string& language, bool isolates) {
    return composer(language, isolates).detail(r).second;
}

std::string needWords(const Need& need, const std::string& language, bool isolates) {
    return composer(language, isolates).need(need);
}

std::string packWords(const PackItem& p, const std::string& language, bool isolates) {
    return composer(language, isolates).pack(p);
}

std::vector<std::string> worldWords(const WorldItem& world, const std::string& language, bool isolates) {
    return composer(language, isolates).world(world);
}

std::string worldsLeftWords(std::size_t count, const std::string& language, bool isolates) {
    return composer(language, isolates).worldsLeft(count);
}

std::string headline(const FileOutcome& o, const std::string& language) {
    const Words& w = wordsFor(language);
    if (o.refusal || (o.packs.empty() && o.worlds.empty())) return w.headRefused;
    const auto refused =
        std::count_if(o.packs.begin(), o.packs.end(), [](const PackItem& p) { return p.result == Result::Refused; }) +
        std::count_if(o.worlds.begin(), o.worlds.end(), [](const WorldItem& x) { return x.result == Result::Refused; });
    if (refused == static_cast<long>(o.packs.size() + o.worlds.size())) return w.headRefused;
    // Something refused beside something the game already had, and nothing written: not imported.
    if (refused > 0) return o.changedGame() ? w.headPartly : w.headRefused;
    const bool needs =
        std::any_of(o.packs.begin(), o.packs.end(), [](const PackItem& p) { return !p.needs.empty(); }) ||
        std::any_of(o.worlds.begin(), o.worlds.end(), [](const WorldItem& x) {
            return std::any_of(x.packs.begin(), x.packs.end(),
                               [](const WorldPack& p) { return !p.carried && !p.inGame && !p.fromFile; });
        });
    if (needs) return w.headNeeds;
    if (o.packs.empty()) return w.headWorld;
    return o.changedGame() ? w.headImported : w.headAlready;
}

std::vector<std::string> outcomeLines(const FileOutcome& o, const std::string& language, bool isolates) {
    const Composer c = composer(language, isolates);
    std::vector<std::string> out;
    if (o.refusal) out.push_back(c.reason(o.refusal));
    for (const PackItem& p : o.packs) out.push_back(c.pack(p));
    for (const WorldItem& w : o.worlds)
        for (std::string& line : c.world(w)) out.push_back(std::move(line));
    if (o.worldsLeft) out.push_back(c.worldsLeft(o.worldsLeft));
    if (o.gameRunning && o.changedGame()) out.push_back(c.w.afterRestart);
    return out;
}

}  // namespace packs
