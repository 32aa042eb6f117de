#include "game_folders.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
// windows.h first: tlhelp32.h needs its types.
#include <tlhelp32.h>
#endif

namespace fs = std::filesystem;

namespace packs {

namespace {

// The folders the game makes in its com.mojang folder at its first start (any one of them will do).
constexpr const char* kKindFolders[] = {"behavior_packs",
                                        "resource_packs",
                                        "skin_packs",
                                        "world_templates",
                                        "minecraftWorlds",
                                        "development_behavior_packs",
                                        "development_resource_packs"};

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
}

std::string slashes(std::string s) {
    std::replace(s.begin(), s.end(), '\\', '/');
    return s;
}

std::string baseOf(const GameFolderRule& rule, const GameEnvironment& e) {
    const std::string b = rule.base;
    if (b == "XDG_DATA_HOME") {
        if (!e.xdgDataHome.empty() && e.xdgDataHome[0] == '/') return e.xdgDataHome;  // relative ones are ignored
        return e.home.empty() ? std::string() : e.home + "/.local/share";
    }
    if (b == "HOME") return e.home;
    if (b == "APPDATA") return e.appData;
    if (b == "LOCALAPPDATA") return e.localAppData;
    return {};
}

// When options.txt was last written, or 0 when the folder is no game folder.
std::int64_t playedAt(const std::string& dir) {
    if (!whyNoGameFolder(dir).empty()) return 0;
    std::error_code ec;
    const auto t = fs::last_write_time(fs::path(dir) / "minecraftpe" / "options.txt", ec);
    if (ec) return 0;
    const auto ns =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::file_clock::to_sys(t).time_since_epoch())
            .count();
    return ns > 0 ? std::int64_t(ns) : 1;  // a game folder, whatever its clock says
}

std::string canonicalOr(const std::string& p) {
    std::error_code ec;
    const fs::path c = fs::canonical(p, ec);
    return ec ? fs::path(p).lexically_normal().string() : c.string();
}

// The current Windows build: the packs of every player in Users/Shared, worlds per player. The
// install counts as found when any of its folders is a game folder; worlds go to the player who
// played last (Shared when no one signed in).
GameFound perPlayer(const GameFolderRule& rule, const std::string& base) {
    GameFound g;
    g.label = rule.label;
    std::string pattern = rule.path;  // ".../Users/*/games/com.mojang"
    const auto star = pattern.find('*');
    const std::string users = base + "/" + pattern.substr(0, star);
    const std::string tail = pattern.substr(star + 1);
    g.folder = users + "Shared" + tail;
    g.worldsFolder = g.folder;
    std::error_code ec;
    std::int64_t newest = playedAt(g.folder);
    g.lastPlayed = newest;
    for (const auto& d : fs::directory_iterator(users, ec)) {
        const std::string name = d.path().filename().string();
        if (name == "Shared" || name.empty() || name[0] == '.' || !d.is_directory(ec)) continue;
        const std::string folder = users + name + tail;
        const std::int64_t at = playedAt(folder);
        if (at > newest) {
            newest = at;
            g.worldsFolder = folder;
        }
    }
    g.lastPlayed = newest;
    return g;
}

bool writeWhole(const fs::path& path, const std::string& text) {
    const fs::path tmp = path.string() + ".new";
#ifdef _WIN32
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!(out << text) || !out.flush()) return false;
    }
    std::error_code ec;
    fs::rename(tmp, path, ec);
    return !ec;
#else
    const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (ok) ok = ::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) ::unlink(tmp.c_str());
    if (ok) {
        const int dir = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    return ok;
#endif
}

fs::path keptFile(const std::string& dataDir) {
    return fs::path(dataDir) / "game-folder";
}

}  // namespace

GameEnvironment GameEnvironment::ofThisProcess() {
    GameEnvironment e;
#ifdef _WIN32
    e.system = GameSystem::Windows;
    e.home = slashes(env("USERPROFILE"));
#elif defined(__APPLE__)
    e.system = GameSystem::MacOS;
    e.home = env("HOME");
#else
    e.system = GameSystem::Linux;
    e.home = env("HOME");
#endif
    e.xdgDataHome = env("XDG_DATA_HOME");
    e.appData = slashes(env("APPDATA"));
    e.localAppData = slashes(env("LOCALAPPDATA"));
    return e;
}

const std::vector<GameFolderRule>& gameFolderRules() {
    static const std::vector<GameFolderRule> rules = {
        {GameSystem::Linux, "Minecraft (Linux launcher)", "XDG_DATA_HOME", "mcpelauncher/games/com.mojang"},
        {GameSystem::Linux, "Minecraft (Linux launcher, Flatpak)", "HOME",
         ".var/app/io.mrarm.mcpelauncher/data/mcpelauncher/games/com.mojang"},
        {GameSystem::Windows, "Minecraft", "APPDATA", "Minecraft Bedrock/Users/*/games/com.mojang", true},
        {GameSystem::Windows, "Minecraft Preview", "APPDATA", "Minecraft Bedrock Preview/Users/*/games/com.mojang",
         true},
        {GameSystem::Windows, "Minecraft (older Store build)", "LOCALAPPDATA",
         "Packages/Microsoft.MinecraftUWP_8wekyb3d8bbwe/LocalState/games/com.mojang"},
        {GameSystem::Windows, "Minecraft Preview (older Store build)", "LOCALAPPDATA",
         "Packages/Microsoft.MinecraftWindowsBeta_8wekyb3d8bbwe/LocalState/games/com.mojang"},
        {GameSystem::Windows, "Minecraft Education", "APPDATA", "Minecraft Education Edition/games/com.mojang"},
        {GameSystem::MacOS, "Minecraft (macOS launcher)", "HOME",
         "Library/Application Support/mcpelauncher/games/com.mojang"},
        {GameSystem::MacOS, "Minecraft Education", "HOME", "Library/Application Support/minecraftpe/games/com.mojang"},
    };
    return rules;
}

std::vector<GameFound> gamePlaces(const GameEnvironment& e) {
    std::vector<GameFound> r;
    for (const GameFolderRule& rule : gameFolderRules()) {
        if (rule.system != e.system) continue;
        const std::string base = baseOf(rule, e);
        if (base.empty()) continue;  // the value it starts at is not set: nothing to look at
        if (rule.perPlayer) {
            r.push_back(perPlayer(rule, base));
            continue;
        }
        GameFound g;
        g.label = rule.label;
        g.folder = base + "/" + rule.path;
        g.worldsFolder = g.folder;
        g.lastPlayed = playedAt(g.folder);
        r.push_back(std::move(g));
    }
    return r;
}

std::vector<GameFound> findGames(const GameEnvironment& e) {
    std::vector<GameFound> found;
    std::vector<std::string> seen;
    for (GameFound& g : gamePlaces(e)) {
        if (g.lastPlayed == 0) continue;
        const std::string key = canonicalOr(g.folder);
        if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
        seen.push_back(key);
        found.push_back(std::move(g));
    }
    // The one played last first; of equal times the table's order stays.
    std::stable_sort(found.begin(), found.end(),
                     [](const GameFound& a, const GameFound& b) { return a.lastPlayed > b.lastPlayed; });
    return found;
}

std::string whyNoGameFolder(const std::string& dir) {
    std::error_code ec;
    const auto st = fs::status(dir, ec);
    if (dir.empty() || st.type() == fs::file_type::not_found) return "there is no folder there";
    if (st.type() != fs::file_type::directory) return "it is a file, not a folder";
    if (fs::is_empty(dir, ec)) return "the folder is empty: the game has never started on it";
    if (!fs::is_regular_file(fs::path(dir) / "minecraftpe" / "options.txt", ec))
        return "it holds no minecraftpe/options.txt: it is not the game's com.mojang folder, or the game has "
               "never started on it";
    for (const char* k : kKindFolders)
        if (fs::is_directory(fs::path(dir) / k, ec)) return {};
    return "it holds none of the game's folders (behavior_packs, resource_packs, minecraftWorlds, ...)";
}

std::string ownGameFolder(const std::string& dataDir) {
    return dataDir + "/game/games/com.mojang";
}

GameInUse gameFolderInUse(const std::string& dataDir, const std::string& gameDir, const GameEnvironment& e) {
    GameInUse g;
    if (!gameDir.empty()) {
        if (std::string why = whyNoGameFolder(gameDir); !why.empty()) {
            g.from = GameInUse::From::Refused;
            g.refusal = "--game-dir " + gameDir + " is no game folder: " + why;
            return g;
        }
        g.from = GameInUse::From::Option;
        g.folder = g.worldsFolder = gameDir;
        g.label = "the folder you chose";
        // Named as the install it is, when it is one of those found.
        const std::string key = canonicalOr(gameDir);
        for (const GameFound& f : findGames(e))
            if (canonicalOr(f.folder) == key) {
                g.label = f.label;
                g.worldsFolder = f.worldsFolder;
            }
        return g;
    }
    const std::vector<GameFound> found = findGames(e);
    const auto isFound = [&](const std::string& folder) {
        const std::string key = canonicalOr(folder);
        return std::any_of(found.begin(), found.end(),
                           [&](const GameFound& f) { return canonicalOr(f.folder) == key; });
    };
    if (const std::string kept = keptGameFolder(dataDir);
        !kept.empty() && (whyNoGameFolder(kept).empty() || isFound(kept))) {
        g.from = GameInUse::From::Kept;
        g.folder = g.worldsFolder = kept;
        g.label = "the folder you chose";
        const std::string key = canonicalOr(kept);
        for (const GameFound& f : found)
            if (canonicalOr(f.folder) == key) {
                g.label = f.label;
                g.worldsFolder = f.worldsFolder;
            }
        return g;
    }
    if (!found.empty()) {
        g.from = GameInUse::From::Found;
        g.folder = found.front().folder;
        g.worldsFolder = found.front().worldsFolder;
        g.label = found.front().label;
        return g;
    }
    g.from = GameInUse::From::Own;
    g.folder = g.worldsFolder = ownGameFolder(dataDir);
    return g;
}

std::string keptGameFolder(const std::string& dataDir) {
    std::ifstream in(keptFile(dataDir));
    std::string line;
    if (!in || !std::getline(in, line)) return {};
    return line;
}

std::string keepGameFolder(const std::string& dataDir, const std::string& folder, bool found) {
    if (std::string why = whyNoGameFolder(folder); !why.empty() && !found) return folder + " is no game folder: " + why;
    std::error_code ec;
    const fs::path absolute = fs::absolute(folder, ec);
    const std::string text = (ec ? fs::path(folder) : absolute).lexically_normal().string();
    if (text.find('\n') != std::string::npos) return "a folder whose name holds a line break cannot be kept";
    fs::create_directories(dataDir, ec);
    if (!writeWhole(keptFile(dataDir), text + "\n")) return "the choice cannot be written into " + dataDir;
    return {};
}

bool forgetGameFolder(const std::string& dataDir) {
    std::error_code ec;
    fs::remove(keptFile(dataDir), ec);
    return !ec;
}

std::string runningGame(GameSystem system) {
#ifdef _WIN32
    if (system != GameSystem::Windows) return {};
    const HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snap == INVALID_HANDLE_VALUE) return {};
    PROCESSENTRY32W p{};
    p.dwSize = sizeof p;
    std::string found;
    for (BOOL more = Process32FirstW(snap, &p); more; more = Process32NextW(snap, &p))
        if (_wcsicmp(p.szExeFile, L"Minecraft.Windows.exe") == 0) found = "Minecraft.Windows.exe";
    CloseHandle(snap);
    return found;
#else
    if (system != GameSystem::Linux) return {};
    const std::string program = "mcpelauncher-client";
    const uid_t me = ::getuid();
    std::error_code ec;
    for (const auto& d : fs::directory_iterator("/proc", ec)) {
        const std::string pid = d.path().filename().string();
        if (pid.empty() || !std::all_of(pid.begin(), pid.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
        struct stat st {};
        if (::stat(d.path().c_str(), &st) != 0 || st.st_uid != me) continue;
        // The program's own file, else the name it was started by (the kernel's short name is cut at
        // 15 characters, shorter than this one).
        const fs::path exe = fs::read_symlink(d.path() / "exe", ec);
        if (!ec && exe.filename() == program) return program;
        std::ifstream cmd(d.path() / "cmdline", std::ios::binary);
        std::string argv0;
        std::getline(cmd, argv0, '\0');
        if (!argv0.empty() && fs::path(argv0).filename() == program) return program;
    }
    return {};
#endif
}

}  // namespace packs
