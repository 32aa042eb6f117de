#pragma once
// What became of a file handed to the game, keyed by the file's place in app storage (never its
// name: a file of the user's that happens to share a name with one of the app's add-ons must not
// speak for it). On a phone the game imports out of the app's sight, so the outcome stays unknown;
// the desktop's content opener imports the file itself and reports the importer's outcome as it is.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "pack_outcome.h"
#include "watchers.h"

struct Handover {
    enum class State { Unknown, Pending, Done };
    State state = State::Unknown;
    std::string path;            // the stored file handed over
    std::uint64_t serial = 0;    // counts hand-overs: a later one has a higher serial
    packs::FileOutcome outcome;  // when done: the importer's word on the file and on each pack in it
    // The game folder the outcome's folders are in (a world's icon: gameFolder + "/" + icon), where
    // the platform imports the file itself; empty where the game does.
    std::string gameFolder;
    // The game that received the file, as the platform names it ("Minecraft (Linux launcher)"); empty
    // where no game was found and the platform imported into a folder of its own.
    std::string gameLabel;
};

// Which game a hand-over goes to, where the platform imports files itself (the desktop).
struct GameTarget {
    bool known = false;    // false: the game imports the file itself (a phone); nothing to say
    std::string label;     // "Minecraft (Linux launcher)"; empty when no game was found
    std::string folder;    // the com.mojang folder packs go into
    bool running = false;  // the game runs now: new packs show after it starts again
};

class Handovers {
public:
    virtual ~Handovers() = default;
    // The latest hand-over of the file at that path. Unknown when there was none or the platform
    // cannot tell.
    virtual Handover latest(const std::string& path) const = 0;
    // Whether the game holds the packs of the file now, where the platform can look into the game's
    // folders: the packs its latest hand-over put there (the user may have removed them since), or,
    // with no hand-over in this run, the packs the file's manifests name at their versions or later.
    // Nothing where it cannot tell: a phone, a hand-over under way or refused, a file it cannot read.
    virtual std::optional<bool> inGame(const std::string& path) const {
        (void)path;
        return std::nullopt;
    }

    // The game the next hand-over goes to.
    virtual GameTarget target() const { return {}; }
    // The games found on this device, the one played last first (none where the game imports files
    // itself). useGame makes one of them (or any game folder) the one hand-overs go to and keeps the
    // choice across runs; it returns why not when the folder is no game folder. usePlayedLast undoes
    // the choice: the game played last again. Each announces changed().
    virtual std::vector<GameTarget> games() const { return {}; }
    virtual std::string useGame(const std::string& folder) {
        (void)folder;
        return "no game folder can be chosen here";
    }
    virtual void usePlayedLast() {}
    // Opens the system's folder chooser; a chosen folder is used as useGame() would, and one that is
    // no game folder is said on screen. Nothing where no folder can be chosen.
    virtual void chooseGameFolder() {}
    // A hand-over under way: how far it is (bytes unpacked of the total; 0 of 0 while it cannot
    // tell), and a way to stop it with the game folder as it was.
    virtual std::pair<std::uint64_t, std::uint64_t> progress() const { return {0, 0}; }
    virtual void cancel() {}

    // The one change signal of what a pack screen shows: `changed` is called on the main thread
    // after every change, for as long as `owner` is alive. Changes are the platform's (a hand-over
    // started or finished) and the app's own, which it announces with changed() (an unlock, a copy
    // into storage, a hand-over where the platform reports nothing).
    void watch(std::weak_ptr<const void> owner, std::function<void()> changed) {
        m_watchers.add(std::move(owner), std::move(changed));
    }
    // Main thread. Tells every watcher still alive.
    void changed() { m_watchers.tell(); }

private:
    ChangeWatchers m_watchers;
};
