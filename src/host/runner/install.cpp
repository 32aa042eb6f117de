// `brevox --headless --install FILE`: one pack file into the game folder, the way the app takes a
// file in and hands it over, without the app: no scene, no ad stand-in, no frame. The file goes
// through the intake every other route uses and through the content opener's direct route.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <thread>

#include "cli.h"
#include "engine/local_incoming.h"
#include "packs/packs.h"
#include "standins/android/content_opener.h"

namespace host {

namespace {

const char* resultWord(packs::Result r) {
    switch (r) {
        case packs::Result::Imported:
            return "imported";
        case packs::Result::Replaced:
            return "replaced";
        case packs::Result::AlreadyThere:
            return "already there";
        case packs::Result::Refused:
            break;
    }
    return "refused";
}

// A line for the terminal: whatever a file or a manifest holds, nothing in it breaks the line or
// reaches the terminal as a control sequence.
std::string printable(const std::string& s) {
    return packs::safeText(s, 2000);
}

// The opener's log lines are for the app's log; the terminal gets its errors.
class ErrorsToStderr final : public Log {
public:
    void info(std::string_view) override {}
    void error(std::string_view line) override { std::cerr << printable(std::string(line)) << std::endl; }
};

// Ctrl-C stops the import with the game folder as it was.
std::atomic<bool>* g_cancel = nullptr;
extern "C" void stopImport(int) {
    if (g_cancel) g_cancel->store(true);
}

// "importing: 412.0 MiB of 1.3 GiB" on the terminal, redrawn in place while the import runs; nothing
// when the output goes to a pipe or a file.
class TerminalProgress {
public:
    explicit TerminalProgress(const packs::Progress& p) : m_progress(p) {
        if (!::isatty(STDOUT_FILENO) || !::isatty(STDERR_FILENO)) return;
        m_thread = std::thread([this] {
            std::unique_lock<std::mutex> lock(m_mutex);
            // Only an import that lasts more than a moment shows its progress.
            while (!m_wake.wait_for(lock, std::chrono::milliseconds(m_shown ? 200 : 500), [this] { return m_done; })) {
                const std::uint64_t total = m_progress.total, done = m_progress.done;
                if (total == 0) continue;
                std::cerr << "\r\x1b[Kimporting: " << packs::sizeText(done) << " of " << packs::sizeText(total)
                          << " (Ctrl-C stops it and changes nothing)" << std::flush;
                m_shown = true;
            }
            if (m_shown) std::cerr << "\r\x1b[K" << std::flush;
        });
    }
    ~TerminalProgress() {
        if (!m_thread.joinable()) return;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }

private:
    const packs::Progress& m_progress;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false, m_shown = false;
    std::thread m_thread;
};

}  // namespace

int runInstall(const CommonOptions& options) {
    const std::string data = options.dataDir.empty() ? userDataDir() : options.dataDir;
    const std::string language = options.language;
    const std::string storage = data + "/storage";
    const std::uint64_t limit = packs::Limits{}.maxFileBytes;
    // The game found (or chosen and kept in this data folder's store, or named by --game-dir), else
    // the data folder's own game folder. A --game-dir that is no game folder was refused when the
    // options were read.
    const packs::GameInUse game =
        packs::gameFolderInUse(data, options.gameDir, packs::GameEnvironment::ofThisProcess());
    if (game.from == packs::GameInUse::From::Refused) {
        std::cerr << printable(game.refusal) << std::endl;
        return 2;
    }
    try {
        const IncomingFile file = engine::takeIn(options.install, storage + "/" + kIncomingFolder, limit);
        const std::string name = shownIncomingName(file.name);
        switch (file.state) {
            case IncomingFile::State::NotAPack:
                // Refused before anything is read or written, in the importer's words for it.
                std::cout << name << ": refused: "
                          << packs::reasonWords({packs::Why::WrongExtension, printable(file.name), 0}, language)
                          << std::endl;
                return 1;
            case IncomingFile::State::TooLarge:
                std::cout << name << ": refused: " << packs::reasonWords({packs::Why::TooLarge, {}, limit}, language)
                          << std::endl;
                return 1;
            case IncomingFile::State::Unreadable:
                std::cerr << printable(options.install) << ": cannot be read: " << file.error << std::endl;
                return 2;
            case IncomingFile::State::NotStored:
                std::cerr << printable(file.error) << std::endl;
                return 2;
            case IncomingFile::State::Stored:
                break;
        }
        ErrorsToStderr log;
        // Which game receives the file, first, so that a user knows where to look.
        if (game.from == packs::GameInUse::From::Own)
            std::cout << "game: no game found on this computer; importing into " << printable(game.folder)
                      << " (start the game once, or name its games/com.mojang folder with --game-dir DIR)" << std::endl;
        else
            std::cout << "game: " << printable(game.label) << " at " << printable(game.folder) << std::endl;
        // The direct route runs on this thread; nothing is posted anywhere.
        standins::ContentOpener opener(
            storage, game.folder, log, [](std::function<void()>) {}, packs::Limits{}, game.label);
        // The current Windows build keeps worlds with the player who played last.
        if (game.worldsFolder != game.folder) opener.setGame(game.folder, game.label, game.worldsFolder);
        opener.waitIdle();  // what an import killed earlier left is finished or undone first
        g_cancel = &opener.cancelFlag();
        struct sigaction sa {};
        sa.sa_handler = stopImport;
        struct sigaction before {};
        ::sigaction(SIGINT, &sa, &before);
        packs::FileOutcome out;
        {
            TerminalProgress shown(opener.progress());
            out = opener.importNow(file.path);
        }
        ::sigaction(SIGINT, &before, nullptr);
        g_cancel = nullptr;
        if (!out.anyInGame()) {
            std::error_code ec;
            std::filesystem::remove(file.path, ec);  // a refused file is not kept
        }
        if (out.refusal || (out.packs.empty() && out.worlds.empty()))
            std::cout << name << ": refused: "
                      << printable(out.refusal ? packs::reasonWords(out.refusal, language)
                                               : packs::headline(out, language))
                      << std::endl;
        // A fixed word first for scripts, then the sentence a user reads.
        for (const packs::PackItem& p : out.packs)
            std::cout << name << ": " << resultWord(p.result) << ": " << printable(packs::packWords(p, language))
                      << std::endl;
        // One line for a world: its folder and level name first, then what it needs and carries.
        for (const packs::WorldItem& w : out.worlds) {
            std::string said;
            for (const std::string& s : packs::worldWords(w, language)) said += (said.empty() ? "" : "; ") + s;
            std::cout << name << ": " << (w.result == packs::Result::Imported ? "world imported" : "world refused")
                      << ": " << printable(said) << std::endl;
        }
        if (out.worldsLeft)
            std::cout << name << ": worlds left: " << printable(packs::worldsLeftWords(out.worldsLeft, language))
                      << std::endl;
        if (out.gameRunning && out.changedGame())
            std::cout << name << ": game running: " << packs::wordsFor(language).afterRestart << std::endl;
        // The app's own copy could not be read: nothing is known of the file, as when it cannot be read.
        if (out.refusal.why == packs::Why::CopyUnreadable) return 2;
        return out.ok() ? 0 : 1;
    } catch (const std::exception& ex) {
        std::cerr << printable(ex.what()) << std::endl;
        return 2;
    }
}

}  // namespace host
