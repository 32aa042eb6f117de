#pragma once
// The Android-side content opener of this machine: instead of handing the file to the game through
// the system, it imports the pack itself into the game folder, as the game does on a phone.
#include <string>

#include "pack_checker.h"
#include "platform/services.h"

namespace standins {

enum class ImportOutcome { Refused, Imported, Skipped };

class ContentOpener {
public:
    // storage: the only folder files are taken from; gameFolder: <data>/game/games/com.mojang.
    ContentOpener(std::string storage, std::string gameFolder, Log& log, PackLimits limits = {})
        : m_storage(std::move(storage)), m_game(std::move(gameFolder)), m_log(log), m_limits(limits) {}

    // Checks and imports the file; every outcome is logged. Refused when nothing was imported
    // because of the file; Skipped when every pack in it was already held.
    ImportOutcome open(const std::string& path);

    // What the game folder holds now: the manifest of every pack folder it can read.
    GameFolderState scan() const;
    const std::string& gameFolder() const { return m_game; }
    void setLimits(const PackLimits& limits) { m_limits = limits; }

private:
    ImportOutcome refuse(const std::string& what, const std::string& why);
    std::string m_storage, m_game;
    Log& m_log;
    PackLimits m_limits;
};

}  // namespace standins
