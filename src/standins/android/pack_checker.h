#pragma once
// Decides, as the game does, whether a .mcpack or .mcaddon file can be imported and what importing
// it does to the game folder. Pure: bytes and the game folder's state in, an outcome out, so that it
// can be tested and fuzzed without touching files.
#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace standins {

struct PackVersion {
    std::int64_t major = 0, minor = 0, patch = 0;
    auto operator<=>(const PackVersion&) const = default;
    std::string text() const;  // "1.0.0"
};

enum class PackKind { Behavior, Resource, Skin };

// The game folder's subfolder for a kind: "behavior_packs", "resource_packs", "skin_packs".
const char* packKindFolder(PackKind kind);

struct InstalledPack {
    std::string uuid;
    PackVersion version;
    PackKind kind = PackKind::Behavior;
    std::string folder;  // relative to the game folder: "behavior_packs/BrevoxFurnitureBP"
};

struct GameFolderState {
    std::vector<InstalledPack> packs;
    const InstalledPack* find(std::string_view uuid) const;
};

// "256 MiB", or "1000 bytes" for a size that is no whole number of MiB.
std::string sizeText(std::uint64_t bytes);

struct PackLimits {
    std::uint64_t maxFileBytes = 256ull << 20;    // the pack file, and each .mcpack inside a .mcaddon
    std::size_t maxEntries = 20000;               // over the whole file, nested packs included
    std::uint64_t maxTotalBytes = 1024ull << 20;  // unpacked, over the whole file
    std::uint64_t maxManifestBytes = 1 << 20;
};

enum class PackAction { Install, Replace, Skip };

struct PackPlan {
    std::string name;  // header.name
    std::string uuid;  // header.uuid
    PackVersion version;
    PackKind kind = PackKind::Behavior;
    std::string nested;      // the .mcpack entry of a .mcaddon that holds the pack; empty: the file itself
    std::string prefix;      // the pack's folder inside that archive: "" or "Folder/"
    std::string folderName;  // a folder name for the pack in the game folder, safe to use
    PackAction action = PackAction::Install;
    const InstalledPack* installed = nullptr;  // what Replace replaces or Skip keeps (points into the game state)
};

struct PackCheck {
    bool ok = false;
    std::string reason;  // why the file is refused, when not ok
    std::vector<PackPlan> packs;
};

PackCheck checkPack(ByteView bytes, std::string_view fileName, const GameFolderState& game,
                    const PackLimits& limits = {});

// A manifest.json as the game reads it (byte-order mark allowed). Fills header uuid, version and
// kind; returns the reason when the text is not a manifest the game accepts on its own.
std::string readInstalledManifest(std::string_view text, InstalledPack& out);

}  // namespace standins
