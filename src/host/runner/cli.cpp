#include "cli.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "engine/local_incoming.h"
#include "packs/packs.h"
#include "runner.h"

namespace host {

namespace fs = std::filesystem;

// What runs: one of --install, --list, --remove, --restore and --export-world alone, or a script, or
// the window; false with the reason for a command line that mixes them.
static bool oneTask(const CommonOptions& o, std::string& error) {
    const int packTasks = int(o.list) + int(!o.remove.empty()) + int(!o.restore.empty()) + int(!o.exportWorld.empty()) +
                          int(!o.install.empty());
    if (packTasks > 1) {
        error = "--install, --list, --remove, --restore and --export-world each run alone";
        return false;
    }
    if (packTasks == 1 && (!o.script.empty() || !o.files.empty())) {
        error = o.install.empty() ? "--list, --remove, --restore and --export-world take no script and no pack file"
                                  : "--install takes one pack file and no script";
        return false;
    }
    if (o.force && o.remove.empty()) {
        error = "--force goes with --remove FOLDER";
        return false;
    }
    if (o.headless && o.script.empty() && packTasks == 0) {
        error =
            "--headless needs --script FILE, --install PACK, --list, --remove FOLDER, --restore FOLDER or "
            "--export-world FOLDER FILE";
        return false;
    }
    return true;
}

bool parseOptions(int argc, char** argv, CommonOptions& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) {
                error = a + " needs a value";
                return {};
            }
            return argv[++i];
        };
        if (a == "--headless")
            o.headless = true;
        else if (a == "--script")
            o.script = value();
        else if (a == "--install") {
            o.install = value();
            o.headless = true;
        } else if (a == "--game-dir") {
            o.gameDir = value();
        } else if (a == "--list") {
            o.list = o.headless = true;
        } else if (a == "--remove") {
            o.remove = value();
            o.headless = true;
        } else if (a == "--restore") {
            o.restore = value();
            o.headless = true;
        } else if (a == "--force") {
            o.force = true;
        } else if (a == "--export-world") {
            o.exportWorld = value();
            if (error.empty()) o.exportFile = value();
            o.headless = true;
        } else if (a == "--data") {
            o.dataDir = value();
            o.dataGiven = true;
        } else if (a == "--assets")
            o.assetsDir = value();
        else if (a == "--scene" || a == "--fps") {
            const std::string v = value();
            char* end = nullptr;
            const long n = std::strtol(v.c_str(), &end, 10);
            if (v.empty() || *end || n < (a == "--fps" ? 1 : 0) || n > 100000) {
                error = a + " takes a whole number" + (a == "--fps" ? " from 1" : "") + ", found '" + v + "'";
                return false;
            }
            (a == "--scene" ? o.scene : o.fps) = static_cast<int>(n);
        } else if (a == "--platform") {
            const std::string v = value();
            if (v == "android")
                o.platform = PlatformId::Android;
            else if (v == "ios")
                o.platform = PlatformId::IOS;
            else if (v == "windows-editor")
                o.platform = PlatformId::WindowsEditor;
            else if (v == "other")
                o.platform = PlatformId::Other;
            else {
                error = "--platform takes android, ios, windows-editor or other, found '" + v + "'";
                return false;
            }
        } else if (a == "--lang") {
            const std::string v = value();
            if (v != "unknown" && (v.size() != 2 || !std::islower(static_cast<unsigned char>(v[0])) ||
                                   !std::islower(static_cast<unsigned char>(v[1])))) {
                error = "--lang takes a two-letter language code or unknown, found '" + v + "'";
                return false;
            }
            o.language = v;
            o.languageGiven = true;
        } else if (a == "--text-scale") {
            const std::string v = value();
            char* end = nullptr;
            const long n = std::strtol(v.c_str(), &end, 10);
            if (v.empty() || *end || n < 100 || n > 200) {
                error = "--text-scale takes a percentage from 100 to 200, found '" + v + "'";
                return false;
            }
            o.textScalePercent = int(n);
        } else if (a == "--set") {
            const std::string v = value();
            const auto eq = v.find('=');
            if (eq == 0 || eq == std::string::npos) {
                error = "--set takes NAME=TEXT, found '" + v + "'";
                return false;
            }
            o.scriptValues[v.substr(0, eq)] = v.substr(eq + 1);
        } else if (a == "--help" || a == "-h") {
            o.help = true;
            return true;
        } else if (!a.empty() && a[0] != '-') {
            o.files.push_back(a);
        } else {
            error = "unknown option '" + a + "' (try --help)";
            return false;
        }
        if (!error.empty()) return false;
    }
    if (!oneTask(o, error)) return false;
    // A folder that is no game folder is refused before anything is read or written.
    if (!o.gameDir.empty()) {
        if (const std::string why = packs::whyNoGameFolder(o.gameDir); !why.empty()) {
            error = "--game-dir " + packs::safeText(o.gameDir, 400) + " is no game folder: " + why +
                    " (name the game's games/com.mojang folder)";
            return false;
        }
    }
    if (o.assetsDir.empty()) o.assetsDir = defaultAssetsDir();
    return true;
}

std::string usage() {
    return "usage: brevox [--headless --script FILE] [--data DIR] [--game-dir DIR] [--assets DIR] [--scene N]\n"
           "              [--platform android|ios|windows-editor|other] [--lang CODE] [--fps N]\n"
           "              [--text-scale PERCENT] [--set NAME=TEXT ...] [PACK...]\n"
           "       brevox --headless --install PACK [--game-dir DIR] [--data DIR] [--lang CODE]\n"
           "       brevox --headless --list [--game-dir DIR] [--data DIR]\n"
           "       brevox --headless --remove FOLDER [--force] | --restore FOLDER [--game-dir DIR] [--data DIR]\n"
           "       brevox --headless --export-world FOLDER FILE [--game-dir DIR] [--data DIR]\n"
           "Without --headless the app opens its window. --headless plays a scenario script on the virtual\n"
           "clock; assets/tour.scn walks through every screen and writes a screenshot of each. --set gives\n"
           "${NAME} in the script's texts a value. --text-scale enlarges the app's texts, as the system's text\n"
           "scale does on a phone (100 to 200 percent; the window takes the display's scale factor without it). PACK "
           "files (.mcpack, .mcaddon, .mctemplate, .mcworld)\n"
           "are opened with the app, as a phone opens them; --install imports one into the game folder without\n"
           "running the app and exits 0 (imported or already there), 1 (refused) or 2 (cannot be read).\n"
           "--list prints what the game folder holds, one tab-separated line each: KIND NAME VERSION FOLDER\n"
           "USED-BY NOTE. --remove takes a pack or world (FOLDER as listed) out of the game into the app's trash\n"
           "(refused while worlds use it, unless --force, and while the game runs); --restore puts it back.\n"
           "--export-world writes a world as a .mcworld.\n"
           "Packs go into the game found on this computer (the one played last), or the one chosen in the app;\n"
           "--game-dir names the game's games/com.mojang folder instead (the window, --install, --list,\n"
           "--remove, --restore and --export-world; a script run imports into its data folder's own game\n"
           "folder unless it is given).";
}

std::string languageOfLocale(const std::string& localeName) {
    auto isLower = [](char c) { return std::islower(static_cast<unsigned char>(c)) != 0; };
    const std::size_t n = localeName.size();
    if (n >= 2 && isLower(localeName[0]) && isLower(localeName[1]) &&
        (n == 2 || !std::isalpha(static_cast<unsigned char>(localeName[2]))))
        return localeName.substr(0, 2);
    return "unknown";
}

std::string userDataDir() {
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) return std::string(x) + "/brevox";
    if (const char* h = std::getenv("HOME"); h && *h) return std::string(h) + "/.local/share/brevox";
    return "brevox-data";
}

void handInFiles(engine::Engine& engine, const CommonOptions& o) {
    for (const std::string& f : o.files) {
        std::error_code ec;
        const fs::path p = fs::absolute(f, ec);
        engine.localIncoming().handIn(ec ? f : p.lexically_normal().string());
    }
}

int runHeadless(const CommonOptions& opts, HeadlessHost* host) {
    CommonOptions o = opts;
    std::ifstream in(o.script, std::ios::binary);
    if (!in) {
        std::cerr << o.script << ": cannot be read" << std::endl;
        return 2;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::string tmp;
    if (o.dataDir.empty()) {
        std::string pattern = (fs::temp_directory_path() / "brevox-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            std::cerr << "cannot make a temporary data folder" << std::endl;
            return 2;
        }
        o.dataDir = tmp = pattern;
    }
    int rc = 2;
    try {
        AppInstance app = makeApp(o, host);
        runner::Runner r(*app.engine, {o.script, 1000000 / o.fps, o.scriptValues}, std::cout, std::cerr);
        r.setAdsControl(app.ads);
        if (host) {
            host->attach(*app.engine, app.ads);
            r.setHostScreen(host);
        }
        handInFiles(*app.engine, o);
        if (!app.engine->start(o.scene)) {
            std::cerr << "the app cannot start: scene " << o.scene << " cannot be loaded" << std::endl;
        } else {
            rc = r.run(ss.str());
        }
    } catch (const std::exception& e) {
        std::cerr << e.what() << std::endl;
        rc = 2;
    }
    if (!tmp.empty()) {
        std::error_code ec;
        fs::remove_all(tmp, ec);
    }
    return rc;
}

}  // namespace host
