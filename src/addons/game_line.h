#pragma once
// The line of an outcome card (and of the setup check) that says which game receives the packs:
// "Into Minecraft (Linux launcher): /home/ann/.local/share/mcpelauncher/games/com.mojang", or that no
// game was found and how to point at one. Empty where the game imports the file itself (a phone).
#include <string>

#include "platform/handover.h"

// For an import that was made.
std::string gameLine(const Handover& handover);
// For the next one.
std::string gameLine(const GameTarget& target);
