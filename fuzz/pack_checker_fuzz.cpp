// Pack files handed to the content opener, and manifests found in the game folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "standins/android/pack_checker.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const ByteView bytes(data, size);
    standins::GameFolderState game;
    standins::InstalledPack installed;
    installed.uuid = "0f4c2c1e-6a52-4b4e-9d3c-0c2f9b6d1a11";
    installed.version = {1, 0, 0};
    installed.folder = "behavior_packs/Installed";
    game.packs.push_back(installed);
    standins::PackLimits limits;
    limits.maxTotalBytes = 64u << 20;  // keeps a zip bomb from dominating the run
    for (const char* name : {"fuzz.mcaddon", "fuzz.mcpack"}) {
        const standins::PackCheck r = standins::checkPack(bytes, name, game, limits);
        if (!r.ok && r.reason.empty()) std::abort();  // a refusal always says why
    }
    standins::InstalledPack m;
    (void)standins::readInstalledManifest(std::string_view(reinterpret_cast<const char*>(data), size), m);
    return 0;
}
