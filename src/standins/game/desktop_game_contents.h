#pragma once
// What the game folder holds, on this machine: the packs library run on a worker thread of its own
// (one task at a time: a reading, a removal, a restore, an export), its results handed to the main
// thread. Headless, every task has run before the next frame's queue, as asset requests have.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "engine/engine.h"
#include "platform/game_contents.h"

namespace standins {

class DesktopGameContents final : public GameContents {
public:
    // gameFolder: the game's com.mojang folder; worldsFolder: where the build keeps worlds apart from
    // the packs (a player's own folder), or empty; dataDir: the app's data folder (its trash is there);
    // exportDir: where worlds are exported to; assetsDir: the add-ons the app ships (for Update).
    DesktopGameContents(engine::Engine& engine, std::string gameFolder, std::string worldsFolder, std::string dataDir,
                        std::string exportDir, std::string assetsDir);
    ~DesktopGameContents() override;

    bool available() const override { return true; }
    void refresh() override;
    Stage stage() const override { return m_stage; }
    const packs::Inventory& inventory() const override { return m_inventory; }
    std::vector<packs::TrashEntry> trash() const override;
    bool gameRunning() const override;
    void remove(const std::string& folder, bool force, std::function<void(packs::Change)> done) override;
    void restore(const std::string& id, std::function<void(packs::Change)> done) override;
    void exportWorld(const std::string& folder, std::function<void(std::uint64_t, std::uint64_t)> progress,
                     std::function<void(std::string, std::string)> done) override;

    // Blocks until every task asked for has run and posted its result.
    void waitIdle();
    // The desktop's folder chooser (the window's): Export asks it where the copy goes; without one
    // (headless) the copy goes to the export folder.
    void setFolderChooser(std::function<void(std::function<void(const std::string&)>)> open) {
        m_chooser = std::move(open);
    }

private:
    void run(std::function<void()> task);
    void exportInto(const std::string& dir, const std::string& folder,
                    std::function<void(std::uint64_t, std::uint64_t)> progress,
                    std::function<void(std::string, std::string)> done);
    void worker();

    engine::Engine& m_engine;
    // The folder an item of the list is in: the game folder, or the folder of worlds kept apart.
    std::string baseOf(const std::string& folder) const;

    std::string m_game, m_worlds, m_data, m_exports, m_assets;
    std::function<void(std::function<void(const std::string&)>)> m_chooser;
    Stage m_stage = Stage::Unread;
    packs::Inventory m_inventory;
    unsigned m_reading = 0;  // counts readings: only the latest one's results are taken
    std::shared_ptr<const int> m_alive = std::make_shared<const int>(0);

    std::mutex m_mutex;
    std::condition_variable m_wake, m_idle;
    std::deque<std::function<void()>> m_jobs;
    bool m_busy = false, m_stop = false;
    std::atomic<bool> m_cancel{false};  // an export under way stops when the app closes
    std::thread m_thread;
};

// Plugs it into the engine: the game folder the importer targets, the trash in the data folder.
void installGameContents(engine::Engine& engine, const std::string& gameFolder, const std::string& dataDir,
                         const std::string& worldsFolder = {});

}  // namespace standins
