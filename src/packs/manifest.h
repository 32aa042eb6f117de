#pragma once
// A pack's manifest.json as the game reads it: lenient where the game is (comments, a byte-order
// mark, UUIDs in any case and of any version, versions from 0, no description), strict where it
// refuses (format_version, the required header and module fields).
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "../platform/game_contents.h"
#include "../platform/pack_outcome.h"

namespace packs {

// Release order: numbers first, then a pre-release below its release, pre-releases by their parts.
std::strong_ordering compare(const Version& a, const Version& b);
inline bool operator<(const Version& a, const Version& b) {
    return compare(a, b) < 0;
}

// A version text "a.b.c[-pre][+build]" of whole numbers from 0.
bool parseVersionText(std::string_view s, Version& out);

// 8-4-4-4-12 hexadecimal digits, either case. Compared in lower case.
bool isUuid(std::string_view s);
std::string lowerUuid(std::string_view s);

// The game's own script modules, which older manifests name by UUID instead of by module_name
// (@minecraft/server, @minecraft/server-ui, @minecraft/server-gametest): they come with the game, so
// no pack needs them installed. `uuid` in lower case.
bool builtInModule(std::string_view uuid);

struct Dependency {
    std::string uuid;  // lower case; empty for a script module ("@minecraft/server")
    std::string module;
    std::string version;  // as text; empty when none could be read
};

struct Manifest {
    int format = 0;
    std::string name;  // bounded for display
    std::string uuid;  // lower case
    Version version;
    PackKind kind = PackKind::Behavior;
    std::vector<Dependency> dependencies;
};

// The text a `.lang` file of a pack's texts/ gives the key ("pack.name=My Pack", a tab and "#" starting
// a comment), as a shown name; empty when it gives none.
std::string langValue(std::string_view langFile, std::string_view key);

// What the texts/*.lang files of a pack folder on disk (one in the game folder) make of `key`, by the
// game's language code ("en_US"), as the importer reads them from a file: the files are opened
// without blocking and read only when they are regular files of at most 1 MiB.
std::vector<std::pair<std::string, std::string>> langNamesInFolder(const std::string& packFolder,
                                                                   const std::string& key);
// "ru_RU" for "ru_ru" or "RU_ru": the game's language codes, however a pack's file names spell them.
std::string languageCode(std::string_view code);

// Largest manifest read, in the file or in the game folder.
inline constexpr std::size_t kMaxManifestBytes = 1 << 20;

// Reads a manifest; on refusal `refusal` says why and `out` may be partly filled (its name, for the
// words).
Refusal readManifest(std::string_view text, Manifest& out);

}  // namespace packs
