#include "pack_checker.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <regex>
#include <set>

#include "zip_archive.h"

namespace standins {

std::string PackVersion::text() const {
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

std::string sizeText(std::uint64_t bytes) {
    if (bytes >= (1u << 20) && bytes % (1u << 20) == 0) return std::to_string(bytes >> 20) + " MiB";
    return std::to_string(bytes) + " bytes";
}

const char* packKindFolder(PackKind kind) {
    switch (kind) {
        case PackKind::Behavior:
            return "behavior_packs";
        case PackKind::Resource:
            return "resource_packs";
        case PackKind::Skin:
            return "skin_packs";
    }
    return "behavior_packs";
}

const InstalledPack* GameFolderState::find(std::string_view uuid) const {
    for (const auto& p : packs)
        if (p.uuid == uuid) return &p;
    return nullptr;
}

namespace {

using json = nlohmann::json;

struct Dependency {
    std::string uuid;  // empty for a dependency on one of the game's script modules
    std::string moduleName;
    PackVersion version;
};

struct Manifest {
    int format = 0;
    std::string name, uuid;
    PackVersion version;
    PackKind kind = PackKind::Behavior;
    std::vector<std::string> moduleUuids;
    std::vector<Dependency> deps;
};

bool isUuidV4(const std::string& s) {
    if (s.size() != 36) return false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != '-') return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) {
            return false;
        }
    }
    return s[14] == '4' && (s[19] == '8' || s[19] == '9' || s[19] == 'a' || s[19] == 'b');
}

// [major, minor, patch]: three whole numbers, the first at least 1.
bool versionArray(const json& j, PackVersion& out) {
    if (!j.is_array() || j.size() != 3) return false;
    std::int64_t v[3];
    for (int i = 0; i < 3; ++i) {
        const json& n = j[static_cast<std::size_t>(i)];
        if (!n.is_number_integer()) return false;
        v[i] = n.get<std::int64_t>();
        if (v[i] < (i == 0 ? 1 : 0)) return false;
    }
    out = {v[0], v[1], v[2]};
    return true;
}

bool numbersOf(const std::smatch& m, PackVersion& out) {
    try {
        out = {std::stoll(m[1].str()), std::stoll(m[2].str()), std::stoll(m[3].str())};
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

// "1.2.3", with an optional pre-release and build part.
bool semver(const json& j, PackVersion& out) {
    if (!j.is_string()) return false;
    const std::string s = j.get<std::string>();
    if (s.size() < 5 || s.size() > 256) return false;
    static const std::regex re(
        R"(^(0|[1-9]\d*)\.(0|[1-9]\d*)\.(0|[1-9]\d*)(?:-((?:0|[1-9]\d*|\d*[a-zA-Z-][0-9a-zA-Z-]*)(?:\.(?:0|[1-9]\d*|\d*[a-zA-Z-][0-9a-zA-Z-]*))*))?(?:\+([0-9a-zA-Z-]+(?:\.[0-9a-zA-Z-]+)*))?$)");
    std::smatch m;
    return std::regex_match(s, m, re) && numbersOf(m, out);
}

// The dotted form a dependency on a pack may use instead of the array.
bool dottedVersion(const json& j, PackVersion& out) {
    if (!j.is_string()) return false;
    const std::string s = j.get<std::string>();
    static const std::regex re(R"(^([1-9]+)\.([0-9]+)\.([0-9]+)$)");
    std::smatch m;
    return s.size() <= 64 && std::regex_match(s, m, re) && numbersOf(m, out);
}

bool packVersion(const json& j, PackVersion& out) {
    return versionArray(j, out) || semver(j, out);
}

const std::set<std::string>& moduleTypes(int format) {
    static const std::set<std::string> v1{"resources", "data",           "client_data",
                                          "interface", "world_template", "skin_pack"};
    static const std::set<std::string> v2{"resources",      "data",       "client_data", "interface",
                                          "world_template", "javascript", "script"};
    return format == 1 ? v1 : v2;
}

std::string listTypes(int format) {
    std::string r;
    for (const auto& t : moduleTypes(format)) r += (r.empty() ? "" : ", ") + t;
    return r;
}

enum class ModuleClass { Behavior, Resource, Skin, WorldTemplate };

ModuleClass classOf(const std::string& type) {
    if (type == "resources" || type == "interface") return ModuleClass::Resource;
    if (type == "skin_pack") return ModuleClass::Skin;
    if (type == "world_template") return ModuleClass::WorldTemplate;
    return ModuleClass::Behavior;  // data, script, javascript, client_data
}

// The manifest's own rules: those of the schemas the game's packs follow, and what the game needs
// to know where the pack goes.
std::string validateManifest(std::string_view text, Manifest& m) {
    if (text.size() >= 3 && static_cast<unsigned char>(text[0]) == 0xEF &&
        static_cast<unsigned char>(text[1]) == 0xBB && static_cast<unsigned char>(text[2]) == 0xBF)
        text.remove_prefix(3);
    json j;
    try {
        j = json::parse(text.begin(), text.end(), nullptr, true, /*ignore_comments=*/true);
    } catch (const json::exception& e) {
        // Syntax errors, and numbers too large for the parser, alike.
        return std::string("is not valid JSON (") + e.what() + ")";
    }
    if (!j.is_object()) return "is not a JSON object";
    if (!j.contains("format_version")) return "has no format_version";
    const json& fv = j["format_version"];
    if (!fv.is_number_integer() || fv.get<std::int64_t>() < 1 || fv.get<std::int64_t>() > 3)
        return "has format_version " + fv.dump() + ", which the game does not read (1, 2 or 3)";
    m.format = fv.get<int>();

    if (!j.contains("header") || !j["header"].is_object()) return "has no header";
    const json& h = j["header"];
    std::vector<const char*> required{"name", "uuid", "version"};
    if (m.format >= 2) required.insert(required.begin(), "description");
    for (const char* k : required)
        if (!h.contains(k)) return std::string("has no header.") + k;
    if (!h["name"].is_string()) return "has a header.name that is not a text";
    if (h.contains("description") && !h["description"].is_string())
        return "has a header.description that is not a text";
    m.name = h["name"].get<std::string>();
    if (!h["uuid"].is_string() || !isUuidV4(h["uuid"].get<std::string>()))
        return "has a header.uuid that is not a lowercase version-4 UUID";
    m.uuid = h["uuid"].get<std::string>();
    if (!packVersion(h["version"], m.version))
        return "has a header.version that is neither three whole numbers (the first at least 1) nor a version text "
               "like \"1.0.0\"";

    if (!j.contains("modules") || !j["modules"].is_array() || j["modules"].empty())
        return "declares no modules, so the game cannot tell what kind of pack it is";
    std::set<ModuleClass> classes;
    for (const json& mod : j["modules"]) {
        if (!mod.is_object()) return "has a module that is not an object";
        for (const char* k : {"type", "uuid", "version"})
            if (!mod.contains(k)) return std::string("has a module without ") + k;
        if (!mod["type"].is_string() || !moduleTypes(m.format).count(mod["type"].get<std::string>())) {
            const std::string t = mod["type"].is_string() ? mod["type"].get<std::string>() : mod["type"].dump();
            if (t == "skin_pack") return "has a skin_pack module, which needs format_version 1";
            return "has a module of type " + t + ", which format_version " + std::to_string(m.format) +
                   " does not know (" + listTypes(m.format) + ")";
        }
        if (!mod["uuid"].is_string() || !isUuidV4(mod["uuid"].get<std::string>()))
            return "has a module uuid that is not a lowercase version-4 UUID";
        PackVersion ignored;
        if (!packVersion(mod["version"], ignored)) return "has a module version that is not a version";
        if (mod.contains("language")) {
            if (m.format == 1) return "has a module language, which format_version 1 does not know";
            const json& lang = mod["language"];
            if (!lang.is_string() || (lang != "javascript" && lang != "Javascript"))
                return "has a script module language other than javascript";
        }
        if (mod.contains("entry") && (m.format == 1 || !mod["entry"].is_string()))
            return "has a module entry that is not a text";
        m.moduleUuids.push_back(mod["uuid"].get<std::string>());
        classes.insert(classOf(mod["type"].get<std::string>()));
    }
    if (classes.count(ModuleClass::WorldTemplate))
        return "is a world template, which the game imports from a .mctemplate file, not from a pack";
    if (classes.size() > 1) return "mixes modules of a behaviour pack, a resource pack or a skin pack";
    const ModuleClass cls = *classes.begin();
    m.kind = cls == ModuleClass::Resource ? PackKind::Resource
             : cls == ModuleClass::Skin   ? PackKind::Skin
                                          : PackKind::Behavior;

    if (h.contains("min_engine_version") || (m.format >= 2 && m.kind != PackKind::Skin)) {
        if (!h.contains("min_engine_version"))
            return "has no header.min_engine_version, which behaviour and resource packs need";
        PackVersion ignored;
        const bool ok =
            m.format == 3 ? semver(h["min_engine_version"], ignored) : versionArray(h["min_engine_version"], ignored);
        if (!ok)
            return m.format == 3
                       ? "has a header.min_engine_version that is not a version text like \"1.21.0\""
                       : "has a header.min_engine_version that is not three whole numbers, the first at least 1";
    }

    if (j.contains("dependencies")) {
        if (!j["dependencies"].is_array()) return "has dependencies that are not a list";
        for (const json& d : j["dependencies"]) {
            if (!d.is_object()) return "has a dependency that is not an object";
            for (const auto& [key, value] : d.items()) {
                (void)value;
                if (key != "uuid" && key != "module_name" && key != "version")
                    return "has a dependency with an unknown field " + key;
            }
            Dependency dep;
            if (d.contains("uuid") == d.contains("module_name"))
                return "has a dependency that names neither exactly one pack uuid nor one module_name";
            if (d.contains("uuid")) {
                if (!d["uuid"].is_string() || !isUuidV4(d["uuid"].get<std::string>()))
                    return "has a dependency uuid that is not a lowercase version-4 UUID";
                dep.uuid = d["uuid"].get<std::string>();
                if (!d.contains("version") ||
                    !(versionArray(d["version"], dep.version) || dottedVersion(d["version"], dep.version)))
                    return "has a dependency on " + dep.uuid + " without a valid version";
            } else {
                if (m.format == 1) return "has a dependency by module_name, which needs format_version 2 or 3";
                if (!d["module_name"].is_string() || d["module_name"].get<std::string>().empty())
                    return "has a dependency whose module_name is not a text";
                dep.moduleName = d["module_name"].get<std::string>();
                if (d.contains("version") && !(semver(d["version"], dep.version) || d["version"] == "beta"))
                    return "has a dependency on " + dep.moduleName +
                           " whose version is not a version text like \"1.0.0\"";
            }
            m.deps.push_back(std::move(dep));
        }
    }

    // The header, every module and every pack depended on each have a UUID of their own.
    std::set<std::string> seen{m.uuid};
    for (const auto& u : m.moduleUuids)
        if (!seen.insert(u).second) return "repeats the UUID " + u;
    for (const auto& d : m.deps)
        if (!d.uuid.empty() && !seen.insert(d.uuid).second) return "repeats the UUID " + d.uuid;
    return {};
}

std::string lower(std::string_view s) {
    std::string r(s);
    std::transform(r.begin(), r.end(), r.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return r;
}

bool endsWith(std::string_view s, std::string_view tail) {
    return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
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

struct Budget {
    const PackLimits& limits;
    std::size_t entries = 0;
    std::uint64_t bytes = 0;
};

// A pack found in the file, before its manifest is read.
struct Found {
    const ZipArchive* archive;
    std::size_t manifestIndex;
    std::string nested, prefix, where, folderName;
};

struct Checker {
    explicit Checker(const PackLimits& l) : limits(l) {}
    const PackLimits& limits;
    Budget budget{limits};
    std::vector<std::unique_ptr<Bytes>> nestedBytes;  // kept alive with their archives while checking
    std::vector<std::unique_ptr<ZipArchive>> archives;
    std::vector<Found> found;

    std::string checkEntries(const ZipArchive& a, const std::string& in) {
        std::set<std::string> names;
        for (const auto& e : a.entries()) {
            if (auto why = unsafeEntryName(e.name); !why.empty()) return in + why;
            if (!names.insert(e.name).second) return in + "entry " + e.name + " appears twice";
            if (++budget.entries > limits.maxEntries)
                return "it holds more than " + std::to_string(limits.maxEntries) + " entries";
            budget.bytes += e.size;
            if (budget.bytes > limits.maxTotalBytes) return "it unpacks to more than " + sizeText(limits.maxTotalBytes);
        }
        return {};
    }

    // A .mcpack: one manifest.json at the root and no other.
    std::string layoutOfMcpack(const ZipArchive& a, const std::string& nested, const std::string& in,
                               const std::string& folder) {
        std::optional<std::size_t> root;
        std::vector<std::string> others;
        for (std::size_t i = 0; i < a.entries().size(); ++i) {
            const std::string& n = a.entries()[i].name;
            if (n == "manifest.json")
                root = i;
            else if (endsWith(n, "/manifest.json"))
                others.push_back(n);
        }
        if (!root) {
            if (others.size() == 1 && std::count(others[0].begin(), others[0].end(), '/') == 1)
                return in + "no manifest.json at the root: the pack is inside the folder " +
                       others[0].substr(0, others[0].find('/') + 1) + " (zip the pack's contents, not its folder)";
            return in + "no manifest.json at the root of the pack";
        }
        if (!others.empty()) return in + "a second manifest.json at " + others[0];
        found.push_back({&a, *root, nested, "", in + "manifest.json", folder});
        return {};
    }

    std::string layoutOfMcaddon(const ZipArchive& a) {
        std::map<std::string, std::vector<std::size_t>> folders;  // top folder -> its entries
        std::vector<std::size_t> packFiles;
        for (std::size_t i = 0; i < a.entries().size(); ++i) {
            const ZipEntry& e = a.entries()[i];
            const auto slash = e.name.find('/');
            if (slash == std::string::npos) {
                if (e.name == "manifest.json")
                    return "a .mcaddon holds pack folders or .mcpack files at its top level, but this one has a "
                           "manifest.json "
                           "at its root (is it a .mcpack?)";
                if (endsWith(lower(e.name), ".mcpack")) packFiles.push_back(i);
            } else {
                folders[e.name.substr(0, slash + 1)].push_back(i);
            }
        }
        for (const auto& [folder, indices] : folders) {
            std::optional<std::size_t> root;
            std::vector<std::string> deeper;
            for (const auto i : indices) {
                const std::string& n = a.entries()[i].name;
                if (n == folder + "manifest.json")
                    root = i;
                else if (endsWith(n, "/manifest.json"))
                    deeper.push_back(n);
            }
            if (!root) {
                if (!deeper.empty())
                    return "the pack folders must be at the top level, but " + deeper[0] + " is inside the folder " +
                           folder;
                return "the folder " + folder + " holds no manifest.json";
            }
            if (!deeper.empty()) return "a second manifest.json at " + deeper[0];
            found.push_back(
                {&a, *root, "", folder, folder + "manifest.json", safeFolderName(folder.substr(0, folder.size() - 1))});
        }
        for (const auto i : packFiles) {
            const std::string& name = a.entries()[i].name;
            Bytes bytes;
            std::string error;
            if (!a.read(i, limits.maxFileBytes, bytes, error)) return error;
            if (!looksLikeZip(bytes)) return name + " inside the file is not a zip archive";
            nestedBytes.push_back(std::make_unique<Bytes>(std::move(bytes)));
            auto inner = ZipArchive::open(*nestedBytes.back(), error);
            if (!inner) return name + " inside the file is not a readable zip archive (" + error + ")";
            const std::string in = name + ": ";
            if (auto why = checkEntries(*inner, in); !why.empty()) return why;
            if (auto why = layoutOfMcpack(*inner, name, in, safeFolderName(stem(name))); !why.empty()) return why;
            archives.push_back(std::move(inner));
        }
        return {};
    }
};

PackCheck refuse(std::string reason) {
    PackCheck r;
    r.reason = std::move(reason);
    return r;
}

}  // namespace

PackCheck checkPack(ByteView bytes, std::string_view fileName, const GameFolderState& game, const PackLimits& limits) {
    const std::string ext = lower(fileName.substr(std::min(fileName.size(), fileName.find_last_of('.'))));
    const bool addon = ext == ".mcaddon";
    if (!addon && ext != ".mcpack")
        return refuse("it is not a pack file (the name ends in neither .mcpack nor .mcaddon)");
    if (bytes.size() > limits.maxFileBytes) return refuse("the file is larger than " + sizeText(limits.maxFileBytes));
    if (!looksLikeZip(bytes)) return refuse("the file is not a zip archive");

    Checker c(limits);
    std::string error;
    auto outer = ZipArchive::open(bytes, error);
    if (!outer) return refuse("the file is not a readable zip archive (" + error + ")");
    if (auto why = c.checkEntries(*outer, ""); !why.empty()) return refuse(why);
    const std::string why =
        addon ? c.layoutOfMcaddon(*outer) : c.layoutOfMcpack(*outer, "", "", safeFolderName(stem(fileName)));
    if (!why.empty()) return refuse(why);
    if (c.found.empty()) return refuse("the file holds no pack");

    std::vector<Manifest> manifests(c.found.size());
    std::map<std::string, std::string> owner;  // header and module UUIDs of the file -> manifest
    for (std::size_t i = 0; i < c.found.size(); ++i) {
        const Found& f = c.found[i];
        Bytes text;
        if (!f.archive->read(f.manifestIndex, limits.maxManifestBytes, text, error)) return refuse(error);
        const std::string_view sv(reinterpret_cast<const char*>(text.data()), text.size());
        if (auto bad = validateManifest(sv, manifests[i]); !bad.empty()) return refuse(f.where + " " + bad);
        std::vector<std::string> own{manifests[i].uuid};
        own.insert(own.end(), manifests[i].moduleUuids.begin(), manifests[i].moduleUuids.end());
        for (const auto& u : own) {
            auto [it, fresh] = owner.emplace(u, f.where);
            if (!fresh) return refuse("the UUID " + u + " is used by both " + it->second + " and " + f.where);
        }
    }

    // Dependencies on packs: the file or the game holds the pack in exactly that version.
    for (std::size_t i = 0; i < manifests.size(); ++i) {
        for (const auto& d : manifests[i].deps) {
            if (d.uuid.empty()) continue;  // one of the game's own script modules
            const std::string what =
                c.found[i].where + " depends on the pack " + d.uuid + " version " + d.version.text();
            const Manifest* inFile = nullptr;
            for (const auto& m : manifests)
                if (m.uuid == d.uuid) inFile = &m;
            if (inFile) {
                if (inFile->version != d.version)
                    return refuse(what + ", but the file holds version " + inFile->version.text());
                continue;
            }
            const InstalledPack* held = game.find(d.uuid);
            if (!held) return refuse(what + ", which neither the file nor the game holds");
            if (held->version != d.version)
                return refuse(what + ", but the game holds version " + held->version.text());
        }
    }

    PackCheck r;
    r.ok = true;
    for (std::size_t i = 0; i < manifests.size(); ++i) {
        const Manifest& m = manifests[i];
        PackPlan p;
        p.name = m.name;
        p.uuid = m.uuid;
        p.version = m.version;
        p.kind = m.kind;
        p.nested = c.found[i].nested;
        p.prefix = c.found[i].prefix;
        p.folderName = c.found[i].folderName;
        p.installed = game.find(m.uuid);
        p.action = !p.installed                       ? PackAction::Install
                   : p.installed->version < m.version ? PackAction::Replace
                                                      : PackAction::Skip;
        r.packs.push_back(std::move(p));
    }
    return r;
}

std::string readInstalledManifest(std::string_view text, InstalledPack& out) {
    Manifest m;
    if (auto bad = validateManifest(text, m); !bad.empty()) return bad;
    out.uuid = m.uuid;
    out.version = m.version;
    out.kind = m.kind;
    return {};
}

}  // namespace standins
