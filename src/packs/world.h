#pragma once
// The game's rules for a world file (.mcworld, or a world inside an .mcaddon): the zipped contents of
// a world folder, level.dat at its root. level.dat is an 8-byte little-endian header (the storage
// version, then the length of what follows) and one little-endian NBT compound; the edition of the
// other game writes it gzipped and big-endian, beside region/ instead of db/.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "../platform/pack_outcome.h"

namespace packs {

// Largest level.dat, levelname.txt and pack list read from a file.
inline constexpr std::size_t kMaxLevelDatBytes = 1u << 20;
inline constexpr std::size_t kMaxLevelNameBytes = 4096;
inline constexpr std::size_t kMaxPackListBytes = 1u << 20;

struct LevelDat {
    std::uint32_t storageVersion = 0;          // the header's first word
    std::string levelName;                     // as written, § codes and all (bounded)
    std::vector<std::int64_t> minimumVersion;  // MinimumCompatibleClientVersion
    std::vector<std::int64_t> lastOpened;      // lastOpenedWithVersion
    std::int64_t lastPlayed = 0;               // LastPlayed: seconds since 1970 (UTC); 0 when unknown
    bool education = false;                    // eduOffer
};

// What a level.dat is, by its first bytes: this game's, the other edition's, a pointer a repository
// gives instead of the file, or something unreadable. Fills `out` for this game's; for the others
// `refusal` says why it is none.
Refusal readLevelDat(std::string_view bytes, LevelDat& out);

// A level name for people: the game's § formatting codes (§ and the character after it) left out,
// the rest safe text on one line. Empty when nothing is left.
std::string plainLevelName(std::string_view raw);

// "1.20.30" from [1, 20, 30, 0, 0]: the game's own numbers, trailing zeros beyond three dropped.
// Empty for an empty or nonsensical list.
std::string versionText(const std::vector<std::int64_t>& parts);

// The entries of world_behavior_packs.json or world_resource_packs.json: a JSON list of
// {"pack_id", "version"}; extra fields are taken as the game takes them, the value null and a missing
// list are no packs. False when the text is not such a list (`error` says why).
bool readPackList(std::string_view text, std::vector<WorldPackRef>& out, std::string& error);

// A new folder name under minecraftWorlds/ of the app's own choosing: 12 letters and digits drawn
// at random, never taken from the file.
std::string newWorldFolderName();

}  // namespace packs
