#pragma once
// Inside the importer: where an archive holds a world, and what that world is, read from the
// archive before anything is written.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "../platform/pack_outcome.h"
#include "archive.h"
#include "importer.h"

namespace packs {

// A world found in a file: the entries under `prefix` of `archive` are its folder.
struct WorldFound {
    const Archive* archive = nullptr;
    std::string prefix;  // "" or "World/"
    std::string where;   // for the outcome: "" for the file itself, "World/", "a.mcaddon > b.mcworld"
    Refusal refusal;     // a .mcworld inside an add-on that holds no world, found while looking
};

// The index of the world's level.dat under `prefix` (the exact name first, then one that differs
// only in case).
std::optional<std::size_t> levelDatAt(const Archive& a, const std::string& prefix);

// Why a .mcworld holds no world at its root: wrapped in a folder, the other edition's world, a pack
// under the wrong ending, or no level.dat at all.
Refusal whyNoWorld(const Archive& a);

// What the texts/*.lang files of the pack whose folder is `prefix` make of `key` (a header.name such
// as "pack.name"), by the game's language code ("en_US", "ru_RU"); empty when none defines it.
std::vector<std::pair<std::string, std::string>> langNames(const Archive& a, const std::string& prefix,
                                                           const std::string& key);

// Reads what the outcome says of a world (its name, icon, versions, the packs it carries and names)
// and whether the game would take it; `held` is what the game folder holds. Sets `refusal` of the
// item when it would not. Throws nothing.
WorldItem readWorld(const WorldFound& w, const std::vector<InstalledPack>& held);

}  // namespace packs
