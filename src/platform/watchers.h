#pragma once
// Who wants to hear of a change, each for as long as its owner lives: the one list behind the
// platform's change signals (hand-overs, what the game folder holds).
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class ChangeWatchers {
public:
    void add(std::weak_ptr<const void> owner, std::function<void()> changed) {
        m_list.emplace_back(std::move(owner), std::move(changed));
    }
    // Main thread. Tells every watcher still alive.
    void tell() {
        // A copy: a watcher may add another, or go with its scene, while it is told.
        auto watchers = m_list;
        std::erase_if(m_list, [](const auto& w) { return w.first.expired(); });
        for (const auto& [owner, changed] : watchers)
            if (!owner.expired()) changed();
    }

private:
    std::vector<std::pair<std::weak_ptr<const void>, std::function<void()>>> m_list;
};
