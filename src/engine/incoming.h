#pragma once
// Files handed to the app on this machine: a path from the command line, a drop onto the window or
// the desktop's file chooser. Each is read whole (up to the limit) and queued for the app.
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "../platform/incoming.h"

namespace engine {

class Engine;

// Reads the file at `path` as an incoming file named after its last path element. Anything but a
// regular file is refused unread, as is a file larger than `limit`.
IncomingFile readIncomingFile(const std::string& path, std::uint64_t limit);

class LocalIncoming final : public IncomingFiles {
public:
    // deterministic: a file is read inside handIn(), so it can be taken in the same frame (headless);
    // otherwise on a thread of its own, so a large file does not hold up the frames.
    LocalIncoming(Engine& engine, bool deterministic);
    ~LocalIncoming() override;

    // Main thread. Records the event "incoming PATH".
    void handIn(const std::string& path);
    // What opens the desktop's chooser; without one, choose() only records its event.
    void setChooser(std::function<void()> open) { m_chooser = std::move(open); }
    void setLimit(std::uint64_t bytes) { m_limit = bytes; }
    // Blocks until every file handed in has been read and queued.
    void waitIdle();

    bool take(IncomingFile& out) override;
    void choose() override;  // records the event "choose-file"
    std::uint64_t limit() const override { return m_limit; }

private:
    Engine& m_engine;
    const bool m_deterministic;
    std::uint64_t m_limit = 256ull << 20;
    std::function<void()> m_chooser;
    std::mutex m_mutex;
    std::deque<IncomingFile> m_queue;
    std::atomic<std::size_t> m_queued{0};  // lets the app's look every frame skip the lock
    std::vector<std::thread> m_readers;
};

}  // namespace engine
