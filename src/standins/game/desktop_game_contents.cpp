#include "desktop_game_contents.h"

#include <cstdlib>
#include <filesystem>

#include "packs/game_folders.h"
#include "packs/inventory.h"
#include "packs/trash.h"
#include "packs/world_export.h"

namespace fs = std::filesystem;

namespace standins {

DesktopGameContents::DesktopGameContents(engine::Engine& engine, std::string gameFolder, std::string worldsFolder,
                                         std::string dataDir, std::string exportDir, std::string assetsDir)
    : m_engine(engine),
      m_game(std::move(gameFolder)),
      m_worlds(std::move(worldsFolder)),
      m_data(std::move(dataDir)),
      m_exports(std::move(exportDir)),
      m_assets(std::move(assetsDir)) {
    m_thread = std::thread([this] { worker(); });
}

DesktopGameContents::~DesktopGameContents() {
    m_cancel = true;
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void DesktopGameContents::worker() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stop || !m_jobs.empty(); });
            if (m_jobs.empty()) return;
            job = std::move(m_jobs.front());
            m_jobs.pop_front();
            m_busy = true;
        }
        job();
        {
            std::lock_guard lock(m_mutex);
            m_busy = false;
        }
        m_idle.notify_all();
    }
}

void DesktopGameContents::run(std::function<void()> task) {
    {
        std::lock_guard lock(m_mutex);
        m_jobs.push_back(std::move(task));
    }
    m_wake.notify_one();
}

void DesktopGameContents::waitIdle() {
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [&] { return m_jobs.empty() && !m_busy; });
}

void DesktopGameContents::refresh() {
    const unsigned reading = ++m_reading;
    if (m_stage == Stage::Unread) m_stage = Stage::Reading;
    std::weak_ptr<const void> alive = m_alive;
    run([this, reading, alive] {
        std::vector<std::string> apart;
        if (!m_worlds.empty() && m_worlds != m_game) apart.push_back(m_worlds);
        packs::Inventory inv = packs::listGameFolder(m_game, apart);
        packs::markUpdates(inv, packs::packsInFolder(m_assets));
        // The names go to the screen first; sizes and icons follow in a second pass.
        m_engine.post([this, alive, reading, inv] {
            if (alive.expired() || reading != m_reading) return;
            m_inventory = inv;
            m_stage = Stage::Named;
            changed();
        });
        packs::measure(inv);
        m_engine.post([this, alive, reading, inv = std::move(inv)] {
            if (alive.expired() || reading != m_reading) return;
            m_inventory = inv;
            m_stage = Stage::Measured;
            changed();
        });
    });
}

std::vector<packs::TrashEntry> DesktopGameContents::trash() const {
    return packs::Trash(m_data + "/trash").list();
}

bool DesktopGameContents::gameRunning() const {
    return !packs::runningGame().empty();
}

std::string DesktopGameContents::baseOf(const std::string& folder) const {
    for (const packs::GameItem& item : m_inventory.items)
        if (item.folder == folder) return item.base;
    return m_game;
}

void DesktopGameContents::remove(const std::string& folder, bool force, std::function<void(packs::Change)> done) {
    std::weak_ptr<const void> alive = m_alive;
    const std::string base = baseOf(folder);
    run([this, alive, base, folder, force, done = std::move(done)] {
        packs::ChangeOptions o;
        o.force = force;
        o.gameRunning = !packs::runningGame().empty();
        packs::Change c = packs::removeFromGame(base, folder, packs::Trash(m_data + "/trash"), o);
        m_engine.post([this, alive, c = std::move(c), done] {
            if (alive.expired()) return;
            m_engine.log().info("My packs: " + packs::lineSafe(packs::changeWords(c, false), 600));
            if (done) done(c);
            refresh();
            changed();
        });
    });
}

void DesktopGameContents::restore(const std::string& id, std::function<void(packs::Change)> done) {
    std::weak_ptr<const void> alive = m_alive;
    run([this, alive, id, done = std::move(done)] {
        // Back where it was taken from when that is the folder of worlds kept apart, else the game's.
        const packs::Trash trash(m_data + "/trash");
        std::string into = m_game;
        for (const packs::TrashEntry& e : trash.list()) {
            std::error_code ec;
            if (e.id == id && !m_worlds.empty() && fs::equivalent(e.gameFolder, m_worlds, ec)) into = m_worlds;
        }
        packs::Change c = packs::restoreFromTrash(into, id, trash);
        m_engine.post([this, alive, c = std::move(c), done] {
            if (alive.expired()) return;
            m_engine.log().info("My packs: " + packs::lineSafe(packs::changeWords(c, true), 600));
            if (done) done(c);
            refresh();
            changed();
        });
    });
}

void DesktopGameContents::exportWorld(const std::string& folder,
                                      std::function<void(std::uint64_t, std::uint64_t)> progress,
                                      std::function<void(std::string, std::string)> done) {
    if (!m_chooser) {
        exportInto(m_exports, folder, std::move(progress), std::move(done));
        return;
    }
    // Into the folder the user picks; a cancelled chooser exports nothing.
    std::weak_ptr<const void> alive = m_alive;
    m_chooser([this, alive, folder, progress = std::move(progress), done = std::move(done)](const std::string& dir) {
        if (!alive.expired()) exportInto(dir, folder, progress, done);
    });
}

void DesktopGameContents::exportInto(const std::string& dir, const std::string& folder,
                                     std::function<void(std::uint64_t, std::uint64_t)> progress,
                                     std::function<void(std::string, std::string)> done) {
    std::string base = m_game;
    std::string name;
    for (const packs::GameItem& item : m_inventory.items)
        if (item.folder == folder && item.kind == packs::ItemKind::World) {
            base = item.base;
            name = item.name;
        }
    std::weak_ptr<const void> alive = m_alive;
    run([this, alive, dir, base, folder, name, progress = std::move(progress), done = std::move(done)] {
        std::error_code ec;
        fs::create_directories(dir, ec);
        // The level name as a file name: what cannot stand in one is left out.
        std::string stem;
        for (const char c : name) stem += (c == '/' || c == '\\' || c == ':' || c == '\0') ? '_' : c;
        while (!stem.empty() && (stem.front() == '.' || stem.front() == ' ')) stem.erase(stem.begin());
        if (stem.empty()) stem = fs::path(folder).filename().string();
        std::string file = dir + "/" + stem + ".mcworld";
        for (int n = 2; fs::exists(file, ec) && n < 1000; ++n)
            file = dir + "/" + stem + " (" + std::to_string(n) + ").mcworld";
        packs::ExportOptions o;
        o.cancel = &m_cancel;
        o.gameRunning = !packs::runningGame().empty();
        std::uint64_t lastShown = 0;
        o.progress = [&](std::uint64_t d, std::uint64_t total) {
            // A few dozen updates for the screen, not one per piece.
            if (d != total && d - lastShown < total / 50) return;
            lastShown = d;
            m_engine.post([alive, progress, d, total] {
                if (!alive.expired() && progress) progress(d, total);
            });
        };
        const packs::ExportResult r = packs::exportWorld(base + "/" + folder, file, o);
        m_engine.post([this, alive, r, folder, file, done] {
            if (alive.expired()) return;
            m_engine.log().info("My packs: " + (r.ok ? "exported " + folder + " as " + file
                                                     : "could not export " + folder + ": " + r.detail));
            if (!done) return;
            if (r.ok)
                done(file, {});
            else
                done({}, r.detail);
        });
    });
}

void installGameContents(engine::Engine& engine, const std::string& gameFolder, const std::string& dataDir,
                         const std::string& worldsFolder) {
    // Exports go where the user keeps documents; headless, into the data folder.
    std::string exports = dataDir + "/exports";
    if (!engine.config().deterministicRequests) {
        if (const char* home = std::getenv("HOME"); home && *home) exports = std::string(home) + "/Documents/Brevox";
    }
    auto contents = std::make_unique<DesktopGameContents>(engine, gameFolder, worldsFolder, dataDir, exports,
                                                          engine.config().assetsDir);
    DesktopGameContents* raw = contents.get();
    if (engine.config().deterministicRequests) engine.addFrameTick([raw] { raw->waitIdle(); });
    engine.setGameContents(std::move(contents));
}

}  // namespace standins
