#pragma once
// The Android-side content opener of this machine: instead of handing the file to the game through
// the system, it imports the pack itself into the game folder, as the game does on a phone. Only
// files inside app storage are taken. The import runs on a thread of its own, as the phone's opener
// is another process; its outcome comes back to the main thread and is kept for the screens.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "packs/packs.h"
#include "platform/handover.h"
#include "platform/serial_worker.h"
#include "platform/services.h"

namespace standins {

// The outcome of the latest hand-over of each stored file, by its path, written on the main thread.
class HandoverBoard {
public:
    explicit HandoverBoard(std::string gameFolder = {}, std::string gameLabel = {})
        : m_game(std::move(gameFolder)), m_label(std::move(gameLabel)) {}
    std::uint64_t begin(const std::string& path);  // Pending; returns its serial
    void finish(const std::string& path, std::uint64_t serial, packs::FileOutcome outcome);
    Handover latest(const std::string& path) const;
    // Hand-overs begun from now on go to this game (a world file into `worlds`, when given).
    void setGame(std::string folder, std::string label, std::string worlds = {}) {
        m_game = std::move(folder);
        m_label = std::move(label);
        m_worlds = std::move(worlds);
    }
    // Called on the main thread after every change.
    void onChange(std::function<void()> changed) { m_changed = std::move(changed); }

private:
    struct Record {
        std::uint64_t serial = 0;
        bool done = false;
        packs::FileOutcome outcome;
        std::string game, label;  // where it went
    };
    std::map<std::string, Record> m_records;
    std::string m_game, m_label, m_worlds;
    std::uint64_t m_serial = 0;
    std::function<void()> m_changed;
};

class ContentOpener {
public:
    // storage: the only folder files are taken from; gameFolder: the com.mojang folder packs go into
    // (packs::gameFolderInUse), gameLabel what the game is called ("" when none was found and the
    // folder is the data folder's own). `post` hands an action to the main thread.
    ContentOpener(std::string storage, std::string gameFolder, Log& log,
                  std::function<void(std::function<void()>)> post, packs::Limits limits = {},
                  std::string gameLabel = {});
    ~ContentOpener();
    ContentOpener(const ContentOpener&) = delete;
    ContentOpener& operator=(const ContentOpener&) = delete;

    // Starts importing the file: its outcome is logged and put on the board when the import has
    // run. A path outside app storage, or no file at all, is refused at once.
    void open(const std::string& path);
    // The same, on the calling thread; returns the outcome (logged too).
    packs::FileOutcome importNow(const std::string& path);

    // Blocks until every import started has run and posted its outcome.
    void waitIdle();

    // Expires when the opener goes, for those that keep a reference to it.
    std::weak_ptr<const void> alive() const { return m_alive; }
    HandoverBoard& board() { return *m_board; }
    const std::shared_ptr<HandoverBoard>& sharedBoard() const { return m_board; }
    const std::string& gameFolder() const { return m_game; }
    const std::string& gameLabel() const { return m_label; }
    // Imports asked for from now on go into this game folder (main thread); a world file (.mcworld)
    // into `worlds` when given (the current Windows build keeps worlds per player).
    void setGame(std::string folder, std::string label, std::string worlds = {});
    void setLimits(const packs::Limits& limits);
    // Runs `task` on the importer's worker, after the imports asked for before it, and the action it
    // returns (if any) on the main thread: for reading the game folder off the main thread.
    void look(std::function<std::function<void()>()> task);
    // How far the import under way is (bytes unpacked of the total; both 0 between imports).
    const packs::Progress& progress() const { return *m_progress; }
    // Stops the import under way and those waiting, with nothing changed; the next open() runs.
    void cancel();
    // The flag cancel() sets, for a signal handler (setting an atomic is all it may do).
    std::atomic<bool>& cancelFlag() { return m_cancel; }

private:
    // The resolved file, or the refusal of the path.
    packs::Refusal checkPath(const std::string& path, std::string& real) const;
    void log(const packs::FileOutcome& outcome);
    // Runs `job` on the worker, counted as outstanding until it has run.
    void run(std::function<void()> job);
    void recoverLater(const std::string& game);

    std::string m_storage, m_game, m_label, m_worlds;
    // The game folder a file goes into: the worlds' for a world file, when they differ.
    std::string folderFor(const std::string& path) const;
    Log& m_log;
    std::function<void(std::function<void()>)> m_post;
    std::shared_ptr<HandoverBoard> m_board;
    std::shared_ptr<const int> m_alive = std::make_shared<const int>(0);
    packs::Limits m_limits;

    std::mutex m_mutex;     // m_game, m_label, m_worlds, m_limits, m_direct
    bool m_direct = false;  // importNow runs
    std::atomic<bool> m_stopping{false};
    std::atomic<bool> m_cancel{false};
    std::shared_ptr<packs::Progress> m_progress = std::make_shared<packs::Progress>();
    std::atomic<int> m_outstanding{0};  // imports asked for and not yet run
    SerialWorker m_worker;              // last: it goes first, while what its tasks use is still there
};

}  // namespace standins
