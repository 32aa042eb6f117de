#include "content_opener.h"

#include <cctype>
#include <filesystem>

namespace fs = std::filesystem;

namespace standins {

namespace {

bool inside(const fs::path& child, const fs::path& folder) {
    auto c = child.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++c) {
        if (f->empty()) continue;  // a trailing separator
        if (c == child.end() || *c != *f) return false;
    }
    return c != child.end();
}

bool isWorldFile(const std::string& path) {
    std::string ending = fs::path(path).extension().string();
    for (char& c : ending) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ending == ".mcworld";
}

// One key for a path however it is spelt ("a//b", "a/./b").
std::string keyOf(const std::string& path) {
    return fs::path(path).lexically_normal().string();
}

void logOutcome(Log& log, const packs::FileOutcome& outcome) {
    for (const auto& line : packs::logLines(outcome)) log.info("Content opener: " + line);
}

}  // namespace

std::uint64_t HandoverBoard::begin(const std::string& path) {
    Record& r = m_records[keyOf(path)];
    r.serial = ++m_serial;
    r.done = false;
    r.outcome = {};
    r.game = isWorldFile(path) && !m_worlds.empty() ? m_worlds : m_game;
    r.label = m_label;
    if (m_changed) m_changed();
    return r.serial;
}

void HandoverBoard::finish(const std::string& path, std::uint64_t serial, packs::FileOutcome outcome) {
    auto it = m_records.find(keyOf(path));
    if (it == m_records.end() || it->second.serial != serial) return;  // a later hand-over took its place
    it->second.done = true;
    it->second.outcome = std::move(outcome);
    if (m_changed) m_changed();
}

Handover HandoverBoard::latest(const std::string& path) const {
    Handover h;
    h.path = path;
    auto it = m_records.find(keyOf(path));
    if (it == m_records.end()) return h;
    h.state = it->second.done ? Handover::State::Done : Handover::State::Pending;
    h.serial = it->second.serial;
    if (it->second.done) h.outcome = it->second.outcome;
    h.gameFolder = it->second.game;
    h.gameLabel = it->second.label;
    return h;
}

ContentOpener::ContentOpener(std::string storage, std::string gameFolder, Log& log,
                             std::function<void(std::function<void()>)> post, packs::Limits limits,
                             std::string gameLabel)
    : m_storage(std::move(storage)),
      m_game(std::move(gameFolder)),
      m_label(std::move(gameLabel)),
      m_log(log),
      m_post(std::move(post)),
      m_board(std::make_shared<HandoverBoard>(m_game, m_label)),
      m_limits(limits) {
    // What an import killed with the app left behind is finished or removed before anything else,
    // so the game does not find a pair at two versions until the next import.
    recoverLater(m_game);
}

ContentOpener::~ContentOpener() {
    m_stopping = true;
    m_cancel = true;  // an import under way stops with nothing changed; those not begun are dropped
}

void ContentOpener::run(std::function<void()> job) {
    ++m_outstanding;
    m_worker.post([this, job = std::move(job)] {
        job();
        --m_outstanding;
        if (!m_stopping) m_cancel = false;  // a Cancel stops the import it was pressed for, not the next one
    });
}

void ContentOpener::recoverLater(const std::string& game) {
    run([this, game] {
        auto lines = packs::Importer(game).recover();
        if (!lines.empty())
            m_post([log = &m_log, lines = std::move(lines)] {
                for (const auto& line : lines) log->info("Content opener: game folder recovered: " + line);
            });
    });
}

void ContentOpener::look(std::function<std::function<void()>()> task) {
    run([this, task = std::move(task)] {
        if (auto then = task()) m_post(std::move(then));
    });
}

std::string ContentOpener::folderFor(const std::string& path) const {
    return isWorldFile(path) && !m_worlds.empty() ? m_worlds : m_game;
}

void ContentOpener::setGame(std::string folder, std::string label, std::string worlds) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_game = std::move(folder);
    m_label = std::move(label);
    m_worlds = worlds == m_game ? std::string() : std::move(worlds);
    m_board->setGame(m_game, m_label, m_worlds);
    // What an import killed earlier left in that folder is seen to before the first import there.
    recoverLater(m_game);
}

void ContentOpener::cancel() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_worker.idle() || m_direct) m_cancel = true;
}

void ContentOpener::setLimits(const packs::Limits& limits) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_limits = limits;
}

void ContentOpener::waitIdle() {
    // Headless runs ask every frame; nearly always there is nothing under way.
    if (m_outstanding.load() == 0) return;
    m_worker.waitIdle();
}

packs::Refusal ContentOpener::checkPath(const std::string& path, std::string& real) const {
    if (path.empty()) return {packs::Why::NoFile, {}, 0};
    std::error_code ec;
    const fs::path storage = fs::canonical(m_storage, ec);
    if (ec) return {packs::Why::NotInStorage, {}, 0};
    // Resolved, so that neither "../" nor a link inside storage leads out of it.
    const fs::path resolved = fs::weakly_canonical(fs::absolute(path, ec), ec);
    if (ec || !inside(resolved, storage)) return {packs::Why::NotInStorage, {}, 0};
    if (!fs::exists(resolved, ec)) return {packs::Why::NoFile, {}, 0};
    if (!fs::is_regular_file(resolved, ec)) return {packs::Why::NotAFile, {}, 0};
    real = resolved.string();
    return {};
}

void ContentOpener::log(const packs::FileOutcome& outcome) {
    logOutcome(m_log, outcome);
}

packs::FileOutcome ContentOpener::importNow(const std::string& path) {
    std::string real;
    if (auto why = checkPath(path, real)) {
        packs::FileOutcome o;
        o.file = path.empty() ? "an empty path" : packs::safeText(path, 300);
        o.refusal = why;
        log(o);
        return o;
    }
    packs::Limits limits;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        limits = m_limits;
    }
    packs::Importer importer(folderFor(path), limits);
    importer.setGameRunning(packs::runningGame());
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_direct = true;
    }
    packs::FileOutcome o = importer.importFile(real, fs::path(path).filename().string(), &m_cancel, m_progress.get());
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_direct = false;
    }
    log(o);
    return o;
}

void ContentOpener::open(const std::string& path) {
    const std::string name = fs::path(path).filename().string();
    std::string real;
    if (auto why = checkPath(path, real)) {
        packs::FileOutcome o;
        o.file = path.empty() ? "an empty path" : packs::safeText(path, 300);
        o.refusal = why;
        log(o);
        m_board->finish(path, m_board->begin(path), std::move(o));
        return;
    }
    const std::uint64_t serial = m_board->begin(path);
    packs::Limits limits;
    std::string game;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        limits = m_limits;
        game = folderFor(path);
    }
    run([this, path, real, name, serial, limits, game] {
        packs::Importer importer(game, limits);
        // Looked at as the import starts: the game may have been started or closed since the tap.
        importer.setGameRunning(packs::runningGame());
        m_progress->done = 0;
        m_progress->total = 0;
        auto outcome =
            std::make_shared<packs::FileOutcome>(importer.importFile(real, name, &m_cancel, m_progress.get()));
        // Back on the main thread: the log and the board belong to it.
        m_post([log = &m_log, board = m_board, path, serial, outcome] {
            logOutcome(*log, *outcome);
            board->finish(path, serial, std::move(*outcome));
        });
    });
}

}  // namespace standins
