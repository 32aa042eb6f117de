#include "manifest.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <nlohmann/json.hpp>

#include "text.h"

namespace packs {

using json = nlohmann::json;

std::string Version::text() const {
    std::string t = std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
    return pre.empty() ? t : t + "-" + pre;
}

namespace {

bool allDigits(std::string_view s) {
    if (s.empty()) return false;
    for (const char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

bool wholeNumber(std::string_view s, std::int64_t& out) {
    if (!allDigits(s) || s.size() > 18) return false;
    out = 0;
    for (const char c : s) out = out * 10 + (c - '0');
    return true;
}

// Pre-release parts compare numerically when both are numbers, numbers before words.
std::strong_ordering comparePre(std::string_view a, std::string_view b) {
    while (true) {
        if (a.empty() || b.empty())
            return a.empty() == b.empty() ? std::strong_ordering::equal
                   : a.empty()            ? std::strong_ordering::less
                                          : std::strong_ordering::greater;
        const auto da = a.find('.'), db = b.find('.');
        const std::string_view pa = a.substr(0, da), pb = b.substr(0, db);
        std::int64_t na = 0, nb = 0;
        const bool numA = wholeNumber(pa, na), numB = wholeNumber(pb, nb);
        if (numA && numB) {
            if (na != nb) return na <=> nb;
        } else if (numA != numB) {
            return numA ? std::strong_ordering::less : std::strong_ordering::greater;
        } else if (const int c = pa.compare(pb); c != 0) {
            return c < 0 ? std::strong_ordering::less : std::strong_ordering::greater;
        }
        a = da == std::string_view::npos ? std::string_view() : a.substr(da + 1);
        b = db == std::string_view::npos ? std::string_view() : b.substr(db + 1);
        if (a.empty() && b.empty()) return std::strong_ordering::equal;
    }
}

bool versionFrom(const json& j, Version& out) {
    if (j.is_array()) {
        if (j.size() != 3) return false;
        std::int64_t v[3];
        for (std::size_t i = 0; i < 3; ++i) {
            // Whole numbers, also when written as 1.0.
            if (j[i].is_number_float()) {
                const double d = j[i].get<double>();
                if (!(d >= 0 && d < 1e15) || d != static_cast<double>(static_cast<std::int64_t>(d))) return false;
                v[i] = static_cast<std::int64_t>(d);
                continue;
            }
            if (!j[i].is_number_integer() || j[i].get<std::int64_t>() < 0) return false;
            v[i] = j[i].get<std::int64_t>();
        }
        out = {v[0], v[1], v[2], {}};
        return true;
    }
    return j.is_string() && parseVersionText(j.get_ref<const std::string&>(), out);
}

// Comments, trailing commas and raw control characters inside texts are taken as the game's
// reader takes them. Fails only when the text nests deeper than any manifest does.
bool relaxed(std::string_view in, std::string& out) {
    constexpr int kMaxDepth = 256;
    out.clear();
    out.reserve(in.size());
    int depth = 0;
    for (std::size_t i = 0; i < in.size(); ++i) {
        const char c = in[i];
        if (c == '"') {
            out += c;
            for (++i; i < in.size(); ++i) {
                const char d = in[i];
                if (d == '\\' && i + 1 < in.size()) {
                    out += d;
                    out += in[++i];
                } else if (d == '"') {
                    out += d;
                    break;
                } else if (static_cast<unsigned char>(d) >= 0x80) {
                    // A byte that is no UTF-8 becomes the replacement character.
                    const std::size_t n = utf8Length(in, i);
                    if (n == 0) {
                        out += "\\ufffd";
                    } else {
                        out += in.substr(i, n);
                        i += n - 1;
                    }
                } else if (static_cast<unsigned char>(d) < 0x20) {
                    static const char* hex = "0123456789abcdef";
                    out += "\\u00";
                    out += hex[(d >> 4) & 15];
                    out += hex[d & 15];
                } else {
                    out += d;
                }
            }
            continue;
        }
        if (c == '/' && i + 1 < in.size() && in[i + 1] == '/') {
            while (i < in.size() && in[i] != '\n') ++i;
            out += '\n';
            continue;
        }
        if (c == '/' && i + 1 < in.size() && in[i + 1] == '*') {
            const auto end = in.find("*/", i + 2);
            i = end == std::string_view::npos ? in.size() : end + 1;
            out += ' ';
            continue;
        }
        if (c == '{' || c == '[') {
            if (++depth > kMaxDepth) return false;
        } else if (c == '}' || c == ']') {
            --depth;
            // A comma before the closing bracket, past any white space, goes.
            std::size_t k = out.size();
            while (k > 0 && (out[k - 1] == ' ' || out[k - 1] == '\n' || out[k - 1] == '\r' || out[k - 1] == '\t')) --k;
            if (k > 0 && out[k - 1] == ',') out[k - 1] = ' ';
        }
        out += c;
    }
    return true;
}

// A value quoted in a refusal: scalars as written, bounded; lists and objects by their kind only.
std::string quoted(const json& j) {
    if (j.is_string()) {
        std::string r(1, '"');
        r += safeText(j.get_ref<const std::string&>(), 40);
        r += '"';
        return r;
    }
    if (j.is_array()) return "a list";
    if (j.is_object()) return "an object";
    return safeText(j.dump(), 40);
}

Refusal field(const std::string& name) {
    return {Why::ManifestField, name, 0};
}

enum class ModuleKind { Unknown, Behavior, Resource, Skin, Template };

ModuleKind moduleKind(const std::string& type) {
    if (type == "data" || type == "script" || type == "javascript" || type == "client_data")
        return ModuleKind::Behavior;
    if (type == "resources" || type == "interface") return ModuleKind::Resource;
    if (type == "skin_pack") return ModuleKind::Skin;
    if (type == "world_template") return ModuleKind::Template;
    return ModuleKind::Unknown;
}

}  // namespace

std::strong_ordering compare(const Version& a, const Version& b) {
    if (auto c = a.major <=> b.major; c != 0) return c;
    if (auto c = a.minor <=> b.minor; c != 0) return c;
    if (auto c = a.patch <=> b.patch; c != 0) return c;
    if (a.pre.empty() || b.pre.empty())
        return a.pre.empty() == b.pre.empty() ? std::strong_ordering::equal
               : a.pre.empty()                ? std::strong_ordering::greater
                                              : std::strong_ordering::less;
    return comparePre(a.pre, b.pre);
}

bool parseVersionText(std::string_view s, Version& out) {
    if (s.empty() || s.size() > 128) return false;
    const auto plus = s.find('+');
    std::string_view core = s.substr(0, plus);
    std::string pre;
    if (const auto dash = core.find('-'); dash != std::string_view::npos) {
        pre = std::string(core.substr(dash + 1));
        core = core.substr(0, dash);
        if (pre.empty()) return false;
        for (const char c : pre)
            if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.') return false;
    }
    std::int64_t v[3];
    for (int i = 0; i < 3; ++i) {
        const auto dot = core.find('.');
        if ((i < 2) == (dot == std::string_view::npos)) return false;
        if (!wholeNumber(core.substr(0, dot), v[i])) return false;
        core = i < 2 ? core.substr(dot + 1) : std::string_view();
    }
    out = {v[0], v[1], v[2], pre};
    return true;
}

bool isUuid(std::string_view s) {
    if (s.size() != 36) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return false;
        } else if (!std::isxdigit(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

std::string lowerUuid(std::string_view s) {
    return lower(s);
}

std::string langValue(std::string_view text, std::string_view key) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    while (!text.empty()) {
        const auto end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const auto eq = line.find('=');
        if (eq == std::string_view::npos || line.substr(0, eq) != key) continue;
        std::string_view value = line.substr(eq + 1);
        if (const auto comment = value.find("\t#"); comment != std::string_view::npos) value = value.substr(0, comment);
        return shownName(value, 80);
    }
    return {};
}

std::string languageCode(std::string_view code) {
    std::string r = lower(code);
    const auto bar = r.find('_');
    for (std::size_t i = bar == std::string::npos ? r.size() : bar + 1; i < r.size(); ++i)
        r[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(r[i])));
    return r;
}

std::vector<std::pair<std::string, std::string>> langNamesInFolder(const std::string& packFolder,
                                                                   const std::string& key) {
    std::vector<std::pair<std::string, std::string>> out;
    const std::string texts = packFolder + "/texts";
    DIR* dir = ::opendir(texts.c_str());
    if (!dir) return out;
    while (const dirent* e = ::readdir(dir)) {
        const std::string n = e->d_name;
        if (out.size() >= 40) break;
        if (n.size() <= 5 || n.size() > 13 || lower(n.substr(n.size() - 5)) != ".lang") continue;
        const int fd = ::open((texts + "/" + n).c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        std::string text;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= static_cast<off_t>(kMaxManifestBytes)) {
            text.resize(static_cast<std::size_t>(st.st_size));
            const ssize_t got = ::read(fd, text.data(), text.size());
            text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
        }
        ::close(fd);
        if (std::string value = langValue(text, key); !value.empty())
            out.emplace_back(languageCode(n.substr(0, n.size() - 5)), std::move(value));
    }
    ::closedir(dir);
    return out;
}

bool builtInModule(std::string_view uuid) {
    static constexpr std::string_view kBuiltIn[] = {
        "b26a4d4c-afdf-4690-88f8-931846312678",  // @minecraft/server
        "2bd50a27-ab5f-4f40-a596-3641627c635e",  // @minecraft/server-ui
        "6f4b6893-1bb6-42fd-b458-7fa3d0c89616",  // @minecraft/server-gametest
    };
    return std::find(std::begin(kBuiltIn), std::end(kBuiltIn), uuid) != std::end(kBuiltIn);
}

Refusal readManifest(std::string_view text, Manifest& m) {
    if (text.size() > kMaxManifestBytes)
        return Refusal::of(Why::ManifestUnreadable, Fault::LargerThan, {}, 0, kMaxManifestBytes);
    if (text.size() >= 3 && text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::string clean;
    if (!relaxed(text, clean)) return Refusal::of(Why::ManifestUnreadable, Fault::NestedTooDeeply);
    json j;
    try {
        j = json::parse(clean);
    } catch (const json::parse_error& e) {
        return Refusal::of(Why::ManifestUnreadable, Fault::JsonSyntax, {}, 0, e.byte);
    } catch (const json::exception&) {
        return Refusal::of(Why::ManifestUnreadable, Fault::JsonSyntax);
    }
    if (!j.is_object()) return Refusal::of(Why::ManifestUnreadable, Fault::NotJsonObject);

    // The name first, so that even a refusal can say which pack it was.
    const auto h = j.find("header");
    if (h != j.end() && h->is_object()) {
        const auto n = h->find("name");
        if (n != h->end() && n->is_string()) m.name = shownName(n->get_ref<const std::string&>(), 80);
    }

    const auto fv = j.find("format_version");
    if (fv == j.end()) return Refusal::of(Why::FormatVersion, Fault::NoValue);
    // A whole number written with a point ("1.0") is that number to the game's reader.
    std::int64_t format = 0;
    if (fv->is_number_integer()) {
        format = fv->get<std::int64_t>();
    } else if (fv->is_number_float()) {
        const double d = fv->get<double>();
        if (d >= 1 && d <= 3 && d == static_cast<double>(static_cast<std::int64_t>(d)))
            format = static_cast<std::int64_t>(d);
    }
    if (format < 1 || format > 3) return {Why::FormatVersion, quoted(*fv), 0};
    m.format = static_cast<int>(format);

    if (h == j.end() || !h->is_object()) return field("header");
    if (!h->contains("name") || !(*h)["name"].is_string()) return field("header.name");
    const auto uuid = h->find("uuid");
    if (uuid == h->end() || !uuid->is_string() || !isUuid(uuid->get_ref<const std::string&>()))
        return field("header.uuid");
    m.uuid = lowerUuid(uuid->get_ref<const std::string&>());
    const auto version = h->find("version");
    if (version == h->end() || !versionFrom(*version, m.version)) return field("header.version");

    const auto modules = j.find("modules");
    if (modules == j.end() || !modules->is_array() || modules->empty()) return field("modules");
    bool behavior = false, resource = false, skin = false, templ = false;
    std::string unknown;
    for (const json& mod : *modules) {
        if (!mod.is_object()) return field("modules");
        const auto type = mod.find("type");
        if (type == mod.end() || !type->is_string()) return field("modules.type");
        const auto mu = mod.find("uuid");
        if (mu == mod.end() || !mu->is_string() || !isUuid(mu->get_ref<const std::string&>()))
            return field("modules.uuid");
        Version ignored;
        const auto mv = mod.find("version");
        if (mv == mod.end() || !versionFrom(*mv, ignored)) return field("modules.version");
        switch (moduleKind(type->get_ref<const std::string&>())) {
            case ModuleKind::Behavior:
                behavior = true;
                break;
            case ModuleKind::Resource:
                resource = true;
                break;
            case ModuleKind::Skin:
                skin = true;
                break;
            case ModuleKind::Template:
                templ = true;
                break;
            case ModuleKind::Unknown:
                if (unknown.empty()) unknown = type->get_ref<const std::string&>();
                break;
        }
    }
    // A module of a type this game does not know is left to the game; the pack goes where its
    // known modules say.
    if (templ)
        m.kind = PackKind::WorldTemplate;
    else if (skin)
        m.kind = PackKind::Skin;
    else if (behavior)
        m.kind = PackKind::Behavior;
    else if (resource)
        m.kind = PackKind::Resource;
    else
        return {Why::ModuleType, "\"" + safeText(unknown, 40) + "\"", 0};
    if (m.kind == PackKind::Skin && m.format > 2) return {Why::SkinFormat, {}, 0};

    // Dependencies are the game's to resolve later; one it cannot read is no reason to refuse.
    const auto deps = j.find("dependencies");
    if (deps != j.end() && deps->is_array()) {
        for (const json& d : *deps) {
            if (!d.is_object()) continue;
            Dependency dep;
            const auto du = d.find("uuid");
            const auto dm = d.find("module_name");
            if (du != d.end() && du->is_string() && isUuid(du->get_ref<const std::string&>()))
                dep.uuid = lowerUuid(du->get_ref<const std::string&>());
            else if (dm != d.end() && dm->is_string())
                dep.module = safeText(dm->get_ref<const std::string&>(), 80);
            else
                continue;
            Version dv;
            if (const auto v = d.find("version"); v != d.end() && versionFrom(*v, dv)) dep.version = dv.text();
            m.dependencies.push_back(std::move(dep));
        }
    }
    return {};
}

}  // namespace packs
