#pragma once
// Files handed to the app on this machine: a path from the command line, a drop onto the window, the
// desktop's file chooser, and `--install`. All of them go through takeIn(): the name is checked
// first, then the file is streamed into a file of its own in `storage/incoming/`.
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "../platform/incoming.h"
#include "../platform/serial_worker.h"

namespace engine {

class Engine;

// Takes the file at `path` in: refused unread when its name is no pack file's or it is anything but
// a regular file; otherwise streamed, a piece at a time, through one staged write into `folder`
// under its incoming name, or "STEM (2).ENDING" and so on when that name is taken (so each file
// taken in is a copy of its own, also when two processes take in files of one name at once). The
// copy is readable by the user alone and synced before it takes its name. A file larger than
// `limit`, one that cannot be read to its end, or one that cannot be written leaves nothing.
IncomingFile takeIn(const std::string& path, const std::string& folder, std::uint64_t limit);

class LocalIncoming final : public IncomingFiles {
public:
    // deterministic: a file is taken in inside handIn(), so it can be taken in the same frame
    // (headless); otherwise on a serial worker, one file after another, so that the frames go on.
    LocalIncoming(Engine& engine, bool deterministic);
    ~LocalIncoming() override;

    // Main thread. Records the event "incoming PATH".
    void handIn(const std::string& path);
    // What opens the desktop's chooser; without one, choose() only records its event.
    void setChooser(std::function<void()> open) { m_chooser = std::move(open); }
    void setLimit(std::uint64_t bytes) { m_limit = bytes; }
    // Blocks until every file handed in has been taken in and queued.
    void waitIdle();
    // The folder copies are kept in: `storage/incoming`.
    std::string folder() const;

    bool take(IncomingFile& out) override;
    void choose() override;  // records the event "choose-file"
    std::uint64_t limit() const override { return m_limit; }
    void discard(const std::string& storedPath) override;

private:
    Engine& m_engine;
    const bool m_deterministic;
    std::uint64_t m_limit = 256ull << 20;
    std::function<void()> m_chooser;

    std::mutex m_mutex;                      // m_queue
    std::deque<IncomingFile> m_queue;        // taken in, for the app
    std::atomic<std::size_t> m_queued{0};    // lets the app's look every frame skip the lock
    std::unique_ptr<SerialWorker> m_worker;  // takes the files in, one after another; none headless
};

}  // namespace engine
