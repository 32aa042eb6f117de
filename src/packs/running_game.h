#pragma once
// Whether the game runs on this computer, as the user's own process: on Linux the launcher's
// client (`mcpelauncher-client`), found by the program each of the user's processes runs. The game
// reads its folders at start and keeps files open while it runs, so nothing already in the game
// folder is removed under it.
#include <string>

namespace packs {

// The program names taken for the game: "mcpelauncher-client", and on Windows "Minecraft.Windows.exe".
bool isGameProgram(const std::string& programName);

// True when a process of this user runs the game; `which` gets its program's name.
bool gameRunning(std::string* which = nullptr);

}  // namespace packs
