#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop_bridge.h"
#include "packs/archive.h"
#include "packs/inventory.h"
#include "packs/packs.h"
#include "standins/game/desktop_game_contents.h"
#include "standins/standins.h"

namespace standins {

namespace {

struct NamedPack {
    std::string uuid;
    packs::PackKind kind;
    std::optional<packs::Version> version;
};

// The packs a stored file names in its manifests (at its root or one or two folders down; packs
// zipped inside it are not opened), or none when it cannot be read.
std::vector<NamedPack> manifestsOf(const std::string& path) {
    bool whole = false;
    const std::vector<packs::Manifest> found = packs::manifestsInFile(path, &whole);
    std::vector<NamedPack> out;
    if (!whole) return out;
    for (const packs::Manifest& m : found) out.push_back({m.uuid, m.kind, m.version});
    return out;
}

// Whether the game folder holds every pack wanted, at least at the version wanted where one is.
bool holds(const std::string& game, const std::vector<NamedPack>& wanted) {
    const std::vector<packs::InstalledPack> held = packs::Importer(game).installed();
    for (const NamedPack& w : wanted) {
        const bool there = std::any_of(held.begin(), held.end(), [&](const packs::InstalledPack& p) {
            return p.uuid == w.uuid && p.kind == w.kind && (!w.version || packs::compare(p.version, *w.version) >= 0);
        });
        if (!there) return false;
    }
    return true;
}

// The outcome of each hand-over, as the desktop's content opener reports it.
class DesktopHandovers final : public Handovers {
public:
    // The board is plain data, kept alive here even after the opener has gone.
    DesktopHandovers(std::shared_ptr<HandoverBoard> board, ContentOpener& opener, std::string dataDir, bool choosable)
        : m_board(std::move(board)),
          m_opener(&opener),
          m_alive(opener.alive()),
          m_data(std::move(dataDir)),
          m_choosable(choosable),
          m_game(opener.gameFolder()),
          m_label(opener.gameLabel()) {
        m_board->onChange([this] {
            // An import began or ended: what was looked up before may be wrong now.
            forgetLooks();
            changed();
        });
    }
    ~DesktopHandovers() override { m_board->onChange({}); }
    Handover latest(const std::string& path) const override { return m_board->latest(path); }
    GameTarget target() const override {
        GameTarget t;
        t.known = true;
        t.label = m_label;
        t.folder = m_game;
        t.running = !packs::runningGame().empty();
        return t;
    }
    std::vector<GameTarget> games() const override {
        std::vector<GameTarget> r;
        if (!m_choosable) return r;
        for (const packs::GameFound& g : packs::findGames(packs::GameEnvironment::ofThisProcess()))
            r.push_back({true, g.label, g.folder, false});
        return r;
    }
    std::string useGame(const std::string& folder) override {
        if (!m_choosable) return "the game folder was named when the app started";
        const auto found = games();
        const bool known =
            std::any_of(found.begin(), found.end(), [&](const GameTarget& g) { return g.folder == folder; });
        if (std::string why = packs::keepGameFolder(m_data, folder, known); !why.empty()) return why;
        use(packs::gameFolderInUse(m_data, "", packs::GameEnvironment::ofThisProcess()));
        return {};
    }
    void chooseGameFolder() override {
        if (!m_choosable || !m_chooser) return;
        m_chooser([this, alive = std::weak_ptr<const void>(m_self)](const std::string& folder) {
            if (alive.expired()) return;
            if (!useGame(folder).empty() && m_engine) m_engine->showNotice(m_notGame);
        });
    }
    void setChooser(FolderChooser open, engine::Engine* engine, std::string notGame) {
        m_chooser = std::move(open);
        m_engine = engine;
        m_notGame = std::move(notGame);
    }
    void usePlayedLast() override {
        if (!m_choosable) return;
        packs::forgetGameFolder(m_data);
        use(packs::gameFolderInUse(m_data, "", packs::GameEnvironment::ofThisProcess()));
    }
    std::pair<std::uint64_t, std::uint64_t> progress() const override {
        if (m_alive.expired()) return {0, 0};
        return {m_opener->progress().done.load(), m_opener->progress().total.load()};
    }
    void cancel() override {
        if (!m_alive.expired()) m_opener->cancel();
    }
    // The game folder is read, not the board remembered: a pack the user removed is no longer there,
    // and one imported in an earlier run is. It is read on the importer's worker, never on the main
    // thread (a FIFO or a slow disk in the game folder would freeze the window): the answer is the
    // last look's, and a new look is asked for each time; when it differs the app hears of it.
    std::optional<bool> inGame(const std::string& path) const override {
        const Handover h = m_board->latest(path);
        if (h.state == Handover::State::Pending) return std::nullopt;
        if (h.state == Handover::State::Done && !h.outcome.ok()) return std::nullopt;
        Look& look = (*m_looks)[path];
        if (!look.asked && !m_alive.expired()) {
            look.asked = true;
            std::vector<packs::PackItem> items;
            if (h.state == Handover::State::Done) items = h.outcome.packs;
            m_opener->look([game = m_game, path, done = h.state == Handover::State::Done, items,
                            looks = std::weak_ptr<Looks>(m_looks), generation = m_generation,
                            me = const_cast<DesktopHandovers*>(this)]() -> std::function<void()> {
                std::vector<NamedPack> wanted;
                if (done) {
                    for (const packs::PackItem& item : items)
                        if (item.result != packs::Result::Refused && !item.uuid.empty())
                            wanted.push_back({packs::lowerUuid(item.uuid), item.kind, std::nullopt});
                } else {
                    wanted = manifestsOf(path);
                }
                std::optional<bool> answer;
                if (!wanted.empty()) answer = holds(game, wanted);
                // On the main thread, where this object goes too: alive while its looks are.
                return [looks, path, answer, generation, me] {
                    const auto held = looks.lock();
                    if (!held || generation != me->m_generation) return;
                    Look& l = (*held)[path];
                    l.asked = false;
                    if (l.answer == answer && l.known) return;
                    const bool news = l.known || answer.has_value();
                    l.answer = answer;
                    l.known = true;
                    if (news) me->changed();
                };
            });
        }
        return look.answer;
    }

private:
    struct Look {
        std::optional<bool> answer;  // the last look's
        bool known = false, asked = false;
    };
    using Looks = std::map<std::string, Look>;
    void forgetLooks() {
        m_looks->clear();
        ++m_generation;
    }
    void use(const packs::GameInUse& game) {
        m_game = game.folder;
        m_label = game.label;
        if (!m_alive.expired()) m_opener->setGame(m_game, m_label, game.worldsFolder);
        forgetLooks();  // they were of the other game's folder
        changed();
    }

    std::shared_ptr<HandoverBoard> m_board;
    ContentOpener* m_opener;
    std::weak_ptr<const void> m_alive;
    std::string m_data;
    bool m_choosable;  // the game was not named when the app started (--game-dir, a script's own)
    std::string m_game, m_label;
    std::shared_ptr<Looks> m_looks = std::make_shared<Looks>();
    std::uint64_t m_generation = 0;
    FolderChooser m_chooser;
    engine::Engine* m_engine = nullptr;
    std::string m_notGame;
    std::shared_ptr<const int> m_self = std::make_shared<const int>(0);
};

}  // namespace

void setGameFolderChooser(engine::Engine& engine, FolderChooser open, std::string notGame) {
    // The same chooser picks where My packs exports a world to.
    if (auto* c = dynamic_cast<DesktopGameContents*>(&engine.gameContents())) c->setFolderChooser(open);
    if (auto* h = dynamic_cast<DesktopHandovers*>(&engine.handovers()))
        h->setChooser(std::move(open), &engine, std::move(notGame));
}

void installAndroid(engine::Engine& engine, const Options& options) {
    const std::string data = options.dataDir.empty() ? engine.config().dataDir : options.dataDir;
    const std::string game = options.gameFolder.empty() ? packs::ownGameFolder(data) : options.gameFolder;
    auto bridge = std::make_unique<DesktopBridge>(engine, options.presenter, game, options.gameLabel);
    ContentOpener& opener = bridge->contentOpener();
    if (!options.gameWorldsFolder.empty() && options.gameWorldsFolder != game)
        opener.setGame(game, options.gameLabel, options.gameWorldsFolder);
    engine.setHandovers(std::make_unique<DesktopHandovers>(opener.sharedBoard(), opener, data, options.gameChoosable));
    installGameContents(engine, opener.gameFolder(), data, options.gameWorldsFolder);
    // Headless runs stay deterministic: an import handed over in a frame has posted its outcome
    // before the next frame's queue runs, as asset requests do.
    if (engine.config().deterministicRequests) {
        engine.addFrameTick([alive = opener.alive(), &opener] {
            if (!alive.expired()) opener.waitIdle();
        });
    }
    engine.setAndroid(std::move(bridge));
}

}  // namespace standins
