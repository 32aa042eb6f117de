#pragma once
// Where the game keeps its folder (`games/com.mojang`) on this computer, and which one the app
// imports into.
//
// One table of rules covers every system the app is built for (the Linux launcher and its Flatpak,
// the Windows builds, the macOS launcher), so every build compiles and tests all of them: the rules
// read only the values of a GameEnvironment, which tests make up.
//
//   packs::GameInUse game = packs::gameFolderInUse(dataDir, gameDirOption, packs::GameEnvironment::ofThisProcess());
//   if (!game.refusal.empty()) fail(game.refusal);          // --game-dir named no game folder
//   packs::Importer importer(game.folder);                    // packs (and worlds) go here
//   show(game.label);                                         // "Minecraft (Linux launcher)", or empty
//
//   for (const packs::GameFound& g : packs::findGames(env)) offer(g.label, g.folder);  // newest first
//
// A folder is a game folder when the game has started on it once: it holds `minecraftpe/options.txt`
// (written at every start) and at least one of the folders the game makes for packs and worlds.
#include <cstdint>
#include <string>
#include <vector>

namespace packs {

enum class GameSystem { Linux, Windows, MacOS };

// What the rules read, the process's own or made up by a test. Paths use '/' on every system.
struct GameEnvironment {
    GameSystem system = GameSystem::Linux;
    std::string home;          // $HOME (Windows: %USERPROFILE%)
    std::string xdgDataHome;   // $XDG_DATA_HOME, empty when unset
    std::string appData;       // %APPDATA%
    std::string localAppData;  // %LOCALAPPDATA%

    // This process's system and environment values.
    static GameEnvironment ofThisProcess();
};

// One place where an install of the game keeps its folder.
struct GameFolderRule {
    GameSystem system;
    const char* label;  // "Minecraft (Linux launcher)"
    // What the path starts at: "XDG_DATA_HOME" ($XDG_DATA_HOME, else ~/.local/share), "HOME",
    // "APPDATA", "LOCALAPPDATA".
    const char* base;
    const char* path;  // under it, to the com.mojang folder
    // Windows' current build: `path` holds "Users/*/games/com.mojang"; packs go to Users/Shared,
    // worlds to the player who played last.
    bool perPlayer = false;
};

// The rules, in the order the installs are offered when none has been played.
const std::vector<GameFolderRule>& gameFolderRules();

// An install of the game found on this computer.
struct GameFound {
    std::string label;            // "Minecraft (Linux launcher)"
    std::string folder;           // the com.mojang folder packs go into
    std::string worldsFolder;     // the com.mojang folder worlds go into (the same but for per-player builds)
    std::int64_t lastPlayed = 0;  // when options.txt was last written (nanoseconds since the epoch)
};

// Every place the rules name for this environment, game folder or not, in table order.
std::vector<GameFound> gamePlaces(const GameEnvironment& env);

// The installs whose folder is a game folder, the one played last (newest options.txt) first; two
// places that are one folder count once.
std::vector<GameFound> findGames(const GameEnvironment& env);

// Why `dir` is no game folder, in English ("there is no folder there", "it holds no
// minecraftpe/options.txt: the game has not started on it"); empty when it is one.
std::string whyNoGameFolder(const std::string& dir);

// The game folder an import goes into, and what it is called.
struct GameInUse {
    enum class From {
        Option,   // --game-dir
        Kept,     // chosen by the user and kept in the data folder
        Found,    // the install played last
        Own,      // no game found: the data folder's own <data>/game/games/com.mojang
        Refused,  // --game-dir named no game folder (refusal says why; folder is empty)
    };
    From from = From::Own;
    std::string folder;
    std::string worldsFolder;
    std::string label;    // the install's label; "the folder you chose" for another; empty for the app's own
    std::string refusal;  // From::Refused: "--game-dir /x: ..." in English
};

// The data folder's own game folder, used when no game is found.
std::string ownGameFolder(const std::string& dataDir);

// The game folder in use for a data folder: `gameDir` (--game-dir) when given, which must be a game
// folder; else the one the user chose and kept in the data folder, while it is still a game folder;
// else the install played last; else the data folder's own.
GameInUse gameFolderInUse(const std::string& dataDir, const std::string& gameDir, const GameEnvironment& env);

// The user's choice, kept in <data>/game-folder across runs. keepGameFolder refuses (with the reason)
// a folder that is no game folder, unless it is one findGames gave (`found`: the current Windows
// build's Users/Shared need not hold options.txt itself); forgetGameFolder undoes the choice. Both write the file whole
// (a temporary renamed into place), so a crash leaves the old choice or the new one.
std::string keptGameFolder(const std::string& dataDir);
std::string keepGameFolder(const std::string& dataDir, const std::string& folder, bool found = false);
bool forgetGameFolder(const std::string& dataDir);

// Whether the game runs now for this user: on Linux a process of this user whose program is
// `mcpelauncher-client`, on Windows `Minecraft.Windows.exe`. Returns the program's name, or empty.
std::string runningGame(GameSystem system = GameEnvironment::ofThisProcess().system);

}  // namespace packs
